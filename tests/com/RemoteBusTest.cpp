// The objects of a server reached with plain D-Bus tools (busctl, gdbus) and raw messages:
// typed members and properties, errors as D-Bus errors, malformed calls answered with errors.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <csignal>

#include "RemoteFixture.h"
#include "com/BusValues.h"
#include "com/ExportedObjects.h"
#include "support/Files.h"
#include "support/WaitUntil.h"

namespace {

// Reads the state field of the process's /proc stat file, where Z marks a process that has exited
// but has not been reaped. Such a process still answers kill(pid, 0), so without this check an
// ended server would look alive.
bool Zombie(uint pid)
{
    return ReadFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos;
}

// Bus interface name of IRemoteCalc, used both with busctl and with raw QDBus messages.
const char kCalc[] = "org.tonwick.COM.RemoteTestLib.IRemoteCalc";
// Object path of the class object, the target of CreateLastingInstance.
const char kClassPath[] = "/org/tonwick/COM/Class/C6B1E2F438C3D4A57B2E95D7C1A3F9E01";

// Adds to the remote fixture a lasting instance made through busctl in SetUp, so each test here
// has an object path the command-line tools can reach. It also holds calc_, the proxy whose
// creation starts the server.
class RemoteBus : public Remote {
protected:
    void SetUp() override
    {
        Remote::SetUp();
        // Comes first because busctl can only call the class object once the server is running on
        // the bus.
        calc_ = Create(); // starts the server
        ASSERT_TRUE(calc_);
        ASSERT_EQ(Run({"busctl", "--user", "call", Name(), kClassPath, "org.tonwick.COM.ClassObject",
                       "CreateLastingInstance", "s", ""},
                      output_),
                  0)
            << output_;
        // The reply is the type letter o and a quoted path, as in o "/a/b"; the path starts at
        // offset 3 and runs to the next quote, giving /a/b.
        ASSERT_EQ(output_.rfind("o \"", 0), 0u) << output_;
        path_ = output_.substr(3, output_.find('"', 3) - 3);
    }

    void TearDown() override
    {
        std::string output;
        // Releases the SetUp object only if no test has done so already; with that reference gone
        // the server may end.
        if (!path_.empty() && lasting_)
            Busctl({"call", "org.tonwick.COM.Object", "Release", "u", "1"}, output); // the server may end
        Remote::TearDown();
    }

    std::string Name() const { return BusName().toStdString(); }
    // Runs a tool; its exit code, with what it wrote in output.
    int Run(const std::vector<std::string>& argv, std::string& output) const
    {
        // The tool writes into a log file in the test machine's directory, read back after
        // RunProgram returns; Patience bounds how long the run may take.
        const std::string log = machine_.Dir + "/tool.log";
        int code = RunProgram(argv, log, Patience);
        output = ReadFile(log);
        return code;
    }
    int Busctl(std::vector<std::string> args, std::string& output) const
    {
        // The first element of args is the busctl verb and goes before the bus name and path_; the
        // rest follows the path, so args must not be empty.
        std::vector<std::string> argv{"busctl", "--user", args[0], Name(), path_};
        argv.insert(argv.end(), args.begin() + 1, args.end());
        return Run(argv, output);
    }

