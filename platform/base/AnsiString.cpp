/*
 * Implements the helpers declared in AnsiString.h: integer formatting and parsing, ASCII case
 * mapping, trimming, searching, and the UTF-8/UTF-16 conversions. StrToInt accumulates into a
 * 64-bit value and checks the range only at the end. AnsiToWide never fails: where DecodeUtf8
 * rejects a sequence, it takes that one byte as Windows-1252 and moves on.
 */
#include "base/AnsiString.h"

#include "base/SysUtils.h"

#include <climits>

AnsiString IntToStr(int value) { return std::to_string(value); }

AnsiString IntToStr(int64_t value) { return std::to_string(value); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int StrToInt(const AnsiString& text)
{
    // fail always throws; its int return type only lets the call sites write return fail().
    auto fail = [&]() -> int { throw EConvertError("'" + text + "' ist kein gültiger Integerwert"); };
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A text with no digits after the blanks, sign or prefix fails, as "", "-" and "0x" do.
    if (i == text.size())
        return fail();
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0 || digit >= base)
            return fail();
        value = value * base + digit;
        // The 2^32 bound stops the accumulation long before int64 could overflow, yet still admits
        // -2147483648 and hex values up to 0xFFFFFFFF. For example, "4294967297" fails here at its
        // last digit.
        if (value > int64_t(UINT32_MAX) + 1)
            return fail();
    }
    if (negative)
        value = -value;
    // Hexadecimal numbers may fill all 32 bits, as a DWORD written in hex does.
    if (base == 16 && !negative && value > INT_MAX && value <= UINT32_MAX)
        return int(uint32_t(value));
    // Decimal and negative values must fit int. "$FFFFFFFF" has already returned -1 just above,
    // while "4294967295" and "-$80000001" fail here.
    if (value < INT_MIN || value > INT_MAX)
        return fail();
    return int(value);
}

AnsiString UpperCase(std::string_view text)
{
    AnsiString result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return result;
}

AnsiString LowerCase(std::string_view text)
{
    AnsiString result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return result;
}

bool SameText(std::string_view a, std::string_view b)
{
    // ASCII folding never changes the length, so differing sizes skip both copies.
    return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

AnsiString Trim(std::string_view text)
{
    size_t begin = 0, end = text.size();
    // Every byte up to 0x20 counts as blank, so tabs, newlines and NUL are removed too. The
    // unsigned cast keeps bytes from 0x80 upward.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return AnsiString(text.substr(begin, end - begin));
}

int Pos(std::string_view sub, std::string_view s)
{
    // An empty sub gives 0, the same as absent.
    if (sub.empty())
        return 0;
    size_t at = s.find(sub);
    // The index becomes 1-based: "b" in "abc" gives 2.
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1 control of the same value.
static const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when none starts there.
static size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    size_t length;
    char32_t min;
    // Lead bytes 0xC0, 0xC1 and 0xF5 upward are rejected at once. The checks below catch the
    // remaining overlong forms (through min), values above U+10FFFF, and surrogates.
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, min = 0x80, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, min = 0x800, cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, min = 0x10000, cp = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid, so its lead byte takes the
    // Windows-1252 path.
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

std::u16string AnsiToWide(std::string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t length = DecodeUtf8(text, i, cp);
        // Bytes 0x80..0x9F are looked up in kCp1252High, and any other byte keeps its value as the
        // code point (a lone 0xE9 becomes U+00E9). Each byte of a broken sequence is handled on
        // its own.
        if (length == 0) {
            unsigned char b = static_cast<unsigned char>(text[i]);
            result.push_back(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : char16_t(b));
            ++i;
            continue;
        }
        // A code point above U+FFFF becomes a surrogate pair. U+1F600 leaves 0xF600, which gives
        // 0xD83D and then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            result.push_back(char16_t(0xD800 + (cp >> 10)));
            result.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            result.push_back(char16_t(cp));
        }
        i += length;
    }
    return result;
}

AnsiString WideToAnsi(std::u16string_view text)
{
    AnsiString result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Only a high surrogate followed by a low one is combined; ++i consumes the second unit.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // One to four bytes, chosen by the code point's range. U+00E9 gives 0xC3 0xA9.
        if (cp < 0x80) {
            result.push_back(char(cp));
        } else if (cp < 0x800) {
            result.push_back(char(0xC0 | (cp >> 6)));
            result.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            result.push_back(char(0xE0 | (cp >> 12)));
            result.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            result.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            result.push_back(char(0xF0 | (cp >> 18)));
            result.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            result.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            result.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return result;
}
