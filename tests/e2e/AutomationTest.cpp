// The real reading program as automation server, reached by real client processes: the C++
// client (AutomationClient.cpp, CoCreateInstance with CLSCTX_LOCAL_SERVER) and busctl. The program
// is a copy in a folder whose path holds a blank, registered with /regserver, so COM starts it
// through the short name of its path; the clients start it by creating the object.
#include "E2eSupport.h"

#include "support/Files.h"
#include "support/Programs.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Patience = 60000; // ms; only a broken program takes that long
const char* const WarningBox = "Warnung des COM-Servers";

// A client process of the test: its steps on the command line, its lines as they come.
class Client {
public:
    Client(const QProcessEnvironment& environment, const QStringList& steps)
    {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setReadChannel(QProcess::StandardOutput);
        process_.start(TONWICK_AUTOMATION_CLIENT, steps);
    }
    ~Client()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Waits for the next line of output ("" when none came within timeoutMs).
    std::string NextLine(int timeoutMs = Patience) { return ::NextLine(process_, timeoutMs); }
    // Ends the "wait" step: the client releases its object and ends.
    void Release() { process_.closeWriteChannel(); }
    // The exit code, or -1 when the client did not end within timeoutMs or crashed.
    int Finish(int timeoutMs = Patience) { return WaitForExit(process_, timeoutMs); }

private:
    QProcess process_;
};

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool Ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t close = line.rfind(')');
    return close == std::string::npos || line.compare(close + 2, 1, "Z") == 0;
}

class Automation : public ReaderProgramTest {
protected:
    void SetUp() override
    {
        ReaderProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::create_directories(programFolder_);
        fs::copy_file(BinDir() + "/reader", program_);
        ASSERT_EQ(RunProgram({program_, "/regserver"}, Dir + "/regserver.log"), 0);
    }

    std::unique_ptr<Client> StartClient(const QStringList& steps)
    {
        return std::make_unique<Client>(Environment(), steps);
    }

    // The server's process: the one whose capture files are there, or whose box is shown.
    pid_t SpeakerPid() const
    {
        for (const std::string& name : FolderEntries(Capture))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
                return pid_t(std::stol(name.substr(0, name.find('-'))));
        return -1;
    }
    std::string FindBox() const
    {
        auto found =
            session_->Xdotool({"search", "--onlyvisible", "--name", std::string("^") + WarningBox + "$"});
        return found && !found->empty() ? found->substr(0, found->find('\n')) : "";
    }
    pid_t WindowPid(const std::string& window) const
    {
        auto pid = session_->Xdotool({"getwindowpid", window});
        return pid && !pid->empty() ? pid_t(std::stol(*pid)) : -1;
    }

    // The running processes of the registered program (zombies not counted).
    std::vector<pid_t> ServerProcesses() const
    {
        std::vector<pid_t> found;
        std::error_code error;
        const fs::path program = fs::canonical(program_, error);
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code unreadable;
            if (fs::read_symlink(entry.path() / "exe", unreadable) == program &&
                !Ended(pid_t(std::stol(name))))
                found.push_back(pid_t(std::stol(name)));
        }
        return found;
    }

    // Clients put their texts through Text2 at the same moment: the calls nest inside each
    // other's reading; each text is read exactly once (the engine gets it after `lead`) and every
    // call returns.
    void ReadByClientsAtOnce(const std::string& lead)
    {
        // The server runs and is idle when the clients come.
        auto keeper = StartClient({"wait"});
        ASSERT_EQ(keeper->NextLine(), "create 0x00000000");
        const std::vector<std::string> texts{"Erster Client", "Zweiter Client", "Dritter Client"};
        std::vector<std::unique_ptr<Client>> clients;
        for (const std::string& text : texts)
            clients.push_back(StartClient({QString::fromStdString("text2=" + text)}));
        // Every reading ends with a pause of 5 s; a nested one waits up to 3 s for the buffer.
        QElapsedTimer clock;
        clock.start();
        const auto left = [&] { return int(std::max<qint64>(1000, 180000 - clock.elapsed())); };
        std::vector<std::string> expected;
        for (size_t i = 0; i < clients.size(); ++i) {
            EXPECT_EQ(clients[i]->NextLine(), "create 0x00000000") << texts[i];
            EXPECT_EQ(clients[i]->NextLine(left()), "text2 0x00000000") << texts[i] << ": the call hangs";
            EXPECT_EQ(clients[i]->Finish(), 0) << texts[i];
            expected.push_back(lead + texts[i]);
        }
        std::vector<std::string> spoken = Spoken();
        std::sort(spoken.begin(), spoken.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(spoken, expected);
        keeper->Release();
        EXPECT_EQ(keeper->Finish(), 0);
    }

    const std::string programFolder_ = Dir + "/Tonwick Programme";
    const std::string program_ = programFolder_ + "/reader";
};

