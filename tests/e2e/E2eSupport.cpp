#include "E2eSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <cstdlib>
#include <filesystem>

void UseOwnFolderAsBinDir()
{
    if (std::getenv("TONWICK_BIN_DIR"))
        return;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv("TONWICK_BIN_DIR", self.substr(0, self.rfind('/')).c_str(), 1);
}

void ReaderProgramTest::SetUp()
{
    static int argc = 1;
    static char name[] = "e2e_reader_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    UseOwnFolderAsBinDir();
    std::string problem;
    Session = TraySession::StartEntered(problem);
    ASSERT_NE(Session, nullptr) << problem;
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

void ReaderProgramTest::TearDown()
{
    if (Reader.state() != QProcess::NotRunning) {
        Reader.kill();
        Reader.waitForFinished();
    }
}

QString ReaderProgramTest::Bin()
{
    return qEnvironmentVariable("TONWICK_BIN_DIR");
}

void ReaderProgramTest::StartReader(const QStringList& arguments)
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

std::string ReaderProgramTest::FindReaderWindow(const std::vector<std::string>& criteria) const
{
    std::vector<std::string> arguments{"search", "--onlyvisible", "--pid", std::to_string(Reader.processId())};
    arguments.insert(arguments.end(), criteria.begin(), criteria.end());
    auto found = Session->Xdotool(arguments);
    if (!found || found->empty())
        return "";
    return found->substr(0, found->find('\n'));
}
