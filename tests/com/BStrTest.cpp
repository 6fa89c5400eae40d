/*
 * Checks the BSTR layout and functions: a four-byte byte length right before the text, a zero
 * after it, embedded zeros kept, and null treated as empty text. Further cases cover allocation by
 * byte length, reallocation from the string's own characters, UTF-8 conversion and the ownership
 * rules of BstrHolder.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "com/ComBase.h"

namespace {

TEST(BStr, KeepsLengthPrefixTerminatorAndEmbeddedZeros)
{
    const OLECHAR text[] = {u'a', 0, u'b', u'c'};
    BSTR s = SysAllocStringLen(text, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 4u);
    EXPECT_EQ(SysStringByteLen(s), 8u);
    uint32_t prefix;
    // The prefix holds bytes, not characters: 4 characters of 2 bytes give 8.
    std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
    EXPECT_EQ(prefix, 8u);
    EXPECT_EQ(s[4], 0);
    EXPECT_EQ(std::u16string(s, 4), std::u16string(text, 4));
    EXPECT_EQ(BSTRToString(s), std::string("a\0bc", 4));
    EXPECT_EQ(OleStrToString(s), "a"); // up to the first zero
    SysFreeString(s);
}

TEST(BStr, NullIsTheEmptyText)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(BSTRToString(nullptr), "");
    SysFreeString(nullptr);
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], 0);
    SysFreeString(empty);
}

TEST(BStr, ByteLengthAndReallocation)
{
    BSTR odd = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(odd), 3u);
    // Three bytes make one whole character; the length rounds down, 3 / 2 = 1.
    EXPECT_EQ(SysStringLen(odd), 1u);
    SysFreeString(odd);

    BSTR s = SysAllocString(u"Hallo Welt");
    // s + 6 points into s itself, at "Welt" in "Hallo Welt", so the new text must be taken before
    // the old one goes.
    ASSERT_TRUE(SysReAllocString(&s, s + 6)); // from its own characters
    EXPECT_EQ(std::u16string(s), u"Welt");
    // A null source gives room for 3 characters with the zero at index 3; their content is not
    // checked.
    ASSERT_TRUE(SysReAllocStringLen(&s, nullptr, 3));
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);
}

TEST(BStr, ConvertsTheUtf8CodePage)
{
    BSTR s = StringToOleStr("Grüße");
    // "Grüße" is 7 bytes of UTF-8 but 5 characters once converted.
    EXPECT_EQ(SysStringLen(s), 5u);
    EXPECT_EQ(s[2], u'ü');
    EXPECT_EQ(BSTRToString(s), "Grüße");
    SysFreeString(s);
}

TEST(BstrHolder, OwnsOneTextAndTakesNoSecondThroughAnOutParameter)
{
    // The explicit length keeps the embedded zero, so the holder reports 3.
    BstrHolder text(AnsiString("a\0b", 3));
    EXPECT_EQ(text.Length(), 3u);
    EXPECT_EQ(text.ToString(), AnsiString("a\0b", 3));

    BstrHolder moved = std::move(text);
    EXPECT_FALSE(text);
    EXPECT_EQ(moved.ToWide(), std::u16string(u"a\0b", 3));

    // A filled holder handed out as an out parameter would lose its text.
    EXPECT_THROW(static_cast<void>(&moved), Exception);
    // ReleaseAndGetAddressOf frees the held text first and hands out an empty slot.
    BSTR* slot = moved.ReleaseAndGetAddressOf();
    EXPECT_EQ(*slot, nullptr);
    *slot = SysAllocString(u"neu");
    EXPECT_EQ(moved.ToString(), "neu");

    BSTR given = moved.Detach();
    EXPECT_FALSE(moved);
    // Attach takes the pointer over as it is: back holds the very BSTR that Detach gave up.
    BstrHolder back = BstrHolder::Attach(given);
    EXPECT_EQ(back.Get(), given);
}

} // namespace