    ComPtr<IRemoteCalc> calc_;
    std::string output_, path_;
    bool lasting_ = true; // the object made with CreateLastingInstance is still there
};

TEST_F(RemoteBus, ToolsCallMembersAndPropertiesWithTypedArguments)
{
    // Each case runs busctl against path_ and compares only the first expected.size() characters
    // of its output. A result carrying a generated object path is therefore matched by its fixed
    // prefix alone.
    const struct {
        const char* what;
        std::vector<std::string> args; // for busctl: the verb, then what follows the path
        std::string expected;
    } cases[] = {
        {"method", {"call", kCalc, "Add", "in", "40", "2"}, "i 42\n"},
        {"property put", {"set-property", kCalc, "Name", "s", "Grüße"}, ""},
        {"property get", {"get-property", kCalc, "Name"}, "s \"Gr\\303\\274\\303\\237e\"\n"},
        {"out parameters", {"call", kCalc, "Split", "s", "ab cdef"}, "si \"ab\" 4\n"},
        {"variant", {"call", kCalc, "Echo", "v", "i", "21"}, "v i 42\n"},
        {"an object as result", {"call", kCalc, "MakeChild", "s", "Kind"}, "o \"/org/tonwick/COM/Object/"},
        {"late bound",
         {"call", "org.tonwick.COM.Object", "Invoke", "iqav", "1", "1", "2", "i", "40", "n", "2"},
         "v i 42\n"},
    };
    // Order matters, since the property get reads the Name set by the row before; busctl prints
    // the UTF-8 bytes of ü and ß as octal escapes. Split gives "ab" and 4, the length of "cdef".
    // Echo doubles the long 21 to 42. The late-bound row passes dispatch id 1 (Add), flag 1 and
    // the variants 40 and the 16-bit 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string output;
        EXPECT_EQ(Busctl(c.args, output), 0) << output;
        EXPECT_EQ(output.substr(0, c.expected.size()), c.expected);
    }
    // gdbus types its arguments from the object's introspection data.
    std::string output;
    // gdbus takes its types from introspection. The variant <7> comes back as 3:7, the type number
    // of a 32-bit integer and its value, and true comes back as -1.
    EXPECT_EQ(
        Run({"gdbus", "call", "--session", "--dest", Name(), "--object-path", path_, "--method",
             std::string(kCalc) + ".Mix", "1", "2.5", "drei", "4", "5.5", "<7>", "6", "7.25", "8", "true"},
            output),
        0);
    EXPECT_EQ(output, "('1 2.5 drei 4 5.5 3:7 6 7.25 8 -1',)\n");
    // Releasing the SetUp object here lets the count below reach one, and clearing lasting_ keeps
    // TearDown from releasing it a second time.
    EXPECT_EQ(Busctl({"call", "org.tonwick.COM.Object", "Release", "u", "1"}, output), 0) << output;
    lasting_ = false;
    // The child went with the tool's connection, the object with Release.
    EXPECT_TRUE(WaitUntil([&] { return Living(calc_.Get()) == 1; }));
}

TEST_F(RemoteBus, FailuresAndMalformedCallsGetErrors)
{
    // Each case must make busctl exit nonzero and print an error containing message. Because the
    // match uses find, a message can be just a prefix, like the DISP_E_TYPEMISMATCH one. The last
    // row sends dispatch id 11 with two arguments, and the count check for NameOf refuses it.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"failing member",
         {"call", kCalc, "Fail", "s", "kaputt"},
         "RemoteTest.Calc: kaputt (E_INVALIDARG, 0x80070057)"},
        {"wrong signature", {"call", kCalc, "Add", "s", "vierzig"}, "Add takes (in), not (s)"},
        {"unknown member", {"call", kCalc, "Subtract", "in", "1", "2"}, "no method Subtract"},
        {"unknown interface",
         {"call", "org.tonwick.COM.RemoteTestLib.INothing", "Add", "in", "1", "2"},
         "the object has no interface org.tonwick.COM.RemoteTestLib.INothing"},
        {"read-only property", {"set-property", kCalc, "Living", "i", "3"}, "no writable property Living"},
        {"wrong property type", {"set-property", kCalc, "Name", "i", "3"}, "expected an argument of type s"},
        {"an object where the member takes none",
         {"call", "org.tonwick.COM.Object", "Invoke", "iqav", "1", "1", "2", "o", "/org/tonwick/COM/Object/1",
          "n", "2"},
         "argument 1 of Add is an object; the member takes none there (DISP_E_TYPEMISMATCH"},
        {"an object and one argument too many",
         {"call", "org.tonwick.COM.Object", "Invoke", "iqav", "11", "1", "2", "o",
          "/org/tonwick/COM/Object/1", "i", "1"},
         "NameOf takes 1 arguments, not 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string output;
        EXPECT_NE(Busctl(c.args, output), 0);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    // The error's name comes from the HRESULT, its arguments carry the texts.
    QDBusMessage call =
        QDBusMessage::createMethodCall(BusName(), QString::fromStdString(path_), kCalc, "Fail");
    // The same failure through a raw message, to reach the reply's parts that busctl only prints
    // as text.
    call << QStringLiteral("kaputt");
    QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    EXPECT_EQ(reply.errorName(), "org.tonwick.COM.Error.E_INVALIDARG");
    // Index 1 of the error arguments holds the HRESULT as an int, index 2 the source and index 3
    // the description; index 0 is not checked here.
    ASSERT_EQ(reply.arguments().size(), 4);
    EXPECT_EQ(reply.arguments()[1].toInt(), int(E_INVALIDARG));
    EXPECT_EQ(reply.arguments()[2].toString(), "RemoteTest.Calc");
    EXPECT_EQ(reply.arguments()[3].toString(), "kaputt");

    // A huge text is refused; the server serves on.
    QDBusMessage huge = QDBusMessage::createMethodCall(BusName(), QString::fromStdString(path_),
                                                       "org.freedesktop.DBus.Properties", "Set");
    // A text one character over kMaxBusText, wrapped in a variant for Properties.Set on Name.
    huge << QString::fromLatin1(kCalc) << QStringLiteral("Name")
         << QVariant::fromValue(QDBusVariant(QString(kMaxBusText + 1, QLatin1Char('x'))));
    // Blocks at most Patience, so a server that never answers fails the test instead of stalling
    // it.
    reply = QDBusConnection::sessionBus().call(huge, QDBus::Block, Patience);
    EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs")
        << reply.errorMessage().toStdString();
    // Goes through the COM proxy, the other route into the same server, after the bus route was
    // refused.
    LONG sum = 0;
    EXPECT_EQ(calc_->Add(1, 2, &sum), S_OK);
    EXPECT_EQ(sum, 3);
}

