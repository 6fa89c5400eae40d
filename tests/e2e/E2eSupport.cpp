/*
 * Prepares each reader test with one Qt application, the test's folder as program folder, an
 * entered desktop session and an installed machine, then starts the reader, waits for it, and
 * finds and answers its windows through xdotool; the window searches filter by the reader's
 * process id, so StartReader comes first.
 */
#include "E2eSupport.h"

#include "support/Programs.h"

#include <QCoreApplication>

void ReaderProgramTest::SetUp()
{
    // The statics make the one application on the first SetUp; argc and argv must outlive it.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    UseOwnFolderAsBinDir();
    std::string problem;
    session_ = TraySession::StartEntered(problem, screen_);
    ASSERT_NE(session_, nullptr) << problem;
    // without_ is set by a test's constructor, before SetUp runs.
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
    reader_.setProcessEnvironment(Environment());
    reader_.setProcessChannelMode(QProcess::ForwardedChannels);
    reader_.start(QString::fromStdString(BinDir() + "/reader"), arguments);
    ASSERT_TRUE(reader_.waitForStarted(10000));
}

void ReaderProgramTest::RunReader(const QStringList& arguments, int timeoutMs)
{
    ASSERT_NO_FATAL_FAILURE(StartReader(arguments));
    ASSERT_EQ(WaitForExit(reader_, timeoutMs), 0) << "the reader did not end by itself";
}

std::string ReaderProgramTest::FindReaderWindow(const std::vector<std::string>& criteria) const
{
    // xdotool prints one window id per line; only the first is returned.
    std::vector<std::string> arguments{"search", "--all", "--onlyvisible", "--pid",
                                       std::to_string(reader_.processId())};
    arguments.insert(arguments.end(), criteria.begin(), criteria.end());
    auto found = session_->Xdotool(arguments);
    if (!found || found->empty())
        return "";
    return found->substr(0, found->find('\n'));
}

std::string ReaderProgramTest::FindWindow(const std::string& title) const
{
    // The anchors make the title match whole.
    return FindReaderWindow({"--name", "^" + title + "$"});
}

int ReaderProgramTest::AnswerUntilEnd(const std::string& title, int timeoutMs)
{
    return WaitForExit(reader_, timeoutMs, [&] {
        if (const std::string window = FindWindow(title); !window.empty()) {
            session_->Xdotool({"windowfocus", "--sync", window});
            session_->Xdotool({"key", "Return"});
        }
    });
}
