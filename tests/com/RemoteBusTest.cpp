// The objects of a server reached with plain D-Bus tools (busctl, gdbus) and raw messages:
// typed members and properties, errors as D-Bus errors, malformed calls answered with errors.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "RemoteFixture.h"
#include "com/BusValues.h"
#include "support/Files.h"
#include "support/WaitUntil.h"

namespace {

const char kCalc[] = "org.tonwick.COM.RemoteTestLib.IRemoteCalc";
const char kClassPath[] = "/org/tonwick/COM/Class/C6B1E2F438C3D4A57B2E95D7C1A3F9E01";

class RemoteBus : public Remote {
protected:
    void SetUp() override
    {
        Remote::SetUp();
        calc_ = Create(); // starts the server
        ASSERT_TRUE(calc_);
        ASSERT_EQ(Run({"busctl", "--user", "call", Name(), kClassPath, "org.tonwick.COM.ClassObject",
                       "CreateLastingInstance", "s", ""},
                      output_),
                  0)
            << output_;
        ASSERT_EQ(output_.rfind("o \"", 0), 0u) << output_;
        path_ = output_.substr(3, output_.find('"', 3) - 3);
    }

    void TearDown() override
    {
        std::string output;
        if (!path_.empty() && lasting_)
            Busctl({"call", "org.tonwick.COM.Object", "Release", "u", "1"}, output); // the server may end
        Remote::TearDown();
    }

    std::string Name() const { return BusName().toStdString(); }
    // Runs a tool; its exit code, with what it wrote in output.
    int Run(const std::vector<std::string>& argv, std::string& output) const
    {
        const std::string log = machine_.Dir + "/tool.log";
        int code = RunProgram(argv, log, Patience);
        output = ReadFile(log);
        return code;
    }
    int Busctl(std::vector<std::string> args, std::string& output) const
    {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string output;
        EXPECT_EQ(Busctl(c.args, output), 0) << output;
        EXPECT_EQ(output.substr(0, c.expected.size()), c.expected);
    }
    // gdbus types its arguments from the object's introspection data.
    std::string output;
    EXPECT_EQ(
        Run({"gdbus", "call", "--session", "--dest", Name(), "--object-path", path_, "--method",
             std::string(kCalc) + ".Mix", "1", "2.5", "drei", "4", "5.5", "<7>", "6", "7.25", "8", "true"},
            output),
        0);
    EXPECT_EQ(output, "('1 2.5 drei 4 5.5 3:7 6 7.25 8 -1',)\n");
    EXPECT_EQ(Busctl({"call", "org.tonwick.COM.Object", "Release", "u", "1"}, output), 0) << output;
    lasting_ = false;
    // The child went with the tool's connection, the object with Release.
    EXPECT_TRUE(WaitUntil([&] { return Living(calc_.Get()) == 1; }));
}

TEST_F(RemoteBus, FailuresAndMalformedCallsGetErrors)
{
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
    call << QStringLiteral("kaputt");
    QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    EXPECT_EQ(reply.errorName(), "org.tonwick.COM.Error.E_INVALIDARG");
    ASSERT_EQ(reply.arguments().size(), 4);
    EXPECT_EQ(reply.arguments()[1].toInt(), int(E_INVALIDARG));
    EXPECT_EQ(reply.arguments()[2].toString(), "RemoteTest.Calc");
    EXPECT_EQ(reply.arguments()[3].toString(), "kaputt");

    // A huge text is refused; the server serves on.
    QDBusMessage huge = QDBusMessage::createMethodCall(BusName(), QString::fromStdString(path_),
                                                       "org.freedesktop.DBus.Properties", "Set");
    huge << QString::fromLatin1(kCalc) << QStringLiteral("Name")
         << QVariant::fromValue(QDBusVariant(QString(kMaxBusText + 1, QLatin1Char('x'))));
    reply = QDBusConnection::sessionBus().call(huge, QDBus::Block, Patience);
    EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs")
        << reply.errorMessage().toStdString();
    LONG sum = 0;
    EXPECT_EQ(calc_->Add(1, 2, &sum), S_OK);
    EXPECT_EQ(sum, 3);
}

} // namespace
