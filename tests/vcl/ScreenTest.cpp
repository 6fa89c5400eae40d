// The screen and its work area on an X display of the test's own (1024 x 768), whose root window
// the test gives a work area as a window manager would.
#include "support/Programs.h"
#include "support/ScratchFolder.h"
#include "support/TestApplication.h"
#include "support/TraySession.h"

#include "vcl/Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ScreenTest : public ::testing::Test {
protected:
    // One X session is started for the whole suite. If the start fails, Problem holds the reason
    // and SetUp reports it on every test.
    static void SetUpTestSuite()
    {
        UseOwnFolderAsBinDir();
        Session = TraySession::StartEntered(Problem, "1024x768x24");
    }
    static void TearDownTestSuite()
    {
        EndApplication();
        Session.reset();
    }
    void SetUp() override
    {
        ASSERT_NE(Session, nullptr) << Problem;
        EnsureApplication();
    }
    // Removes both root properties so no work area carries over into the next test, or into the
    // next case, which calls this directly.
    void TearDown() override
    {
        for (const char* name : {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP"})
            RootProperty({"-remove", name});
    }

    // xprop on the session's root window.
    void RootProperty(std::vector<std::string> arguments)
    {
        // The command, display and -root are put in front, so callers pass only the property
        // arguments. A nonzero exit is a non-fatal failure, and the output goes to a log in the
        // scratch folder.
        arguments.insert(arguments.begin(), {"xprop", "-display", Session->Display(), "-root"});
        EXPECT_EQ(RunProgram(arguments, folder_.Path() + "/xprop.log"), 0);
    }
    void SetCardinals(const char* name, const std::string& values)
    {
        // The 32c format stores the comma-separated values as 32-bit cardinals, for example "0, 0,
        // 1024, 736".
        RootProperty({"-f", name, "32c", "-set", name, values});
    }

    static std::unique_ptr<TraySession> Session;
    static std::string Problem;
    ScratchFolder folder_;
};

std::unique_ptr<TraySession> ScreenTest::Session;
std::string ScreenTest::Problem;

// Equal only when all four edges match.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ScreenTest, WorkAreaFromTheDesktopElseTheScreen)
{
    EXPECT_EQ(Screen->Width(), 1024);
    EXPECT_EQ(Screen->Height(), 768);

    struct Case {
        const char* name;
        const char* workArea;       // _NET_WORKAREA, nullptr for none
        const char* currentDesktop; // _NET_CURRENT_DESKTOP, nullptr for none
        RECT expected;
    };
    // _NET_WORKAREA holds x, y, width, height for each desktop. For example, 48, 24, 976, 744
    // gives right 48+976=1024 and bottom 24+744=768. Desktop 1 takes the second quadruple, so
    // 30+738=768. Desktop 3 has no quadruple, so the first is expected, and a zero-sized area
    // falls back to the whole screen.
    const Case cases[] = {
        {"no window manager", nullptr, nullptr, {0, 0, 1024, 768}},
        {"a panel at the bottom", "0, 0, 1024, 736", nullptr, {0, 0, 1024, 736}},
        {"panels left and top", "48, 24, 976, 744", nullptr, {48, 24, 1024, 768}},
        {"the current desktop's area", "0, 0, 1024, 736, 0, 30, 1024, 738", "1", {0, 30, 1024, 768}},
        {"a current desktop without an area", "0, 0, 1024, 736", "3", {0, 0, 1024, 736}},
        {"an empty area", "0, 0, 0, 0", nullptr, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's properties, so a null field really means the property is
        // absent.
        TearDown();
        if (c.workArea)
            SetCardinals("_NET_WORKAREA", c.workArea);
        if (c.currentDesktop)
            SetCardinals("_NET_CURRENT_DESKTOP", c.currentDesktop);
        const RECT area = Screen->WorkAreaRect();
        EXPECT_TRUE(Same(area, c.expected))
            << area.left << "," << area.top << "," << area.right << "," << area.bottom;
    }
}

} // namespace
