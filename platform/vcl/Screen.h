#pragma once
// The desktop as the class library describes it: the primary screen's size in pixels and the work
// area, the part of the desktop not taken by panels and docks.
#include "base/WinTypes.h"

class TScreen {
public:
    int Width() const;
    int Height() const;
    // On X11 the desktop's _NET_WORKAREA (of the current desktop) when a window manager sets it,
    // else the primary screen's available geometry. Right and bottom lie just past the area.
    RECT WorkAreaRect() const;
};

extern TScreen* Screen;
