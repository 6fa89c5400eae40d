// The real reading program ends its run whatever is open, and reads its own arguments: none of
// them is taken as an option of the toolkit.
#include "E2eSupport.h"
#include "support/Programs.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int Patience = 60000; // ms; a run of one word ends in about 8 seconds

using ReaderEnd = ReaderProgramTest;

// "-d" reads the argument after it, whatever it looks like; the rest is ignored.
TEST_F(ReaderEnd, ToolkitOptionsAreTheProgramsText)
{
    RunReader({"-d", "-platform", "Hallo"}, Patience);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"-platform"});
}

// The icon's menu, opened and left open, does not keep the program after its run.
TEST_F(ReaderEnd, OpenIconMenuEndsWithTheRun)
{
    StartReader({"-d", "Hallo"});
    const std::string icon = session_->WaitForIcon("Tonwick", Patience);
    ASSERT_FALSE(icon.empty()) << "no icon in the notification area";
    ASSERT_TRUE(session_->Click(icon, 3));
    // The menu is the reader's only visible window (the main form is hidden).
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !FindReaderWindow({"--class", "^reader$"}).empty();
        },
        Patience))
        << "the icon's menu did not open";

    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end with its menu open";
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Hallo"});
    EXPECT_TRUE(session_->WaitForNoIcon("Tonwick", Patience));
}

} // namespace
