// The speech tags a character takes out of a text before it speaks or shows it.
#include "agent/core/SpeechTags.h"

#include <gtest/gtest.h>

#include <optional>

// One input text, the plain text expected once the tags are taken out, and the value each tag
// should leave behind. An empty optional means that the kind was absent or was not taken as a tag.
struct TagsCase {
    const char* Name;
    std::string Text;
    std::string Plain;
    std::optional<int> Speed, Volume, Pitch;
};

TEST(SpeechTags, AreTakenOutAndTheirValuesKept)
{
    // In the case of a reading's three tags the tags go but the blanks stay: one before the first
    // tag and two after each tag make the seven leading blanks. A tag that is rejected stays whole
    // in Plain, but a huge number still counts and is clamped to the int maximum.
    const TagsCase cases[] = {
        {"no tags", "Guten Tag", "Guten Tag", {}, {}, {}},
        {"a reading's three tags", " \\Pit=100\\  \\Spd=150\\  \\Vol=75\\  Guten Tag", "       Guten Tag",
         150, 75, 100},
        {"negative and zero", "\\Vol=-1\\\\Pit=0\\x", "x", {}, -1, 0},
        {"any case", "\\spd=90\\\\VOL=5\\a", "a", 90, 5, {}},
        {"the last of a kind counts, wherever it stands", "\\Spd=100\\a \\Spd=200\\b", "a b", 200, {}, {}},
        {"an unknown tag stays", "\\Emp\\Wort \\Chr=\"x\"\\", "\\Emp\\Wort \\Chr=\"x\"\\", {}, {}, {}},
        {"no number", "\\Spd=\\a", "\\Spd=\\a", {}, {}, {}},
        {"not closed", "a \\Spd=100", "a \\Spd=100", {}, {}, {}},
        {"letters in the number", "\\Spd=1x0\\", "\\Spd=1x0\\", {}, {}, {}},
        {"a huge number saturates", "\\Spd=99999999999999999999\\", "", 2147483647, {}, {}},
        {"a lone backslash", "C:\\Texte\\", "C:\\Texte\\", {}, {}, {}},
        {"empty", "", "", {}, {}, {}},
    };
    for (const TagsCase& c : cases) {
        // The loop runs inside one test, so the case name is added to any failure in this pass.
        SCOPED_TRACE(c.Name);
        TaggedText t = ParseSpeechTags(c.Text);
        EXPECT_EQ(t.Plain, c.Plain);
        EXPECT_EQ(t.Speed, c.Speed);
        EXPECT_EQ(t.Volume, c.Volume);
        EXPECT_EQ(t.Pitch, c.Pitch);
    }
}
