/*
 * Tests the byte-string helpers: the number forms StrToInt takes, case changes, Trim and Pos
 * working on single bytes, and the conversion between byte strings and UTF-16, with Windows-1252
 * used wherever the bytes are not valid UTF-8.
 */
#include "base/AnsiString.h"
#include "base/SysUtils.h"

#include <gtest/gtest.h>

TEST(AnsiString, StrToIntAcceptsDecimalAndHexAndRejectsTheRest)
{
    struct Case {
        const char* text;
        int value;
    };
    // $ and 0x both mean hex. $FFFFFFFF fills all 32 bits and comes back as -1, while decimal
    // 2147483648 is one past the range and throws.
    for (const Case& c :
         {Case{"42", 42}, Case{"  -7", -7}, Case{"+3", 3}, Case{"$1F", 31}, Case{"0x10", 16},
          Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1}, Case{"$FFFFFFFF", -1}})
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    for (const char* bad : {"", " ", "abc", "12x", "4 2", "2147483648", "-", "$"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
}

TEST(AnsiString, CaseTrimAndPosWorkOnBytes)
{
    // Only ASCII letters change; the UTF-8 bytes of Ä are not letters byte by byte, so they pass
    // through.
    EXPECT_EQ(UpperCase("abc-Ä"), "ABC-Ä");
    EXPECT_EQ(LowerCase("ABC-Ä"), "abc-Ä");
    EXPECT_TRUE(SameText("Software\\Kelvarion", "SOFTWARE\\kelvarion"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_EQ(Trim(" \t\r\nText \n"), "Text");
    EXPECT_EQ(Trim("   "), "");
    // Pos counts from 1, so the first b gives 2; 0 means not found, and an empty needle also gives
    // 0.
    EXPECT_EQ(Pos("b", "abcb"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
}

TEST(AnsiString, AnsiToWideDecodesUtf8AndFallsBackToWindows1252)
{
    struct Case {
        std::string ansi;
        std::u16string wide;
    };
    // Bytes that do not form valid UTF-8 (cut off, overlong or an encoded surrogate) come out as
    // Windows-1252. So a stray 0x80 becomes the euro sign, and unassigned bytes such as 0x81 keep
    // their own value.
    const Case cases[] = {
        {"Grüße", u"Grüße"},
        {"\xE2\x82\xAC", u"\u20AC"}, // UTF-8 euro sign
        {"\x80", u"\u20AC"},         // Windows-1252 euro sign
        {"Gr\xFC\xDF"
         "e",
         u"Grüße"},                              // Windows-1252 text
        {"a\xC3", u"a\u00C3"},                   // cut-off sequence
        {"\xC0\xAF", u"\u00C0\u00AF"},           // overlong form
        {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"}, // encoded surrogate
        {"\x81\x9D", u"\u0081\u009D"},           // unassigned Windows-1252 bytes
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiToWide(c.ansi), c.wide) << c.ansi;
}

TEST(AnsiString, WideToAnsiEncodesUtf8)
{
    EXPECT_EQ(WideToAnsi(u"Grüße \u20AC \U0001F600"), "Grüße \xE2\x82\xAC \xF0\x9F\x98\x80");
    // A lone high surrogate becomes the three UTF-8 bytes of U+FFFD, and the text after it carries
    // on.
    EXPECT_EQ(WideToAnsi(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(WideToAnsi(AnsiToWide("Straße")), "Straße");
}
