/*
 * Checks the GUID helpers against one fixed identifier. It covers parsing the braced registry text
 * through both the narrow and the wide entry point, and formatting back to upper case. It also
 * covers refusing malformed texts with CO_E_CLASSSTRING, comparing and hashing by value, and
 * OleCheck turning failing HRESULTs into exceptions.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "com/ComBase.h"

namespace {

const GUID kSpeech = {0xEEE78591, 0xFE22, 0x11D0, {0x8B, 0xEF, 0x00, 0x60, 0x08, 0x18, 0x41, 0xDE}};

TEST(Guid, ParsesRegistryFormInEitherCaseAndFormatsUpperCase)
{
    for (const char* text :
         {"{EEE78591-FE22-11D0-8BEF-0060081841DE}", "{eee78591-fe22-11d0-8bef-0060081841de}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StringToGUID(text), kSpeech);
        std::u16string wide = AnsiToWide(text);
        CLSID clsid;
        EXPECT_EQ(CLSIDFromString(wide.c_str(), &clsid), S_OK);
        EXPECT_EQ(clsid, kSpeech);
    }
    EXPECT_EQ(GUIDToString(kSpeech), "{EEE78591-FE22-11D0-8BEF-0060081841DE}");
    OLECHAR buffer[39];
    // The braced form is 38 characters, so 39 units hold it with its terminating null, and the
    // returned count includes that null; with 38 units the call returns 0.
    EXPECT_EQ(StringFromGUID2(kSpeech, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{EEE78591-FE22-11D0-8BEF-0060081841DE}");
    EXPECT_EQ(StringFromGUID2(kSpeech, buffer, 38), 0);
}

TEST(Guid, RejectsMalformedTexts)
{
    const char* bad[] = {
        "",
        "EEE78591-FE22-11D0-8BEF-0060081841DE",    // no braces
        "{EEE78591-FE22-11D0-8BEF-0060081841D}",   // one digit short
        "{EEE78591-FE22-11D0-8BEF-0060081841DEF}", // one digit more
        "{EEE78591FFE22-11D0-8BEF-0060081841DE}",  // separator missing
        "{EEE7859G-FE22-11D0-8BEF-0060081841DE}",  // not hexadecimal
        "{EEE78591-FE22-11D0-8BEF-0060081841DE",   // no closing brace
        " {EEE78591-FE22-11D0-8BEF-0060081841DE}", // leading blank
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            StringToGUID(text);
            ADD_FAILURE() << "no exception";
        } catch (const EOleSysError& e) {
            EXPECT_EQ(e.ErrorCode, CO_E_CLASSSTRING);
            // The exception's message quotes the refused text.
            EXPECT_NE(e.Message.find(text), AnsiString::npos);
        }
        std::u16string wide = AnsiToWide(text);
        // Seeded with a valid value, so the check below shows that a failed parse overwrites the
        // output with GUID_NULL instead of leaving it.
        CLSID clsid = kSpeech;
        EXPECT_EQ(CLSIDFromString(wide.c_str(), &clsid), CO_E_CLASSSTRING);
        EXPECT_EQ(clsid, GUID_NULL);
    }
}

TEST(Guid, ComparesAndHashesByValue)
{
    GUID other = kSpeech;
    EXPECT_EQ(other, kSpeech);
    other.Data4[7] ^= 1;
    EXPECT_NE(other, kSpeech);
    // Exactly one of the two orderings holds, so operator< tells the two values apart as a strict
    // order.
    EXPECT_TRUE((other < kSpeech) != (kSpeech < other));
    // Three elements with one repeated leave two, so equal GUIDs hash and compare alike.
    std::unordered_set<GUID> set{kSpeech, other, kSpeech};
    EXPECT_EQ(set.size(), 2u);
}

TEST(OleCheck, RaisesWithTheFailureNamedAndPassesSuccess)
{
    // A success code other than S_OK passes through unchanged and raises nothing.
    EXPECT_EQ(OleCheck(S_FALSE), S_FALSE);
    try {
        OleCheck(REGDB_E_CLASSNOTREG);
        ADD_FAILURE() << "no exception";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode, REGDB_E_CLASSNOTREG);
        EXPECT_NE(e.Message.find("REGDB_E_CLASSNOTREG"), AnsiString::npos);
        // The message names the code both by its symbol and in hexadecimal.
        EXPECT_NE(e.Message.find("0x80040154"), AnsiString::npos);
    }
}

} // namespace