// Text is read after the call has returned; when the last client lets go, the server ends.
TEST_F(Automation, TextIsReadAfterTheCallAndTheServerEndsWithItsLastClient)
{
    auto client = StartClient({"text=Hallo vom Client", "get", "wait"});
    EXPECT_EQ(client->NextLine(), "create 0x00000000");
    EXPECT_EQ(client->NextLine(), "text 0x00000000");
    EXPECT_EQ(client->NextLine(), "get 0x00000000 empty");
    ASSERT_TRUE(WaitUntil([&] { return !Spoken().empty(); }, Patience)) << "nothing was read";
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Hallo vom Client"});
    const pid_t server = SpeakerPid();
    ASSERT_GT(server, 0);
    client->Release();
    EXPECT_EQ(client->NextLine(), "wait 0x00000000");
    EXPECT_EQ(client->Finish(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Ended(server); }, Patience)) << "the server outlived its last client";
    // Started by COM: nothing rewritten, the entry still names the short path.
    EXPECT_NE(ReadFile(Root + "/registry/classes.reg").find("/shortnames/"), std::string::npos);
}

// Text2 is read inside the call: when the call returns, the text has been spoken. A text with a
// null character cannot travel as a D-Bus string: the call fails, and the server serves on.
TEST_F(Automation, Text2IsReadInsideTheCall)
{
    auto client = StartClient({"text2=Erster Satz", "text2=Vorne\\0Hinten", "text2=Zweiter Satz", "get2"});
    EXPECT_EQ(client->NextLine(), "create 0x00000000");
    EXPECT_EQ(client->NextLine(), "text2 0x00000000");
    // The client goes on by itself: later texts may already be there, the first one must be.
    const std::vector<std::string> afterFirst = Spoken();
    ASSERT_FALSE(afterFirst.empty()) << "the call returned before its text was read";
    EXPECT_EQ(afterFirst.front(), "Erster Satz");
    const std::string refused = client->NextLine();
    EXPECT_EQ(refused.substr(0, 17), "text2 0x80070057 ") << refused;
    EXPECT_EQ(client->NextLine(), "text2 0x00000000");
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Erster Satz", "Zweiter Satz"}));
    EXPECT_EQ(client->NextLine(), "get2 0x00000000 empty");
    EXPECT_EQ(client->Finish(), 0);
}

TEST_F(Automation, ThreeTextsInARowAreReadInOrder)
{
    auto client = StartClient({"text=Eins", "text=Zwei", "text=Drei", "wait"});
    EXPECT_EQ(client->NextLine(), "create 0x00000000");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(client->NextLine(), "text 0x00000000");
    EXPECT_TRUE(WaitUntil([&] { return Spoken().size() >= 3; }, Patience));
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Eins", "Zwei", "Drei"}));
    client->Release();
    EXPECT_EQ(client->Finish(), 0);
}

// Clients that create the object at the same moment, with no server running, are all served by
// one started server, which ends when the last of them lets go.
TEST_F(Automation, ClientsAtOnceShareOneServer)
{
    const std::vector<std::string> texts{"Erster Client", "Zweiter Client", "Dritter Client"};
    std::vector<std::unique_ptr<Client>> clients;
    for (const std::string& text : texts)
        clients.push_back(StartClient({QString::fromStdString("text=" + text), "wait"}));
    for (auto& client : clients) {
        EXPECT_EQ(client->NextLine(), "create 0x00000000");
        EXPECT_EQ(client->NextLine(), "text 0x00000000");
    }
    ASSERT_TRUE(WaitUntil([&] { return Spoken().size() >= texts.size(); }, Patience));
    std::vector<std::string> spoken = Spoken();
    std::sort(spoken.begin(), spoken.end());
    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(spoken, expected);
    EXPECT_EQ(ServerProcesses().size(), 1u);
    for (auto& client : clients) {
        client->Release();
        EXPECT_EQ(client->Finish(), 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return ServerProcesses().empty(); }, Patience))
        << ServerProcesses().size() << " servers outlived their clients";
}

