// Calls across processes through the proxies: arguments of every kind, results, error objects,
// interfaces both ways and calls back into the client.
#include <functional>

#include "RemoteFixture.h"
#include "com/DispatchObject.h"

namespace {

// Every member goes through the proxy that CoCreateInstance returned, so each argument and result
// crosses to the server process and back.
TEST_F(Remote, MembersCarryEveryKindOfArgumentAndResult)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);

    LONG sum = 0;
    EXPECT_EQ(calc->Add(40, -2, &sum), S_OK);
    EXPECT_EQ(sum, 38);

    // Mixes accented letters, a character outside the basic plane stored as a surrogate pair, and
    // quotes, to show the text arrives unchanged.
    const std::u16string name = u"Grüße, \U0001F600 \"quoted\"";
    EXPECT_EQ(calc->put_Name(Bstr(name)), S_OK);
    BSTR got = nullptr;
    EXPECT_EQ(calc->get_Name(&got), S_OK);
    EXPECT_EQ(Text(got), name);
    SysFreeString(got);

    double scaled = 0;
    // Scale multiplies a double by a float: 2.5 times 4 gives 10.
    EXPECT_EQ(calc->Scale(2.5, 4.0f, &scaled), S_OK);
    EXPECT_DOUBLE_EQ(scaled, 10.0);

    VARIANT f;
    f.vt = VT_I4;
    f.lVal = 77;
    BSTR mixed = nullptr;
    EXPECT_EQ(calc->Mix(1, 2.5, Bstr(u"drei"), 4, 5.5f, f, 6, 7.25, 8000000000LL, VARIANT_TRUE, &mixed),
              S_OK);
    // Mix joins its arguments with blanks. The variant prints as its type number and value, 3:77
    // for VT_I4 77; the 64-bit value keeps all its digits, and VARIANT_TRUE shows as -1.
    EXPECT_EQ(Text(mixed), u"1 2.5 drei 4 5.5 3:77 6 7.25 8000000000 -1");
    SysFreeString(mixed);

    BSTR head = nullptr;
    LONG rest = -1;
    EXPECT_EQ(calc->Split(Bstr(u"Kopf und Rest"), &head, &rest), S_OK);
    EXPECT_EQ(Text(head), u"Kopf");
    // Split gives the text before the first blank and the length of the rest. "Kopf und Rest" has
    // 13 characters; "Kopf" and the blank take 5, leaving 8.
    EXPECT_EQ(rest, 8);
    SysFreeString(head);
}

TEST_F(Remote, VariantsTravelByValue)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    struct Case {
        const char* name;
        std::function<void(VARIANT&)> make;
        std::function<void(const VARIANT&)> check;
    };
    // Echo doubles only a VT_I4, 21 to 42; every other case expects the same type and value back.
    const Case cases[] = {
        {"long, doubled", [](VARIANT& v) { v.vt = VT_I4, v.lVal = 21; },
         [](const VARIANT& r) {
             EXPECT_EQ(r.vt, VT_I4);
             EXPECT_EQ(r.lVal, 42);
         }},
        {"text", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocString(u"Wort"); },
         [](const VARIANT& r) {
             ASSERT_EQ(r.vt, VT_BSTR);
             EXPECT_EQ(Text(r.bstrVal), u"Wort");
         }},
        {"empty", [](VARIANT& v) { v.vt = VT_EMPTY; }, [](const VARIANT& r) { EXPECT_EQ(r.vt, VT_EMPTY); }},
        {"boolean", [](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_TRUE; },
         [](const VARIANT& r) {
             EXPECT_EQ(r.vt, VT_BOOL);
             EXPECT_EQ(r.boolVal, VARIANT_TRUE);
         }},
        {"double", [](VARIANT& v) { v.vt = VT_R8, v.dblVal = -0.125; },
         [](const VARIANT& r) {
             EXPECT_EQ(r.vt, VT_R8);
             EXPECT_EQ(r.dblVal, -0.125);
         }},
        {"64-bit", [](VARIANT& v) { v.vt = VT_I8, v.llVal = -(1LL << 40); },
         [](const VARIANT& r) {
             EXPECT_EQ(r.vt, VT_I8);
             EXPECT_EQ(r.llVal, -(1LL << 40));
         }},
        {"short", [](VARIANT& v) { v.vt = VT_I2, v.iVal = -7; },
         [](const VARIANT& r) {
             EXPECT_EQ(r.vt, VT_I2);
             EXPECT_EQ(r.iVal, -7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariantHolder in, out;
        c.make(*&in);
        ASSERT_EQ(calc->Echo(in.Get(), &out), S_OK);
        c.check(out.Get());
    }
}

TEST_F(Remote, FailuresCarryTheErrorObject)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->Fail(Bstr(u"kaputt: ä")), E_INVALIDARG);
    ComPtr<IErrorInfo> error;
    // The failed call left an error object for this thread, and GetErrorInfo fetches it.
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    BSTR source = nullptr, description = nullptr;
    error->GetSource(&source);
    error->GetDescription(&description);
    EXPECT_EQ(Text(source), u"RemoteTest.Calc");
    EXPECT_EQ(Text(description), u"kaputt: ä");
    SysFreeString(source);
    SysFreeString(description);

    // The same through IDispatch: DISP_E_EXCEPTION with the texts and the member's result.
    ComPtr<IDispatch> disp;
    ASSERT_EQ(calc.As(disp), S_OK);
    VariantHolder arg = VariantHolder::OfText("über Invoke");
    // One positional argument and no named ones.
    DISPPARAMS params{arg.In(), nullptr, 1, 0};
    EXCEPINFO info{};
    // Dispatch id 3 reaches the same failing member as Fail above. Through Invoke the failure
    // becomes DISP_E_EXCEPTION, with the member's HRESULT and texts in info, which the caller
    // frees.
    EXPECT_EQ(disp->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &info, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_INVALIDARG);
    EXPECT_EQ(Text(info.bstrSource), u"RemoteTest.Calc");
    EXPECT_EQ(Text(info.bstrDescription), u"über Invoke");
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
}

