#pragma once
// Where a character of 128 x 128 goes: on a 1024 x 768 screen whose work area leaves 32 pixels at
// the bottom, and on a screen narrower than the character without a window manager. Each case
// names the stored position and the positions the character is set to, in order.
#include "base/WinTypes.h"

#include <ostream>
#include <string>
#include <vector>

inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline void PrintTo(const POINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

struct PlacementScreen {
    const char* name;
    const char* xvfbScreen;  // as Xvfb takes it
    const char* netWorkArea; // the root window's _NET_WORKAREA, nullptr for none
    LONG width, height;
    RECT workArea;
};

inline const PlacementScreen WideScreen = {"Wide", "1024x768x24", "0, 0, 1024, 736",
                                           1024,   768,           {0, 0, 1024, 736}};
inline const PlacementScreen NarrowScreen = {"Narrow", "100x768x24", nullptr, 100, 768, {0, 0, 100, 768}};

constexpr LONG PlacementCharacterSide = 128;

struct PlacementCase {
    const char* name;
    const PlacementScreen* screen;
    // The stored AgentLastPositionX and AgentLastPositionY: a number, "" for a missing value, or
    // "text:..." for a value stored as text.
    std::string x, y;
    std::vector<POINT> positions;
};

inline std::vector<PlacementCase> PlacementCases()
{
    const PlacementScreen* wide = &WideScreen;
    const PlacementScreen* narrow = &NarrowScreen;
    return {
        {"no stored position", wide, "", "", {{896, 608}}},
        {"stored 0 and 0", wide, "0", "0", {{896, 608}}},
        {"Y missing", wide, "300", "", {{896, 608}}},
        {"X stored as text", wide, "text:300", "300", {{896, 608}}},
        {"beyond the right and bottom edges", wide, "1000", "700", {{1000, 700}, {886, 630}}},
        {"X -1", wide, "-1", "300", {{128, 300}}},
        {"X 1025", wide, "1025", "300", {{128, 300}}},
        {"X 1024 stays, then fits", wide, "1024", "300", {{1024, 300}, {886, 300}}},
        {"Y 769", wide, "300", "769", {{300, 128}}},
        {"Y 768 stays, then fits", wide, "300", "768", {{300, 768}, {300, 630}}},
        {"both far out", wide, "4294967295", "2147483648", {{128, 128}}},
        {"0 and 500 is a stored place", wide, "0", "500", {{0, 500}}},
        {"wider than the screen, default place", narrow, "", "", {{-28, 640}, {-38, 0}}},
        {"wider than the screen, stored place", narrow, "50", "300", {{50, 300}, {-38, 300}}},
    };
}
