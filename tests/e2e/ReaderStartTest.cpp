// The real reading program started with a file that is not there: the user sees the error box,
// answers it, and the program ends without speaking.
#include "E2eSupport.h"

#include "support/Files.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int Patience = 60000; // ms; only a broken program takes that long

class ReaderStart : public ReaderProgramTest {
protected:
    // The program's visible window with this title, or "".
    std::string FindWindow(const std::string& title) const
    {
        return FindReaderWindow({"--name", "^" + title + "$"});
    }
};

TEST_F(ReaderStart, MissingFileIsReportedAndTheProgramEnds)
{
    StartReader({"-f", QString::fromStdString(Dir + "/fehlt.txt")});

    std::string box;
    WaitUntil([&] { return !(box = FindWindow("Fehler")).empty() || reader_.state() != QProcess::Running; },
              Patience, {}, 100);
    ASSERT_NE(box, "") << "no box \"Fehler\" appeared";

    // Answer it as a user would: the box has the focus, Return presses "OK". Tried again while
    // the box is still up, in case the first key came before the box took the focus.
    WaitUntil(
        [&] {
            if (reader_.state() != QProcess::Running)
                return true;
            if (!FindWindow("Fehler").empty()) {
                session_->Xdotool({"windowfocus", "--sync", box});
                session_->Xdotool({"key", "Return"});
            }
            reader_.waitForFinished(1000);
            return false;
        },
        Patience, {}, 0);
    ASSERT_EQ(reader_.state(), QProcess::NotRunning) << "the program did not end after the box";
    EXPECT_EQ(reader_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader_.exitCode(), 0);
    EXPECT_TRUE(FolderEntries(Capture).empty()) << "something was spoken";
}

} // namespace