// The character's road: the same server on a machine with the character server installed.
class AutomationWithCharacter : public Automation {
protected:
    AutomationWithCharacter() { without_ = {}; }
};

TEST_F(Automation, Text2OfClientsAtOnceIsReadOnceEach) { ReadByClientsAtOnce(""); }

// The character gets a blank before each text.
TEST_F(AutomationWithCharacter, Text2OfClientsAtOnceIsReadOnceEach) { ReadByClientsAtOnce(" "); }

// StopReading ends the program about 5 s later; the client still holds its object then, so the
// user is asked. Return takes the default answer, No: the program runs on hidden until the client
// lets go. Yes ends it at once.
TEST_F(Automation, StopReadingWhileTheClientHoldsItsObject)
{
    struct Case {
        const char* name;
        const char* key;
        bool endsAtOnce;
    };
    const Case cases[] = {{"No (the default)", "Return", false}, {"Yes", "alt+j", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = StartClient({"stop", "wait"});
        EXPECT_EQ(client->NextLine(), "create 0x00000000");
        EXPECT_EQ(client->NextLine(), "stop 0x00000000");
        std::string box;
        ASSERT_TRUE(WaitUntil([&] { return !(box = FindBox()).empty(); }, Patience)) << "no warning box";
        const pid_t server = WindowPid(box);
        ASSERT_GT(server, 0);
        // Answered as a user would; tried again while the box is still up.
        WaitUntil(
            [&] {
                if (FindBox().empty())
                    return true;
                session_->Xdotool({"windowfocus", "--sync", box});
                session_->Xdotool({"key", c.key});
                return false;
            },
            Patience, {}, 500);
        ASSERT_TRUE(FindBox().empty());
        if (c.endsAtOnce) {
            EXPECT_TRUE(WaitUntil([&] { return Ended(server); }, Patience)) << "Yes did not end the program";
        } else {
            // Still serving: the client's object is alive.
            WaitUntil([&] { return Ended(server); }, 2000);
            EXPECT_FALSE(Ended(server)) << "No ended the program";
        }
        client->Release();
        EXPECT_EQ(client->Finish(), 0);
        EXPECT_TRUE(WaitUntil([&] { return Ended(server); }, Patience));
    }
}

// ReadOfficeText writes "temp.txt" beside the program and starts a second program that reads it
// and ends by itself; the first one is not disturbed.
TEST_F(Automation, ReadOfficeTextStartsASecondReader)
{
    auto client = StartClient({"office=Text für den zweiten Reader", "wait"});
    EXPECT_EQ(client->NextLine(), "create 0x00000000");
    EXPECT_EQ(client->NextLine(), "office 0x00000000");
    EXPECT_EQ(ReadFile(programFolder_ + "/temp.txt"), "Text für den zweiten Reader");
    ASSERT_TRUE(WaitUntil([&] { return !Spoken().empty(); }, Patience)) << "the second program read nothing";
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Text für den zweiten Reader"});
    const pid_t second = SpeakerPid();
    EXPECT_TRUE(WaitUntil([&] { return Ended(second); }, Patience)) << "the second program did not end";
    client->Release();
    EXPECT_EQ(client->Finish(), 0);
}

// A script's road: plain D-Bus with busctl, to a reader started for automation. The class object
// is published under a bus name made of the machine and the class; an object created to last
// stays until it is released, whichever connection made it.
class AutomationOverBusctl : public Automation {
protected:
    struct Result {
        int exitCode;
        std::string output;
    };
    Result Busctl(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{"busctl", "--address=" + session_->BusAddress()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::string log = Dir + "/busctl.log";
        const int code = RunProgram(argv, log);
        return {code, ReadFile(log)};
    }
    static std::string BusName()
    {
        const QByteArray root = QByteArray::fromStdString(getenv("TONWICK_ROOT"));
        const QByteArray hash = QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(8);
        return "org.tonwick.COM.M" + hash.toStdString() + ".C" + ClassHex;
    }
    static constexpr const char* ClassHex = "C2EBB9A232EF4F1DB7793BCDE2FEDFEE";
    static constexpr const char* Interface = "org.tonwick.COM.Reader.IReadSomeText";
};

TEST_F(AutomationOverBusctl, TextsAndMalformedCalls)
{
    StartReader({"/Automation"});
    const std::string name = BusName();
    const std::string classPath = std::string("/org/tonwick/COM/Class/C") + ClassHex;
    Result created;
    ASSERT_TRUE(WaitUntil(
        [&] {
            created = Busctl(
                {"call", name, classPath, "org.tonwick.COM.ClassObject", "CreateLastingInstance", "s", ""});
            return created.exitCode == 0;
        },
        Patience, {}, 200))
        << created.output;
    // o "/org/tonwick/COM/Object/1"
    const size_t quote = created.output.find('"');
    ASSERT_NE(quote, std::string::npos) << created.output;
    const std::string object =
        created.output.substr(quote + 1, created.output.find('"', quote + 1) - quote - 1);

    Result put = Busctl({"set-property", name, object, Interface, "Text2", "s", "Von busctl gelesen"});
    EXPECT_EQ(put.exitCode, 0) << put.output;
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Von busctl gelesen"});
    Result got = Busctl({"get-property", name, object, Interface, "Text"});
    EXPECT_EQ(got.exitCode, 0) << got.output;
    EXPECT_NE(got.output.find("s \"\""), std::string::npos) << got.output;

    struct Malformed {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Malformed calls[] = {
        {"wrong signature", {"call", name, object, Interface, "StopReading", "s", "jetzt"}},
        {"unknown member", {"call", name, object, Interface, "Vorlesen", "s", "Hallo"}},
        {"wrong property type", {"set-property", name, object, Interface, "Text2", "i", "42"}},
        {"put-only property read", {"get-property", name, object, Interface, "ReadOfficeText"}},
    };
    for (const Malformed& m : calls) {
        SCOPED_TRACE(m.name);
        EXPECT_NE(Busctl(m.arguments).exitCode, 0);
    }
    // An object where the member takes a text is refused as it is, without asking busctl for it.
    Result withObject = Busctl({"call", name, object, "org.tonwick.COM.Object", "Invoke", "iqav", "3", "4",
                                "1", "o", "/org/tonwick/COM/Object/1"});
    EXPECT_NE(withObject.exitCode, 0);
    EXPECT_NE(withObject.output.find("argument 1 of Text2 is an object"), std::string::npos)
        << withObject.output;
    // A text beyond the bus's bound, sent as a raw message.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(session_->BusAddress()), "huge");
    QDBusMessage huge =
        QDBusMessage::createMethodCall(QString::fromStdString(name), QString::fromStdString(object),
                                       "org.freedesktop.DBus.Properties", "Set");
    huge << QString(Interface) << QString("Text2")
         << QVariant::fromValue(QDBusVariant(QString(17 * 1024 * 1024, QLatin1Char('a'))));
    QDBusMessage reply = bus.call(huge, QDBus::Block, Patience);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    // One beyond what the bus library holds unread at once (63 MiB).
    huge.setArguments({QString(Interface), QString("Text2"),
                       QVariant::fromValue(QDBusVariant(QString(64 * 1024 * 1024, QLatin1Char('a'))))});
    reply = bus.call(huge, QDBus::Block, Patience);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    QDBusConnection::disconnectFromBus("huge");

    // Still serving, and nothing of the malformed calls was read.
    put = Busctl({"set-property", name, object, Interface, "Text2", "s", "Noch da"});
    EXPECT_EQ(put.exitCode, 0) << put.output;
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Von busctl gelesen", "Noch da"}));
    EXPECT_EQ(reader_.state(), QProcess::Running);

    // Released, the last object takes the server with it.
    Result released = Busctl({"call", name, object, "org.tonwick.COM.Object", "Release", "u", "1"});
    EXPECT_EQ(released.exitCode, 0) << released.output;
    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the server outlived its last object";
}

} // namespace
