// Without a notification area (the offscreen platform has none) every icon call fails.
#include "shell/ShellApi.h"

#include "support/TestApplication.h"

#include "vcl/Forms.h"

#include <gtest/gtest.h>

namespace {

using DesktopTest = ApplicationTest;

TEST_F(DesktopTest, NoNotificationAreaMeansNoIcon)
{
    TForm form(nullptr);
    // The record is filled in fully and correctly, so each failure below comes from the missing
    // notification area and not from bad input.
    NOTIFYICONDATAA data{88,    form.Handle(), 1111,     NIF_MESSAGE | NIF_ICON | NIF_TIP,
                         0x46F, nullptr,       "Tonwick"};
    // DWORD(7) is a message other than add, modify or delete.
    for (DWORD message : {NIM_ADD, NIM_MODIFY, NIM_DELETE, DWORD(7)})
        EXPECT_FALSE(Shell_NotifyIconA(message, &data)) << message;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
}

TEST_F(DesktopTest, CursorAndForegroundWindow)
{
    POINT point{-12345, -12345};
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_NE(point.x, -12345);
    EXPECT_FALSE(GetCursorPos(nullptr));

    auto form = std::make_unique<TForm>(nullptr);
    const HWND handle = form->Handle();
    EXPECT_TRUE(SetForegroundWindow(handle));
    // Destroying the form makes its handle stale, so the same SetForegroundWindow call must now
    // fail.
    form.reset();
    EXPECT_FALSE(SetForegroundWindow(handle));
    EXPECT_FALSE(SetForegroundWindow(nullptr));
}

} // namespace
