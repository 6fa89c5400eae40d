// Prints the round trip of a BSTR property get from another process through a COM proxy, beside
// a bare QtDBus method call returning the same text from a trivial service in that process, and
// their ratio. Run it under a session bus (dbus-run-session -- bench_com); it starts itself as the
// server (bench_com --serve) in a scratch root of its own.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "Bench_TLB.h"
#include "com/ClassFactory.h"
#include "com/ComBase.h"
#include "com/DispatchObject.h"
#include "com/ServerRegistration.h"
#include "registry/Registry.h"

namespace {

// Both servers return this same text, so the two round trips carry the same payload.
const char16_t kText[] = u"Ein Satz, der vorgelesen werden soll.";

class BenchText final : public TDispatchObject<IBenchText> {
public:
    // Each call allocates a new BSTR that the caller owns; the measuring loop frees it after every
    // round trip.
    STDMETHODIMP get_Text(BSTR* value) override
    {
        *value = SysAllocString(kText);
        return S_OK;
    }
    // Ignores the value and reports success; the benchmark only ever reads the property.
    STDMETHODIMP put_Text(BSTR) override { return S_OK; }

protected:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override
    {
        return LoadModuleTypeInfo(reinterpret_cast<const void*>(&kText), IBenchText::uuid, info);
    }
};

// The one class object handed to COM in Serve; its Locked() state decides when the server process
// quits.
TClassFactory<BenchText> factory;

// The trivial service: one method returning the text.
class BareService final : public QDBusVirtualObject {
public:
    // Replies with the text to every message delivered to the registered path, whatever its
    // interface or member, and returning true marks it as handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        connection.send(message.createReply(QString::fromUtf16(kText)));
        return true;
    }
    QString introspect(const QString&) const override { return QString(); }
};

QString BareName() { return QStringLiteral("org.tonwick.ComBench.Bare"); }

// Server side: publishes the bare D-Bus object and name first, then the COM class object, and runs
// the event loop. Because the name is registered before the class object, a client that has
// reached the class object can already resolve the name.
int Serve(QCoreApplication& app)
{
    BareService bare;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerVirtualObject(QStringLiteral("/bare"), &bare);
    bus.interface()->registerService(BareName());
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(CLSID_BenchText, static_cast<IClassFactory*>(&factory),
                                     CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
        return 1;
    // 300000 ms is five minutes, so a server that no client ever locks still ends.
    QTimer::singleShot(300000, &app, &QCoreApplication::quit);
    QTimer check;
    bool used = false;
    // Polled every 50 ms. The server quits only after it has once seen the lock, so it does not
    // exit between its start and the client's LockServer(TRUE).
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (factory.Locked())
            used = true;
        else if (used)
            app.quit();
    });
    check.start(50);
    return app.exec();
}

// Makes rounds / 10 untimed calls, then returns the mean microseconds per call over rounds timed
// calls; for example, 5000 calls taking 0.5 s give 100 us. With fewer than 10 rounds there is no
// warm-up.
template <class F>
double MicrosPerCall(int rounds, F call)
{
    for (int i = 0; i < rounds / 10; ++i) // warm-up
        call();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        call();
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

// Client side: registers this executable as the class's local server inside a fresh root so that
// CoGetClassObject starts it with --serve, then times both transports against that one server
// process.
int Measure(const char* self)
{
    char scratch[] = "/tmp/tonwick-combench-XXXXXX";
    if (!mkdtemp(scratch))
        return 1;
    // Set before any registry or COM call, so the LocalServer32 entry is written into the scratch
    // root.
    setenv("TONWICK_ROOT", scratch, 1);
    {
        HKEY h = nullptr;
        std::string key = "CLSID\\" + GUIDToString(CLSID_BenchText) + "\\LocalServer32";
        // The path is quoted so that a path containing spaces stays one program name.
        std::string command = "\"" + std::string(self) + "\" --serve";
        RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), &h, nullptr);
        RegSetValueExA(h, "", REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       DWORD(command.size() + 1));
        RegCloseKey(h);
    }
    CoInitialize(nullptr);
    ComPtr<IClassFactory> cf;
    ComPtr<IBenchText> text;
    // LockServer(TRUE) keeps the server alive through the measurement, and it is the lock the
    // server's 50 ms check waits to see.
    if (FAILED(CoGetClassObject(CLSID_BenchText, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                cf.PutVoid())) ||
        FAILED(cf->LockServer(TRUE)) ||
        FAILED(cf->CreateInstance(nullptr, IBenchText::uuid, text.PutVoid()))) {
        std::fprintf(stderr, "cannot reach the benchmark's server\n");
        return 1;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Resolves the service name to the connection that owns it; each timed call is then addressed
    // to that owner.
    const QString bareOwner = bus.interface()->serviceOwner(BareName()).value();
    const QDBusMessage bareCall =
        QDBusMessage::createMethodCall(bareOwner, "/bare", "org.tonwick.ComBench", "Text");

    const int rounds = 5000;
    double proxy = MicrosPerCall(rounds, [&] {
        BSTR value = nullptr;
        // Aborts on a failed or empty reply, so a broken transport cannot show up as a fast
        // figure.
        if (FAILED(text->get_Text(&value)) || SysStringLen(value) == 0)
            std::abort();
        SysFreeString(value);
    });
    double bareCallTime = MicrosPerCall(rounds, [&] {
        QDBusMessage reply = bus.call(bareCall);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toString().isEmpty())
            std::abort();
    });
    std::printf("BSTR property get through the COM proxy: %8.1f us per round trip\n", proxy);
    std::printf("bare QtDBus method call, same text:       %8.1f us per round trip\n", bareCallTime);
    std::printf("ratio proxy / bare: %.2f (goal: at most 2)\n", proxy / bareCallTime);
    // Releases the instance, then the lock, then the factory; once the lock is gone, the server's
    // check finds it unlocked after having seen it locked, and quits.
    text = nullptr;
    cf->LockServer(FALSE);
    cf = nullptr;
    std::filesystem::remove_all(scratch);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --serve is the argument the registered server command carries, so the copy that COM starts
    // takes this branch.
    if (argc > 1 && std::strcmp(argv[1], "--serve") == 0) {
        CoInitialize(nullptr);
        return Serve(app);
    }
    return Measure(argv[0]);
}
