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
    session_ = TraySession::StartEntered(problem, screen_);
    ASSERT_NE(session_, nullptr) << problem;
    ASSERT_TRUE(Install(without_));
}

void ReaderProgramTest::TearDown()
{
    if (reader_.state() != QProcess::NotRunning) {
        reader_.kill();
        reader_.waitForFinished();
    }
}

void ReaderProgramTest::StartReader(const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const Variable& v : Environment())
        env.insert(QString::fromStdString(v.name), QString::fromStdString(v.value));
    reader_.setProcessEnvironment(env);
    reader_.setProcessChannelMode(QProcess::ForwardedChannels);
    reader_.start(QString::fromStdString(BinDir() + "/reader"), arguments);
    ASSERT_TRUE(reader_.waitForStarted(10000));
}

std::string ReaderProgramTest::FindReaderWindow(const std::vector<std::string>& criteria) const
{
    std::vector<std::string> arguments{"search", "--all", "--onlyvisible", "--pid",
                                       std::to_string(reader_.processId())};
    arguments.insert(arguments.end(), criteria.begin(), criteria.end());
    auto found = session_->Xdotool(arguments);
    if (!found || found->empty())
        return "";
    return found->substr(0, found->find('\n'));
}
