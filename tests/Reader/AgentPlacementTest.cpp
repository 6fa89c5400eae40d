// The character's placement and the speech tags, as arithmetic.
#include "AgentPlacement.h"
#include "AgentVoiceTags.h"
#include "PlacementCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What LoadAgent's first read makes of a stored value: a number, or 0 and 0 for both when either
// is missing or not a number.
LONG StoredNumber(const std::string& value) { return static_cast<LONG>(std::stoll(value)); }

TEST(AgentPlacement, PositionsSetInOrder)
{
    for (const PlacementCase& c : PlacementCases()) {
        SCOPED_TRACE(c.name);
        CharacterPlacementInput in;
        const bool readable =
            !c.x.empty() && !c.y.empty() && c.x.rfind("text:", 0) != 0 && c.y.rfind("text:", 0) != 0;
        in.X = readable ? StoredNumber(c.x) : 0;
        in.Y = readable ? StoredNumber(c.y) : 0;
        BoundStoredPosition(in.X, in.Y, c.screen->width, c.screen->height);
        in.ScreenWidth = c.screen->width;
        in.ScreenHeight = c.screen->height;
        in.WorkArea = c.screen->workArea;
        in.Width = PlacementCharacterSide;
        in.Height = PlacementCharacterSide;
        EXPECT_EQ(CharacterPositions(in), c.positions);
    }
}

TEST(AgentVoiceTags, NumbersBetweenTheirTexts)
{
    struct Case {
        LONG speed, volumeL, volumeR, pitch;
        const char *speedTag, *volumeTag, *pitchTag;
    };
    const Case cases[] = {
        {150, 100, 51, 100, " \\Spd=150\\ ", " \\Vol=75\\ ", " \\Pit=100\\ "},
        {-20, -3, 0, -1, " \\Spd=-20\\ ", " \\Vol=-1\\ ", " \\Pit=-1\\ "},
        {0, -3, -4, 0, " \\Spd=0\\ ", " \\Vol=-3\\ ", " \\Pit=0\\ "},
        // The sum of the volumes leaves 32 bits; the mean does not.
        {1, 2147483647, 2147483647, 1, " \\Spd=1\\ ", " \\Vol=2147483647\\ ", " \\Pit=1\\ "},
        {1, -2147483647 - 1, -2147483647 - 1, 1, " \\Spd=1\\ ", " \\Vol=-2147483648\\ ", " \\Pit=1\\ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volumeTag);
        const AgentVoiceTags tags = MakeAgentVoiceTags(c.speed, c.volumeL, c.volumeR, c.pitch);
        EXPECT_EQ(tags.Speed, c.speedTag);
        EXPECT_EQ(tags.Volume, c.volumeTag);
        EXPECT_EQ(tags.Pitch, c.pitchTag);
    }
}

} // namespace
