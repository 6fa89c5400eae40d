#pragma once
// The shell's services: opening programs, documents and addresses, the notification-area icon,
// the cursor position and the foreground window.
#include "base/WinTypes.h"

#include <cstdint>

// Show commands. Our programs decide for themselves how they appear; the value is passed along
// for the caller's sake only.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOW = 5;

// Results of ShellExecute at or below 32 are errors; 0 means out of resources (could not start).
constexpr intptr_t SE_ERR_FNF = 2; // file not found
constexpr intptr_t SE_ERR_PNF = 3; // path (folder) not found
constexpr intptr_t SE_ERR_ACCESSDENIED = 5;
constexpr intptr_t SE_ERR_NOASSOC = 31; // no program opens this (or the verb is unknown)

// Opens `file` with `verb` ("open"; null means "open"). Our own programs, named "x.exe", are
// started directly with `params` split into arguments (SplitCommandLine: no shell sees them);
// other files and addresses go to the desktop's opener. `dir` is the working folder (null or ""
// for the current one). The result, as intptr_t, is above 32 on success.
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* params, const char* dir,
                        int show);
inline HINSTANCE ShellExecute(HWND owner, const char* verb, const char* file, const char* params,
                              const char* dir, int show)
{
    return ShellExecuteA(owner, verb, file, params, dir, show);
}

// Notification-area icon.
constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;

constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;

// The first form of the structure (88 bytes on the original 32-bit platform); cbSize is not
// checked.
struct NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd; // with uID, names the icon; receives the callback messages
    UINT uID;
    UINT uFlags;           // which of the next three fields count
    UINT uCallbackMessage; // posted with wParam = uID, lParam = the mouse message
    HICON hIcon;
    CHAR szTip[64]; // terminated, or cut at 64 characters
};
typedef NOTIFYICONDATAA* PNOTIFYICONDATAA;
typedef NOTIFYICONDATAA NOTIFYICONDATA;

// Adds, changes or removes an icon. FALSE when the desktop offers no notification area, when
// NIM_ADD finds the icon already there, when NIM_MODIFY or NIM_DELETE find no such icon, and for
// an unknown message. Mouse actions on an icon post its callback message: a right click
// WM_RBUTTONDOWN then WM_RBUTTONUP, a left click WM_LBUTTONDOWN then WM_LBUTTONUP, a double click
// WM_LBUTTONDBLCLK then WM_LBUTTONUP.
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);
inline BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATAA* data)
{
    return Shell_NotifyIconA(message, data);
}

// The mouse pointer in screen coordinates. FALSE for a null point or when there is no screen.
BOOL GetCursorPos(POINT* point);

// Raises and activates the window of the form with this handle. FALSE when it is no window.
BOOL SetForegroundWindow(HWND window);

// The desktop's active top-level window: the X11 window the window manager names active
// (_NET_ACTIVE_WINDOW), or without a window manager the top-level window that holds the input
// focus. Null when there is none or no display can be reached.
HWND GetForegroundWindow();
