// Late-bound calls on the test server's object: names, methods, properties, errors.
#include "ServerFixture.h"

namespace {

// Each test works on the IDispatch of a calculator object created fresh from the test server.
class Dispatch : public Server {
protected:
    void SetUp() override
    {
        Server::SetUp();
        ComPtr<ITestCalc> calc = Create();
        ASSERT_TRUE(calc);
        ASSERT_EQ(calc.As(disp_), S_OK);
    }

    DISPID Id(const char16_t* name)
    {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        // Preset to a value no member uses, so a lookup that writes nothing shows as a mismatch.
        DISPID id = 12345;
        EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        return id;
    }

    // Invoke with the arguments in call order; they are handed over last first.
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr,
                 UINT* argErr = nullptr, EXCEPINFO* excep = nullptr)
    {
        // Shallow copies in reverse order; only the originals are cleared after Invoke, so each
        // BSTR is freed once.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID put = DISPID_PROPERTYPUT;
        // A property put needs the single named argument DISPID_PROPERTYPUT; other calls pass no
        // named arguments.
        DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                          UINT(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        HRESULT hr = disp_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, excep, argErr);
        for (VARIANT& v : args)
            VariantClear(&v);
        return hr;
    }

    static VARIANT I4(LONG n)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = n;
        return v;
    }
    static VARIANT Str(const char* s)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = StringToOleStr(s);
        return v;
    }

    ComPtr<IDispatch> disp_;
};

TEST_F(Dispatch, ResolvesNamesWithoutRegardToCase)
{
    // Members resolve whatever the case: Add to 1, Name to 2, Enabled to 4.
    EXPECT_EQ(Id(u"add"), 1);
    EXPECT_EQ(Id(u"NAME"), 2);
    EXPECT_EQ(Id(u"Enabled"), 4);
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Add"), const_cast<LPOLESTR>(u"B"),
                        const_cast<LPOLESTR>(u"zz")};
    DISPID ids[3];
    // Names after the first are parameter names of that member. One unknown name makes the whole
    // call fail, yet the known ids are still filled in.
    EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 1); // the parameter's position
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Subtract")};
    EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
}

TEST_F(Dispatch, CallsMethodsConvertingArguments)
{
    VariantHolder result;
    // The text "40" is converted for the number parameter: 40 + 2 gives 42.
    ASSERT_EQ(Call(1, DISPATCH_METHOD, {Str("40"), I4(2)}, &result), S_OK);
    EXPECT_EQ(result->vt, VT_I4);
    EXPECT_EQ(result->lVal, 42);

    LONG previous = -1;
    VARIANT out;
    VariantInit(&out);
    // The by-reference argument receives the previous value: first 0, then the 7 passed before.
    out.vt = VT_BYREF | VT_I4;
    out.plVal = &previous;
    ASSERT_EQ(Call(6, DISPATCH_METHOD, {I4(7), out}), S_OK);
    EXPECT_EQ(previous, 0);
    ASSERT_EQ(Call(6, DISPATCH_METHOD, {I4(8), out}), S_OK);
    EXPECT_EQ(previous, 7);

    // A double parameter takes floating-point and integer arguments.
    VARIANT real;
    VariantInit(&real);
    real.vt = VT_R8;
    real.dblVal = 9.0;
    for (const VARIANT& arg : {real, I4(9)}) {
        // ReleaseAndGetAddressOf clears the previous result before it is reused.
        ASSERT_EQ(Call(5, DISPATCH_METHOD, {arg}, result.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(result->lVal, 4);
    }
}

TEST_F(Dispatch, GetsAndPutsProperties)
{
    ASSERT_EQ(Call(2, DISPATCH_PROPERTYPUT, {Str("Grüße")}), S_OK);
    VariantHolder result;
    ASSERT_EQ(Call(2, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result->vt, VT_BSTR);
    EXPECT_EQ(BSTRToString(result->bstrVal), "Grüße");

    ASSERT_EQ(Call(4, DISPATCH_PROPERTYPUT, {I4(1)}), S_OK); // any non-zero number is true
    // A property may also be read with the method and get flags combined.
    ASSERT_EQ(Call(4, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, result.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(result->vt, VT_BOOL);
    EXPECT_EQ(result->boolVal, VARIANT_TRUE);
}

TEST_F(Dispatch, RefusesWhatDoesNotMatchTheDescription)
{
    UINT argErr = 99;
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        std::vector<VARIANT> args;
        HRESULT expected;
    } cases[] = {
        {"unknown member", 77, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {"put of a method", 1, DISPATCH_PROPERTYPUT, {I4(1)}, DISP_E_MEMBERNOTFOUND},
        {"too few arguments", 1, DISPATCH_METHOD, {I4(1)}, DISP_E_BADPARAMCOUNT},
        {"too many arguments", 2, DISPATCH_PROPERTYGET, {I4(1)}, DISP_E_BADPARAMCOUNT},
        {"text that is no number", 1, DISPATCH_METHOD, {I4(1), Str("zwei")}, DISP_E_TYPEMISMATCH},
        {"out argument not by reference", 6, DISPATCH_METHOD, {I4(1), I4(2)}, DISP_E_TYPEMISMATCH},
        {"text that is no number for a double", 5, DISPATCH_METHOD, {Str("zwei")}, DISP_E_TYPEMISMATCH},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Call(c.id, c.flags, c.args, nullptr, &argErr), c.expected);
    }
    Call(1, DISPATCH_METHOD, {Str("zwei"), I4(1)}, nullptr, &argErr);
    EXPECT_EQ(argErr, 1u); // the first argument sits last in rgvarg
}

TEST_F(Dispatch, ErrorObjectTravelsOutAsException)
{
    EXCEPINFO excep{};
    // Member 3 fails with the given text; Invoke reports DISP_E_EXCEPTION and fills EXCEPINFO.
    ASSERT_EQ(Call(3, DISPATCH_METHOD, {Str("Datei fehlt")}, nullptr, nullptr, &excep), DISP_E_EXCEPTION);
    // The BSTRs in EXCEPINFO belong to the caller; the holders free them.
    BstrHolder source = BstrHolder::Attach(excep.bstrSource),
               description = BstrHolder::Attach(excep.bstrDescription),
               helpFile = BstrHolder::Attach(excep.bstrHelpFile);
    EXPECT_EQ(excep.scode, DISP_E_EXCEPTION);
    EXPECT_EQ(source.ToString(), "TestServer.TestCalc");
    EXPECT_EQ(description.ToString(), "Datei fehlt");
    ComPtr<IErrorInfo> left;
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE); // taken over into EXCEPINFO
}

} // namespace