TEST_F(RemoteBus, AHugeMessageLeavesTheServerServing)
{
    const QString path = QString::fromStdString(path_);
    {
        // Beyond what the bus library holds unread at once (63 MiB): refused by the bound on texts.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "huge");
        // The huge message travels over a connection of its own, so closing that connection later
        // is one client leaving while the session bus stays.
        QDBusMessage huge =
            QDBusMessage::createMethodCall(BusName(), path, "org.freedesktop.DBus.Properties", "Set");
        huge << QString::fromLatin1(kCalc) << QStringLiteral("Name")
             << QVariant::fromValue(QDBusVariant(QString(64 * 1024 * 1024, QLatin1Char('x'))));
        QDBusMessage reply = bus.call(huge, QDBus::Block, Patience);
        EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs")
            << reply.errorMessage().toStdString();

        // It answers,
        QDBusMessage add = QDBusMessage::createMethodCall(BusName(), path, kCalc, "Add");
        // Add takes a 32-bit and a 16-bit integer, so the second argument is sent as a short; a
        // plain 2 would go out as a 32-bit value and get a signature error.
        add << 40 << QVariant::fromValue(short(2));
        reply = QDBusConnection::sessionBus().call(add, QDBus::Block, Patience);
        EXPECT_EQ(reply.arguments().value(0).toInt(), 42) << reply.errorMessage().toStdString();
        QDBusMessage child = QDBusMessage::createMethodCall(BusName(), path, kCalc, "MakeChild");
        child << QStringLiteral("Kind");
        // The child is made over the huge connection, which ties it to the client that leaves
        // below.
        reply = bus.call(child, QDBus::Block, Patience);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // notices a client leave,
    QDBusConnection::disconnectFromBus("huge");
    // Living counts the server's calc objects: calc_, the SetUp object and the child make three,
    // and the wait expects two once the huge connection is gone.
    QDBusMessage living =
        QDBusMessage::createMethodCall(BusName(), path, "org.freedesktop.DBus.Properties", "Get");
    living << QString::fromLatin1(kCalc) << QStringLiteral("Living");
    EXPECT_TRUE(WaitUntil([&] {
        QDBusMessage r = QDBusConnection::sessionBus().call(living, QDBus::Block, Patience);
        return r.arguments().value(0).value<QDBusVariant>().variant().toInt() == 2;
    })) << "the child of the client that left stays";

    // and ends with its last object.
    uint server = QDBusConnection::sessionBus().interface()->servicePid(BusName()).value();
    std::string output;
    // Releasing the SetUp object and then dropping calc_ leaves the server holding no object,
    // after which it is expected to exit.
    EXPECT_EQ(Busctl({"call", "org.tonwick.COM.Object", "Release", "u", "1"}, output), 0) << output;
    lasting_ = false;
    calc_ = nullptr;
    // Signal 0 only probes the pid: either no such process exists any more, or it is a zombie
    // waiting for its parent.
    EXPECT_TRUE(WaitUntil([&] { return kill(pid_t(server), 0) != 0 || Zombie(server); }))
        << "the server did not end";
}

TEST_F(RemoteBus, ALastingObjectBelongsToItsCreatorUntilItLeaves)
{
    // Asks the class object over the given connection for a lasting instance, with an empty string
    // argument, and returns the reply.
    auto create = [&](QDBusConnection bus) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            BusName(), kClassPath, "org.tonwick.COM.ClassObject", "CreateLastingInstance");
        call << QString();
        return bus.call(call, QDBus::Block, Patience);
    };
    // Calls Release with count 1 on path over the given connection.
    auto release = [&](QDBusConnection bus, const QString& path) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(BusName(), path, "org.tonwick.COM.Object", "Release");
        call << 1u;
        return bus.call(call, QDBus::Block, Patience);
    };
    QString path;
    {
        // The object belongs to the maker connection, which stays on the bus until
        // disconnectFromBus below.
        QDBusMessage made = create(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "maker"));
        ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
        path = made.arguments().value(0).value<QDBusObjectPath>().path();
    }

    // Another connection may use it, but not release it.
    std::string output;
    // busctl's own connection, not the creator, may still call members.
    EXPECT_EQ(
        Run({"busctl", "--user", "call", Name(), path.toStdString(), kCalc, "Add", "in", "1", "2"}, output),
        0)
        << output;
    EXPECT_EQ(output, "i 3\n");
    // The test's session connection is not the creator, so Release is refused with AccessDenied
    // and three objects remain: calc_, the SetUp object and the maker's.
    QDBusMessage refused = release(QDBusConnection::sessionBus(), path);
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_NE(refused.errorMessage().indexOf("belongs to the connection"), -1)
        << refused.errorMessage().toStdString();
    EXPECT_EQ(Living(calc_.Get()), 3);

    // Once its creator has left, anyone may.
    QDBusConnection::disconnectFromBus("maker");
    const std::vector<std::string> releasing{
        "busctl",  "--user", "call", Name(), path.toStdString(), "org.tonwick.COM.Object",
        "Release", "u",      "1"};
    // Retried until the server has noticed the maker leaving; until then Release is still refused.
    EXPECT_TRUE(WaitUntil([&] { return Run(releasing, output) == 0; })) << output;
    EXPECT_EQ(Living(calc_.Get()), 2);

    // There is a bound on lasting objects (this one's tool made one in SetUp).
    QStringList paths;
    // The SetUp object already counts against kMaxLasting, so kMaxLasting - 1 more fill the bound
    // and the next request is refused with LimitsExceeded.
    for (size_t i = 1; i < kMaxLasting; ++i) {
        QDBusMessage r = create(QDBusConnection::sessionBus());
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << i << r.errorMessage().toStdString();
        paths << r.arguments().value(0).value<QDBusObjectPath>().path();
    }
    refused = create(QDBusConnection::sessionBus());
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.LimitsExceeded");
    EXPECT_NE(refused.errorMessage().indexOf("lasting objects already"), -1)
        << refused.errorMessage().toStdString();
    // The connection that made them may release them, so the count drops back to two.
    for (const QString& p : paths)
        EXPECT_EQ(release(QDBusConnection::sessionBus(), p).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Living(calc_.Get()), 2);
}

} // namespace
