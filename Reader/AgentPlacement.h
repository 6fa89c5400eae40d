#pragma once
// Where the character goes on the desktop: the stored position checked against the screen, the
// default place in the work area's bottom right corner, and the fit that keeps it on the screen.
#include "base/WinTypes.h"

#include <vector>

struct CharacterPlacementInput {
    LONG ScreenWidth = 0, ScreenHeight = 0; // the primary screen, not the work area
    RECT WorkArea{};
    LONG X = 0, Y = 0;          // the stored position, 0 and 0 for none
    LONG Width = 0, Height = 0; // the character's original size
};

// A stored coordinate beyond the screen or below 0 becomes 128; one equal to the size stays.
void BoundStoredPosition(LONG& x, LONG& y, LONG screenWidth, LONG screenHeight);

// The positions to set, in order: the placement, then the fit's correction when it moved the
// character. X and Y are taken as they are (already bounded).
std::vector<POINT> CharacterPositions(const CharacterPlacementInput& in);
