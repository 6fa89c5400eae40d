// Text replacement and chunk cutting on their own, without a speech engine.
#include <gtest/gtest.h>

#include "ChunkCases.h"
#include "Reader/TextChunks.h"

namespace {

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    bool all;
    const char* expected;
    int count;
};

TEST(ReplaceAll, CountsAndReplacesLeftToRight)
{
    const ReplaceCase cases[] = {
        {"a|b|c|", "|", " ", true, "a b c ", 3},
        {"a|b|c", "|", " ", false, "a b|c", 1},
        {"aaaa", "aa", "a", true, "aa", 2},          // the replacement is not examined again
        {"aaa", "aa", "b", true, "ba", 1},           // no overlapping matches
        {"abab", "ab", "abab", true, "abababab", 2}, // a replacement holding the pattern
        {"aXbXc", "X", "YY", true, "aYYbYYc", 2},
        {"aXXbXc", "XX", "", false, "abXc", 1},
        {"Abc", "abc", "-", true, "Abc", 0}, // case-sensitive
        {"ab", "abc", "x", true, "ab", 0},   // pattern longer than the text
        {"", "|", " ", true, "", 0},
        {"a|b", "", "x", true, "a|b", 0}, // an empty pattern replaces nothing
    };
    for (const ReplaceCase& c : cases) {
        AnsiString text = c.text;
        EXPECT_EQ(ReplaceAll(text, c.pattern, c.replacement, c.all), c.count) << c.text << " / " << c.pattern;
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.pattern;
    }
}

// The same steps as a reading: bars to blanks, then the chunks.
TEST(SpeakInChunks, CutsEveryCaseAsExpected)
{
    for (const ChunkCase& c : ChunkCases()) {
        AnsiString buffer = c.text;
        ReplaceAll(buffer, "|", " ", true);
        std::vector<std::string> spoken;
        SpeakInChunks(buffer, [&spoken](AnsiString chunk) { spoken.push_back(chunk); });
        EXPECT_EQ(spoken, c.chunks) << c.name;
    }
}

TEST(SpeakInChunks, BufferKeepsWhatWasNotEmptied)
{
    AnsiString shortText = "Ein kurzer Text.";
    SpeakInChunks(shortText, [](AnsiString) {});
    EXPECT_EQ(shortText, "Ein kurzer Text.");

    AnsiString longText = ShortLines(70);
    SpeakInChunks(longText, [](AnsiString) {});
    EXPECT_EQ(longText, Spoken(51, 19));
}

// A reading nested inside a chunk's speech empties the shared buffer; the outer one goes on with
// its own lines.
TEST(SpeakInChunks, NestedReadingLeavesOuterLinesAlone)
{
    AnsiString buffer = ShortLines(70);
    std::vector<std::string> spoken;
    SpeakInChunks(buffer, [&](AnsiString chunk) {
        spoken.push_back(chunk);
        if (spoken.size() == 1) {
            buffer = "Ab. Innen.";
            SpeakInChunks(buffer, [&](AnsiString inner) { spoken.push_back(inner); });
            buffer = "";
        }
    });
    EXPECT_EQ(spoken, (std::vector<std::string>{Spoken(0, 51), "Ab. Innen.", Spoken(51, 19)}));
}

} // namespace
