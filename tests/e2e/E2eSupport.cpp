#include "E2eSupport.h"

#include "support/Programs.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

void ReaderProgramTest::SetUp()
{
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    UseOwnFolderAsBinDir();
    std::string problem;
    Session = TraySession::StartEntered(problem, Screen);
    ASSERT_NE(Session, nullptr) << problem;
    ASSERT_TRUE(Install(Without));
}

void ReaderProgramTest::TearDown()
{
    if (Reader.state() != QProcess::NotRunning) {
        Reader.kill();
        Reader.waitForFinished();
    }
}

void ReaderProgramTest::StartReader(const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const Variable& v : Environment())
        env.insert(QString::fromStdString(v.name), QString::fromStdString(v.value));
    Reader.setProcessEnvironment(env);
    Reader.setProcessChannelMode(QProcess::ForwardedChannels);
    Reader.start(QString::fromStdString(BinDir() + "/reader"), arguments);
    ASSERT_TRUE(Reader.waitForStarted(10000));
}

std::string ReaderProgramTest::FindReaderWindow(const std::vector<std::string>& criteria) const
{
    std::vector<std::string> arguments{"search", "--all", "--onlyvisible", "--pid",
                                       std::to_string(Reader.processId())};
    arguments.insert(arguments.end(), criteria.begin(), criteria.end());
    auto found = Session->Xdotool(arguments);
    if (!found || found->empty())
        return "";
    return found->substr(0, found->find('\n'));
}
