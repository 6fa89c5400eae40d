// The real reading program started with a file that is not there: the user sees the error box,
// answers it, and the program ends without speaking.
#include "E2eSupport.h"

#include "support/Files.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int Patience = 60000; // ms; only a broken program takes that long

using ReaderStart = ReaderProgramTest;

TEST_F(ReaderStart, MissingFileIsReportedAndTheProgramEnds)
{
    StartReader({"-f", QString::fromStdString(Dir + "/fehlt.txt")});

    std::string box;
    WaitUntil([&] { return !(box = FindWindow("Fehler")).empty() || reader_.state() != QProcess::Running; },
              Patience, {}, 100);
    ASSERT_NE(box, "") << "no box \"Fehler\" appeared";

    // Answered as a user would: Return presses "OK".
    ASSERT_EQ(AnswerUntilEnd("Fehler", Patience), 0) << "the program did not end after the box";
    EXPECT_TRUE(FolderEntries(Capture).empty()) << "something was spoken";
}

} // namespace