TEST_F(Remote, TextsTheBusCannotCarryAreRefused)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    // Eight code units with a null in the middle, which a BSTR can hold but a D-Bus string cannot;
    // the second text is an unpaired high surrogate, which has no UTF-8 form.
    const std::u16string withNull(u"vor\0nach", 8);
    const std::u16string brokenPair(1, char16_t(0xD800));
    for (const std::u16string& text : {withNull, brokenPair}) {
        EXPECT_EQ(calc->put_Name(Bstr(text)), E_INVALIDARG);
        ComPtr<IErrorInfo> error;
        // Each refusal also leaves an error object, as a server failure does.
        EXPECT_EQ(GetErrorInfo(0, &error), S_OK);
    }
    BSTR got = nullptr;
    EXPECT_EQ(calc->get_Name(&got), S_OK);
    // Neither refused text reached the server, so Name still has its initial empty value.
    EXPECT_EQ(Text(got), u""); // nothing arrived
    SysFreeString(got);
}

TEST_F(Remote, OutParametersAreEmptiedWhenACallFails)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    // Sentinels a failed call must not leave behind (never freed: they are no BSTRs).
    BSTR const sentinel = reinterpret_cast<BSTR>(uintptr_t(0x5e4711));
    const std::u16string withNull(u"vor\0nach", 8);

    BSTR head = sentinel; // refused before it is sent
    LONG rest = 4711;
    // Refused on the client side because of the embedded null, yet both outs are reset: the BSTR
    // to null and the LONG to 0.
    EXPECT_EQ(calc->Split(Bstr(withNull), &head, &rest), E_INVALIDARG);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(rest, 0);

    BSTR answer = sentinel; // failed by the server
    // The null sink reaches the server, which fails with E_NOINTERFACE; the answer must still come
    // back null.
    EXPECT_EQ(calc->Ask(nullptr, Bstr(u"Frage"), &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);

    VARIANT echoed; // refused before it is sent
    echoed.vt = VT_I4;
    echoed.lVal = 4711;
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocStringLen(withNull.data(), UINT(withNull.size()));
    VariantHolder in = VariantHolder::Attach(text);
    EXPECT_EQ(calc->Echo(in.Get(), &echoed), E_INVALIDARG);
    // The refused Echo must leave its output as VT_EMPTY, not the VT_I4 it held before.
    EXPECT_EQ(echoed.vt, VT_EMPTY);
}

