// The local test server: publishes RemoteCalc on the session bus and ends when its last object
// and lock are gone (or after two minutes, whatever happens).
//   tw_com_remote_server                 serve
//   tw_com_remote_server --never-publish run without publishing anything
//   tw_com_remote_server --hold N        a client: make N objects of a running server, print
//                                        "holding" and wait to be killed
//   tw_com_remote_server --tally N       a client: call Tally(1) N times, exit 0 when all went
#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RemoteServer_TLB.h"
#include "com/ClassFactory.h"
#include "com/ComBase.h"
#include "com/DispatchObject.h"

namespace {

// The number of RemoteCalc objects alive: the constructor raises it and the destructor lowers it.
// get_Living reports it and Serve's exit check reads it.
std::atomic<int> living{0};
// An object was made or the server locked: the server is used, though an object's end may come
// sooner than the next check.
std::atomic<bool> used{false};
// One total for the whole process, so Tally calls from separate clients and objects add up.
LONG total = 0;

// A null BSTR reads as empty text. The length comes from SysStringLen, so embedded zero characters
// are kept.
std::u16string Wide(BSTR b) { return std::u16string(b ? b : u"", SysStringLen(b)); }
BSTR Alloc(const std::u16string& s) { return SysAllocStringLen(s.data(), UINT(s.size())); }
// Widens each byte to one UTF-16 unit, so only ASCII text comes out unchanged.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class RemoteCalc final : public TDispatchObject<IRemoteCalc> {
public:
    RemoteCalc()
    {
        ++living;
        // Set here as well, so an object that comes and goes between two 20 ms checks still marks
        // the server as used.
        used = true;
    }
    ~RemoteCalc() override { --living; }

    STDMETHODIMP Add(LONG a, SHORT b, LONG* sum) override
    {
        *sum = a + b;
        return S_OK;
    }
    STDMETHODIMP get_Name(BSTR* value) override
    {
        *value = Alloc(name_);
        return S_OK;
    }
    STDMETHODIMP put_Name(BSTR value) override
    {
        name_ = Wide(value);
        return S_OK;
    }
    STDMETHODIMP Fail(BSTR message) override
    {
        return SetErrorDescription(E_INVALIDARG, "RemoteTest.Calc", BSTRToString(message));
    }
    STDMETHODIMP Scale(double value, float factor, double* result) override
    {
        *result = value * double(factor);
        return S_OK;
    }
    STDMETHODIMP Echo(VARIANT value, VARIANT* result) override
    {
        // An I4 comes back doubled, for example 21 gives 42. Any other type is copied by
        // VariantCopy, and its result becomes this method's result.
        if (value.vt == VT_I4) {
            result->vt = VT_I4;
            result->lVal = value.lVal * 2;
            return S_OK;
        }
        return VariantCopy(result, &value);
    }
    STDMETHODIMP MakeChild(BSTR name, IDispatch** child) override
    {
        // The child counts in living like any other object, so the server stays alive while a
        // client holds it.
        auto* made = new RemoteCalc;
        made->name_ = Wide(name);
        *child = static_cast<IRemoteCalc*>(made);
        return S_OK;
    }
    // sink belongs to the caller, so Answer is a call back into the caller's process while the
    // server waits. A failure of the sink is handed on unchanged, and an answer "ja" comes back as
    // "ja!".
    STDMETHODIMP Ask(IDispatch* sink, BSTR question, BSTR* answer) override
    {
        ComPtr<IRemoteSink> s;
        if (!sink || FAILED(sink->QueryInterface(IRemoteSink::uuid, s.PutVoid())))
            return E_NOINTERFACE;
        BSTR said = nullptr;
        HRESULT hr = s->Answer(question, &said);
        if (FAILED(hr))
            return hr;
        *answer = Alloc(Wide(said) + u"!");
        SysFreeString(said);
        return S_OK;
    }
    STDMETHODIMP get_Living(LONG* count) override
    {
        *count = living;
        return S_OK;
    }
    STDMETHODIMP Mix(LONG a, double b, BSTR c, SHORT d, float e, VARIANT f, LONG g, double h, LONGLONG i,
                     VARIANT_BOOL j, BSTR* text) override
    {
        char buffer[256];
        // Example: a=1, b=2.5, c="x", d=3, e=1.5, f=I4 7, g=4, h=0.5, i=9, j=VARIANT_TRUE gives "1
        // 2.5 x 3 1.5 3:7 4 0.5 9 -1". Here 3 is VT_I4, and a non-I4 f shows its vt followed by
        // ":-1".
        std::snprintf(buffer, sizeof buffer, "%d %g ", int(a), b);
        std::u16string out = Ascii(buffer) + Wide(c);
        std::snprintf(buffer, sizeof buffer, " %d %g %d:%d %d %g %lld %d", int(d), double(e), int(f.vt),
                      f.vt == VT_I4 ? int(f.lVal) : -1, int(g), h, static_cast<long long>(i), int(j));
        *text = Alloc(out + Ascii(buffer));
        return S_OK;
    }
    // "ab cd e" gives head "ab" and rest 4, the length of "cd e". With no blank, substr takes the
    // whole text and rest is 0.
    STDMETHODIMP Split(BSTR text, BSTR* head, LONG* rest) override
    {
        std::u16string t = Wide(text);
        size_t blank = t.find(u' ');
        *head = Alloc(t.substr(0, blank));
        *rest = blank == std::u16string::npos ? 0 : LONG(t.size() - blank - 1);
        return S_OK;
    }
    // other may live in another process, and then get_Name is a call out to it that this server
    // waits on.
    STDMETHODIMP NameOf(IDispatch* other, BSTR* name) override
    {
        ComPtr<IRemoteCalc> calc;
        if (!other || FAILED(other->QueryInterface(IRemoteCalc::uuid, calc.PutVoid())))
            return E_NOINTERFACE;
        return calc->get_Name(name);
    }
    // A step of 0 only reads the total.
    STDMETHODIMP Tally(LONG step, LONG* sum) override
    {
        *sum = total += step;
        return S_OK;
    }

protected:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override
    {
        return LoadModuleTypeInfo(reinterpret_cast<const void*>(&living), IRemoteCalc::uuid, info);
    }

private:
    std::u16string name_;
};

