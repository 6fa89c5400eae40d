// Lifetimes across processes: a client that is killed while it holds objects, a server that
// never publishes its class, a server that goes while it is being called.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QTimer>
#include <chrono>
#include <csignal>

#include "RemoteFixture.h"
#include "com/BusErrors.h"
#include "com/ComBus.h"
#include "com/DispatchObject.h"
#include "support/Files.h"
#include "support/WaitUntil.h"

namespace {

// True only for a positive pid that signal 0 reaches and whose /proc stat shows no state Z after
// the command name's closing parenthesis. An ended process that nobody has reaped yet still
// accepts kill, so the stat check is what tells an ended server from one that is still running.
bool Alive(pid_t pid)
{
    return pid > 0 && kill(pid, 0) == 0 &&
           ReadFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") == std::string::npos;
}

TEST_F(Remote, ReferencesOfAKilledClientAreReleased)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    const std::string log = machine_.Dir + "/holder.log";
    // The holder is a second process running "--hold 3": it makes three objects of the running
    // server and prints "holding" only after all three exist.
    pid_t holder = StartProgram({ServerProgram(), "--hold", "3"}, log);
    ASSERT_GT(holder, 0);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(log).find("holding") != std::string::npos; }))
        << ReadFile(log);
    // Four objects: this test's calc plus the holder's three.
    EXPECT_EQ(Living(calc.Get()), 4);

    // SIGKILL gives the holder no chance to release anything, so the server side must notice on
    // its own that the client is gone.
    kill(holder, SIGKILL);
    WaitForExit(holder, Patience);
    // Back to one means that only calc is left, so all three references of the dead client were
    // dropped.
    EXPECT_TRUE(WaitUntil([&] { return Living(calc.Get()) == 1; })) << "the killed client's objects stay";

    // With the last object gone, the server's own exit rule ends it.
    uint server = QDBusConnection::sessionBus().interface()->servicePid(BusName()).value();
    ASSERT_GT(server, 0u);
    // Dropping calc releases the server's last object. Serve's check timer then sees used set and
    // living at 0 and quits.
    calc = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid_t(server)); })) << "the server did not end";
}

// Six client processes each call Tally(1) a hundred times on the same server. Only if no step is
// lost does the final read give 6 × 100 = 600.
TEST_F(Remote, ClientsAtOnceAreServedOneCallAfterTheOther)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    const int clients = 6, calls = 100;
    std::vector<pid_t> started;
    for (int i = 0; i < clients; ++i)
        started.push_back(StartProgram({ServerProgram(), "--tally", std::to_string(calls)},
                                       machine_.Dir + "/tally" + std::to_string(i) + ".log"));
    for (pid_t pid : started)
        EXPECT_EQ(WaitForExit(pid, Patience), 0) << "a client failed or got stuck";
    LONG total = 0;
    // A step of 0 reads the total without changing it.
    EXPECT_EQ(calc->Tally(0, &total), S_OK);
    EXPECT_EQ(total, clients * calls);
}

// The --never-publish program quits by itself after 15 seconds. The bound of 15 seconds therefore
// holds only if activation gives up before that, not when the program ends.
TEST_F(Remote, AServerThatNeverPublishesFailsWithinTheBound)
{
    const struct {
        const char* what;
        std::string command;
    } cases[] = {
        {"never publishes", "\"" + ServerProgram() + "\" --never-publish"},
        {"ends at once", "/bin/false"},
        {"no such program", "C:\\Programme\\Fehlt\\server.exe /Automation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Register(c.command);
        auto start = std::chrono::steady_clock::now();
        ComPtr<IRemoteCalc> calc;
        EXPECT_EQ(CoCreateInstance(CLSID_RemoteCalc, nullptr, CLSCTX_LOCAL_SERVER, IRemoteCalc::uuid,
                                   calc.PutVoid()),
                  CO_E_SERVER_EXEC_FAILURE);
        EXPECT_FALSE(calc);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    }
}

// Ends the server while it waits for this answer.
class KillingSink final : public TDispatchObject<IRemoteSink> {
public:
    explicit KillingSink(pid_t server) : server_(server) {}
    // Kills the server and still answers S_OK. The failure the caller sees can then come only from
    // the server's death while it waits for this callback, not from the sink.
    STDMETHODIMP Answer(BSTR, BSTR* answer) override
    {
        kill(server_, SIGKILL);
        *answer = SysAllocString(u"zu spät");
        return S_OK;
    }

protected:
    // Loads the type information of IRemoteSink through the address of TestApp, an object of this
    // test program.
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override
    {
        return LoadModuleTypeInfo(reinterpret_cast<const void*>(&TestApp), IRemoteSink::uuid, info);
    }

private:
    pid_t server_;
};

// Ask calls back into the sink, and the sink kills the server mid-call. The out answer must stay
// null, and a later call on the same proxy gives RPC_E_DISCONNECTED instead of the died code.
TEST_F(Remote, AServerThatGoesMidCallGivesAnError)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    uint server = QDBusConnection::sessionBus().interface()->servicePid(BusName()).value();
    ASSERT_GT(server, 0u);
    ComPtr<IRemoteSink> sink = ComPtr<IRemoteSink>::Attach(new KillingSink(pid_t(server)));
    BSTR answer = nullptr;
    EXPECT_EQ(calc->Ask(sink.Get(), Bstr(u"Frage"), &answer), RPC_E_SERVER_DIED);
    EXPECT_EQ(answer, nullptr);
    LONG sum = 0;
    EXPECT_EQ(calc->Add(1, 2, &sum), RPC_E_DISCONNECTED);
}