TEST_F(Remote, LateBoundCallsReachTheMembers)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    ComPtr<IDispatch> typed;
    ASSERT_EQ(calc.As(typed), S_OK);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(calc.As(identity), S_OK);
    ComPtr<IDispatch> generic; // the server's own IDispatch, reached without type information
    ASSERT_EQ(identity->QueryInterface(IID_IDispatch, generic.PutVoid()), S_OK);
    for (IDispatch* disp : {typed.Get(), generic.Get()}) {
        std::u16string member = u"add";
        LPOLESTR names[] = {member.data()};
        DISPID id = 0;
        ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        // The lowercase name add finds the member Add, whose dispatch id is 1.
        EXPECT_EQ(id, 1);
        VARIANT args[2];
        args[0].vt = VT_I2, args[0].iVal = 5;  // b (arguments arrive last first)
        args[1].vt = VT_I4, args[1].lVal = 37; // a
        // rgvarg holds the arguments in reverse, so a is 37 and b is the 16-bit 5 that Add takes:
        // 37 + 5 gives 42.
        DISPPARAMS params{args, nullptr, 2, 0};
        VariantHolder result;
        ASSERT_EQ(disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
        EXPECT_EQ(result.Get().vt, VT_I4);
        EXPECT_EQ(result.Get().lVal, 42);
    }
}

TEST_F(Remote, InterfacesTravelBothWays)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    // Living counts the server's live calc objects; only this one exists so far.
    EXPECT_EQ(Living(calc.Get()), 1);
    {
        ComPtr<IDispatch> child;
        ASSERT_EQ(calc->MakeChild(Bstr(u"Kind"), &child), S_OK);
        ComPtr<IRemoteCalc> childCalc;
        ASSERT_EQ(child.As(childCalc), S_OK);
        BSTR name = nullptr;
        EXPECT_EQ(childCalc->get_Name(&name), S_OK);
        EXPECT_EQ(Text(name), u"Kind");
        SysFreeString(name);
        EXPECT_EQ(Living(calc.Get()), 2);

        // Back to the server as an argument: it reaches its own object through it.
        BSTR other = nullptr;
        EXPECT_EQ(calc->NameOf(child.Get(), &other), S_OK);
        EXPECT_EQ(Text(other), u"Kind");
        SysFreeString(other);
        // A null interface is null on the other side.
        EXPECT_EQ(calc->NameOf(nullptr, &other), E_NOINTERFACE);
    }
    // Leaving the block drops child and childCalc, and the server's count falls back to one, so
    // the client's releases reached the server.
    EXPECT_EQ(Living(calc.Get()), 1) << "the child was not released";
}

// The client's callback object: answers, and calls the server back while it is being called.
class Sink final : public TDispatchObject<IRemoteSink> {
public:
    // Keeps a reference to calc for the sink's whole life, so Answer can call the server while the
    // server is calling the sink.
    explicit Sink(IRemoteCalc* calc) : calc_(calc) {}
    STDMETHODIMP Answer(BSTR question, BSTR* answer) override
    {
        BSTR name = nullptr;
        HRESULT hr = calc_->get_Name(&name);
        if (FAILED(hr))
            return hr;
        *answer = SysAllocString((Text(name) + u" antwortet auf " + Text(question)).c_str());
        SysFreeString(name);
        ++calls;
        return S_OK;
    }
    int calls = 0;

protected:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override
    {
        // Loads the type information from the module that contains TestApp, looked up by
        // IRemoteSink's uuid.
        return LoadModuleTypeInfo(reinterpret_cast<const void*>(&TestApp), IRemoteSink::uuid, info);
    }

private:
    ComPtr<IRemoteCalc> calc_;
};

TEST_F(Remote, TheServerCallsBackIntoTheClient)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    ASSERT_EQ(calc->put_Name(Bstr(u"Server")), S_OK);
    // held takes over the new object's reference through Attach; the raw pointer is kept only to
    // read calls.
    Sink* sink = new Sink(calc.Get());
    ComPtr<IRemoteSink> held = ComPtr<IRemoteSink>::Attach(sink);
    for (int round = 1; round <= 3; ++round) {
        BSTR answer = nullptr;
        ASSERT_EQ(calc->Ask(sink, Bstr(u"Frage"), &answer), S_OK);
        EXPECT_EQ(Text(answer), u"Server antwortet auf Frage!");
        SysFreeString(answer);
        // One callback per Ask, so the count equals the round number.
        EXPECT_EQ(sink->calls, round);
    }
}

} // namespace
