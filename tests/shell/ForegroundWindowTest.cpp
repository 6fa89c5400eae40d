// The foreground window on a private X display, with a window manager and without one: the window
// made active (focused) last, whoever made it so.
#include "shell/ShellApi.h"

#include "support/BrowserDesktop.h"
#include "support/CaseName.h"
#include "support/TraySession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// One desktop setup for the parameterised test: windowManager goes to the BrowserDesktop
// constructor, and name tells the two instantiated cases apart.
struct Desktop {
    const char* name;
    bool windowManager;
};

const Desktop Desktops[] = {{"WithWindowManager", true}, {"WithoutWindowManager", false}};

// Turns the returned handle into an integer cut to 32 bits, so it can be compared with the window
// numbers that OpenOtherWindow returns.
uint32_t Foreground() { return uint32_t(reinterpret_cast<uintptr_t>(GetForegroundWindow())); }

class ForegroundWindow : public ::testing::TestWithParam<Desktop> {};

TEST_P(ForegroundWindow, IsTheWindowActivatedLast)
{
    std::string problem;
    std::unique_ptr<TraySession> session = TraySession::StartEntered(problem);
    ASSERT_NE(session, nullptr) << problem;
    BrowserDesktop desktop(GetParam().windowManager);
    const uint32_t first = desktop.OpenOtherWindow("Erstes Fenster");
    const uint32_t second = desktop.OpenOtherWindow("Zweites Fenster");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // Activating the first window again after the second shows that the foreground follows the
    // latest activation, not the order in which the windows were opened.
    for (uint32_t window : {first, second, first}) {
        ASSERT_TRUE(desktop.Activate(window));
        EXPECT_EQ(Foreground(), window);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ForegroundWindow, ::testing::ValuesIn(Desktops), CaseName());

TEST(ForegroundWindowWithoutDisplay, IsNull)
{
    // With DISPLAY set to a display number that is not expected to be running, no connection can
    // be made, and the call must then give null.
    setenv("DISPLAY", ":99999", 1);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

} // namespace
