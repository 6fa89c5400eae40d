#include "AgentPlacement.h"

#include <cstdint>

void BoundStoredPosition(LONG& x, LONG& y, LONG screenWidth, LONG screenHeight)
{
    if (x > screenWidth || x < 0)
        x = 128;
    if (y > screenHeight || y < 0)
        y = 128;
}

std::vector<POINT> CharacterPositions(const CharacterPlacementInput& in)
{
    std::vector<POINT> positions;
    if (in.X == 0 && in.Y == 0)
        positions.push_back({in.WorkArea.right - in.Width, in.WorkArea.bottom - in.Height});
    else
        positions.push_back({in.X, in.Y});

    // The fit starts from the stored values, 0 and 0 for the default place; sizes come from the
    // character file, so the sums are taken wide.
    LONG x = in.X, y = in.Y;
    bool moved = false;
    if (std::int64_t{in.ScreenWidth} < std::int64_t{x} + in.Width) {
        x = static_cast<LONG>(std::int64_t{in.ScreenWidth} - in.Width - 10);
        moved = true;
    }
    if (std::int64_t{in.ScreenHeight} < std::int64_t{y} + in.Height) {
        y = static_cast<LONG>(std::int64_t{in.ScreenHeight} - in.Height - 10);
        moved = true;
    }
    if (moved)
        positions.push_back({x, y});
    return positions;
}
