#pragma once
// Where the character goes on a 1024 x 768 screen whose work area leaves 32 pixels at the bottom:
// the stored position, the character's size, and the positions it is set to, in order.
#include "base/WinTypes.h"

#include <ostream>
#include <string>
#include <vector>

inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline void PrintTo(const POINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

constexpr LONG PlacementScreenWidth = 1024, PlacementScreenHeight = 768;
constexpr RECT PlacementWorkArea = {0, 0, 1024, 736};

struct PlacementCase {
    const char* name;
    // The stored AgentLastPositionX and AgentLastPositionY: a number, "" for a missing value, or
    // "text:..." for a value stored as text.
    std::string x, y;
    LONG width, height;
    std::vector<POINT> positions;
};

inline std::vector<PlacementCase> PlacementCases()
{
    return {
        {"no stored position", "", "", 128, 128, {{896, 608}}},
        {"stored 0 and 0", "0", "0", 128, 128, {{896, 608}}},
        {"Y missing", "300", "", 128, 128, {{896, 608}}},
        {"X stored as text", "text:300", "300", 128, 128, {{896, 608}}},
        {"beyond the right and bottom edges", "1000", "700", 128, 128, {{1000, 700}, {886, 630}}},
        {"X -1", "-1", "300", 128, 128, {{128, 300}}},
        {"X 1025", "1025", "300", 128, 128, {{128, 300}}},
        {"X 1024 stays, then fits", "1024", "300", 128, 128, {{1024, 300}, {886, 300}}},
        {"Y 769", "300", "769", 128, 128, {{300, 128}}},
        {"Y 768 stays, then fits", "300", "768", 128, 128, {{300, 768}, {300, 630}}},
        {"both far out", "2147483647", "-2147483648", 128, 128, {{128, 128}}},
        {"0 and 500 is a stored place", "0", "500", 128, 128, {{0, 500}}},
        {"wider than the screen", "", "", 1100, 128, {{-76, 608}, {-86, 0}}},
        {"wider and taller than the screen", "", "", 1100, 800, {{-76, -64}, {-86, -42}}},
    };
}
