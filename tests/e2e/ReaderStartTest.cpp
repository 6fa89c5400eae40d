// The real reading program started with a file that is not there: the user sees the error box,
// answers it, and the program ends without speaking.
#include "TraySession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// The programs lie beside this test program; TONWICK_BIN_DIR names that folder when it is set.
void UseOwnFolderAsBinDir()
{
    if (std::getenv("TONWICK_BIN_DIR"))
        return;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv("TONWICK_BIN_DIR", self.substr(0, self.rfind('/')).c_str(), 1);
}

constexpr int Patience = 60000; // ms; only a broken program takes that long

class ReaderStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "e2e_reader_start_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
        UseOwnFolderAsBinDir();
        try {
            Session = std::make_unique<TraySession>();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        Session->Enter();
        ASSERT_TRUE(Dir.isValid());
        Root = Dir.path() + "/root";
        Capture = Dir.path() + "/capture";
        QDir().mkpath(Capture);
        QDir().mkpath(Dir.path() + "/temp");
        QProcess setup;
        setup.start(Bin() + "/tonwick-setup", {"--root", Root});
        ASSERT_TRUE(setup.waitForFinished(60000)) << "tonwick-setup did not end";
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    }

    void TearDown() override
    {
        if (Reader.state() != QProcess::NotRunning) {
            Reader.kill();
            Reader.waitForFinished();
        }
    }

    static QString Bin() { return qEnvironmentVariable("TONWICK_BIN_DIR"); }

    void StartReader(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TONWICK_ROOT", Root);
        env.insert("TONWICK_SPEECH_CAPTURE", Capture);
        env.insert("TEMP", Dir.path() + "/temp");
        Reader.setProcessEnvironment(env);
        Reader.setProcessChannelMode(QProcess::ForwardedChannels);
        Reader.start(Bin() + "/reader", arguments);
        ASSERT_TRUE(Reader.waitForStarted(10000));
    }

    // The program's visible window with this title, or "".
    std::string FindWindow(const std::string& title) const
    {
        auto found = Session->Xdotool({"search", "--onlyvisible", "--pid", std::to_string(Reader.processId()),
                                       "--name", "^" + title + "$"});
        if (!found || found->empty())
            return "";
        return found->substr(0, found->find('\n'));
    }

    std::unique_ptr<TraySession> Session;
    QTemporaryDir Dir;
    QString Root, Capture;
    QProcess Reader;
};

TEST_F(ReaderStart, MissingFileIsReportedAndTheProgramEnds)
{
    StartReader({"-f", Dir.path() + "/fehlt.txt"});

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Patience);
    std::string box;
    while (box.empty() && std::chrono::steady_clock::now() < deadline && Reader.state() == QProcess::Running) {
        box = FindWindow("Fehler");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(box, "") << "no box \"Fehler\" appeared";

    // Answer it as a user would: the box has the focus, Return presses "OK". Tried again while
    // the box is still up, in case the first key came before the box took the focus.
    while (Reader.state() == QProcess::Running && std::chrono::steady_clock::now() < deadline) {
        if (!FindWindow("Fehler").empty()) {
            Session->Xdotool({"windowfocus", "--sync", box});
            Session->Xdotool({"key", "Return"});
        }
        Reader.waitForFinished(1000);
    }
    ASSERT_EQ(Reader.state(), QProcess::NotRunning) << "the program did not end after the box";
    EXPECT_EQ(Reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Reader.exitCode(), 0);
    EXPECT_TRUE(QDir(Capture).entryList(QDir::Files).isEmpty()) << "something was spoken";
}

} // namespace
