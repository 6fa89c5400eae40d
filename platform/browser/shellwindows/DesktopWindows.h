#pragma once
// The top-level windows of the X11 desktop, as the accessibility side needs them to find the
// window of an accessible frame.
#include <cstdint>
#include <string>
#include <vector>

struct DesktopWindow {
    uint32_t id = 0; // the X window
    int pid = 0;     // _NET_WM_PID; 0 when the window does not say
    std::string title;
    int x = 0, y = 0, width = 0, height = 0; // on the root window
};

// The managed client windows (_NET_CLIENT_LIST), or without a window manager the viewable
// children of the root. Empty when no display can be reached.
std::vector<DesktopWindow> DesktopTopLevels();

// A text property of the root window; "" when it is missing or no display can be reached.
std::string RootWindowString(const char* property);