TClassFactory<RemoteCalc> factory;

// Publishes the factory for multiple use, so one process serves every client. Every 20 ms a locked
// factory marks the server used, and once it has been used with no object left the loop quits. A
// server never used stays until the 120-second bound, and the registration is revoked after the
// loop ends.
int Serve(QCoreApplication& app)
{
    DWORD cookie = 0;
    HRESULT hr = CoRegisterClassObject(CLSID_RemoteCalc, static_cast<IClassFactory*>(&factory),
                                       CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    if (FAILED(hr)) {
        std::fprintf(stderr, "cannot publish the class: 0x%08X\n", unsigned(hr));
        return 1;
    }
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (factory.Locked())
            used = true;
        else if (used && living == 0)
            app.quit();
    });
    check.start(20);
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    app.exec();
    CoRevokeClassObject(cookie);
    return 0;
}

// Makes count objects and keeps them all in held. A failure returns 1, and the objects already
// made are released as held goes away.
int Hold(QCoreApplication& app, int count)
{
    std::vector<ComPtr<IRemoteCalc>> held(static_cast<size_t>(count));
    for (ComPtr<IRemoteCalc>& calc : held) {
        HRESULT hr = CoCreateInstance(CLSID_RemoteCalc, nullptr, CLSCTX_LOCAL_SERVER, IRemoteCalc::uuid,
                                      calc.PutVoid());
        if (FAILED(hr)) {
            std::fprintf(stderr, "cannot create: 0x%08X\n", unsigned(hr));
            return 1;
        }
    }
    std::printf("holding\n");
    // Flushed because stdout goes to a log file, where the test polls for "holding"; without it
    // the line could sit in the buffer.
    std::fflush(stdout);
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    // Runs the loop only to keep the objects until the process is killed, or for at most two
    // minutes.
    return app.exec();
}

// Exits 1 when creation fails, 2 on the first failing Tally and 0 after all count calls. The test
// checks these codes.
int TallyUp(int count)
{
    ComPtr<IRemoteCalc> calc;
    if (FAILED(CoCreateInstance(CLSID_RemoteCalc, nullptr, CLSCTX_LOCAL_SERVER, IRemoteCalc::uuid,
                                calc.PutVoid())))
        return 1;
    for (int i = 0; i < count; ++i) {
        LONG sum = 0;
        if (FAILED(calc->Tally(1, &sum)))
            return 2;
    }
    return 0;
}

} // namespace

// COM is initialised before any mode is chosen. --tally and --hold take effect only with a count
// after them; "--hold" alone falls through to Serve. atoi reads a non-number as 0.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CoInitialize(nullptr);
    if (argc > 1 && std::strcmp(argv[1], "--never-publish") == 0) {
        // Runs without registering anything and quits by itself after 15 seconds.
        QTimer::singleShot(15000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    if (argc > 2 && std::strcmp(argv[1], "--tally") == 0)
        return TallyUp(std::atoi(argv[2]));
    if (argc > 2 && std::strcmp(argv[1], "--hold") == 0)
        return Hold(app, std::atoi(argv[2]));
    return Serve(app);
}
