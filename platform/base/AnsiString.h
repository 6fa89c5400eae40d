#pragma once
// 8-bit text of the programs. The system code page is UTF-8; wide text (UTF-16) appears only at
// the COM boundary.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Export.h"

using AnsiString = std::string;

TW_API AnsiString IntToStr(int value);
TW_API AnsiString IntToStr(int64_t value);
// Decimal, or hexadecimal with a leading '$' or "0x"; leading blanks and a sign are allowed.
// Raises EConvertError for anything else and for numbers outside the 32-bit range.
TW_API int StrToInt(const AnsiString& text);

// The value of a hexadecimal digit (either case); -1 for any other character.
TW_API int HexDigit(char c);

// Case mapping and comparison of the ASCII letters; other bytes stay as they are.
TW_API AnsiString UpperCase(std::string_view text);
TW_API AnsiString LowerCase(std::string_view text);
TW_API bool SameText(std::string_view a, std::string_view b);

// Removes blanks and control characters at both ends.
TW_API AnsiString Trim(std::string_view text);

// 1-based position of sub in s; 0 when absent.
TW_API int Pos(std::string_view sub, std::string_view s);

// UTF-8 to UTF-16. A byte that does not start a valid UTF-8 sequence is taken as Windows-1252.
TW_API std::u16string AnsiToWide(std::string_view text);
// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
TW_API AnsiString WideToAnsi(std::u16string_view text);