// Takes every call and answers none, as a client busy elsewhere.
class Silent final : public QDBusVirtualObject {
public:
    // Claims each method call as handled but sends no reply, so every caller waits until its own
    // timeout. Other message types return false.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        return message.type() == QDBusMessage::MethodCallMessage;
    }
    // An empty introspection, so nothing is described to callers.
    QString introspect(const QString&) const override { return QString(); }
};

// A connection of this process whose objects never answer.
class SilentClient {
public:
    // A separate connection named "silent" with its own unique name, so calls to it reach silent_
    // and not this process's usual connection. SubPath hands every path below /org/tonwick/COM,
    // such as /org/tonwick/COM/Object/1, to silent_.
    SilentClient() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "silent"))
    {
        EXPECT_TRUE(bus_.registerVirtualObject("/org/tonwick/COM", &silent_, QDBusConnection::SubPath));
    }
    ~SilentClient()
    {
        // The tree is removed first; disconnectFromBus must use the same name "silent" that
        // connectToBus was given.
        bus_.unregisterObject("/org/tonwick/COM", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus("silent");
    }
    QDBusConnection& Bus() { return bus_; }

private:
    Silent silent_;
    // Declared after silent_, so bus_ is destroyed first and silent_ outlives the connection it
    // serves.
    QDBusConnection bus_;
};

TEST_F(Remote, AWaitWithABoundEndsWithATimeoutAndServesMeanwhile)
{
    SilentClient client;
    bool served = false;
    // A zero-delay timer fires only if the event loop runs, so served proves that events were
    // handled while CallAndServe waited.
    QTimer::singleShot(0, [&] { served = true; });
    QDBusMessage call = QDBusMessage::createMethodCall(
        client.Bus().baseService(), "/org/tonwick/COM/Object/1", "org.tonwick.COM.Object", "QueryInterface");
    call << QString::fromStdString(GUIDToString(IID_IDispatch));
    // The bound here is 300 ms. The bus reports Timeout, and ReplyResult turns that error into
    // RPC_E_TIMEOUT.
    QDBusMessage reply = CallAndServe(call, 300);
    EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.Timeout");
    EXPECT_EQ(ReplyResult(reply), RPC_E_TIMEOUT);
    EXPECT_TRUE(served);
}

TEST_F(Remote, ACallBackIntoAClientThatDoesNotAnswerEndsAfterTheBound)
{
    ComPtr<IRemoteCalc> calc = Create();
    ASSERT_TRUE(calc);
    SilentClient client;
    // The silent client makes an object of the server itself, with a raw call to the class
    // object's CreateInstance rather than through COM.
    QDBusMessage made = client.Bus().call(
        QDBusMessage::createMethodCall(BusName(), "/org/tonwick/COM/Class/C6B1E2F438C3D4A57B2E95D7C1A3F9E01",
                                       "org.tonwick.COM.ClassObject", "CreateInstance")
        << QString());
    ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
    // The new object's path is the first argument of the reply.
    const QString object = made.arguments().value(0).value<QDBusObjectPath>().path();

    // NameOf asks the client's object for its name: the client never answers.
    QDBusMessage nameOf = QDBusMessage::createMethodCall(
        BusName(), object, "org.tonwick.COM.RemoteTestLib.IRemoteCalc", "NameOf");
    nameOf << QVariant::fromValue(QDBusObjectPath("/org/tonwick/COM/Object/1"));
    // Waits kCallbackBoundMs plus Patience, later than the server's own bound. The error that
    // arrives is therefore the server's RPC_E_TIMEOUT and not this call's D-Bus timeout.
    QDBusPendingCall pending = client.Bus().asyncCall(nameOf, kCallbackBoundMs + Patience);
    LONG sum = 0;
    // Succeeds only if the server still answers other callers while its callback into the silent
    // client is pending.
    EXPECT_EQ(calc->Add(1, 2, &sum), S_OK) << "not served meanwhile";
    EXPECT_EQ(sum, 3);
    ASSERT_TRUE(PumpUntil([&] { return pending.isFinished(); }, kCallbackBoundMs + Patience));
    EXPECT_EQ(pending.error().name(), "org.tonwick.COM.Error.RPC_E_TIMEOUT")
        << pending.error().message().toStdString();
    // After the timeout the server keeps working for this client.
    EXPECT_EQ(calc->Add(2, 3, &sum), S_OK);
    EXPECT_EQ(sum, 5);
}

} // namespace
