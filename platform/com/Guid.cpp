/*
 * Compares, prints and parses GUIDs in their 38-character braced registry form, for both narrow
 * and OLECHAR text. TryStringToGUID is the one parser: StringToGUID turns its failure into an
 * exception, and CLSIDFromString and IIDFromString reach it through an ASCII-only narrowing step.
 * StringFromGUID2 copies the output of GUIDToString into a caller's buffer.
 */
#include "com/Guid.h"

#include <cstdio>
#include <tuple>

#include "com/OleError.h"

// Fields are compared in declaration order, then the eight Data4 bytes. Equal GUIDs give false,
// which keeps the order strict.
bool operator<(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1)
        return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2)
        return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3)
        return a.Data3 < b.Data3;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return a.Data4[i] < b.Data4[i];
    return false;
}

AnsiString GUIDToString(const GUID& g)
{
    // 38 characters plus the terminator.
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return buf;
}

namespace {

// Reads `digits` hexadecimal digits at text[pos].
bool ReadHex(std::string_view text, size_t pos, int digits, uint64_t& value)
{
    // Callers ensure pos + digits lies within text. A digit value below zero ends the read with
    // false.
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexDigit(text[pos + i]);
        if (d < 0)
            return false;
        value = value * 16 + d;
    }
    return true;
}

} // namespace

bool TryStringToGUID(std::string_view t, GUID& out)
{
    out = GUID_NULL;
    // The layout is: '{' at 0, then 8 digits at 1–8, '-' at 9, 4 at 10–13, '-' at 14, 4 at 15–18,
    // '-' at 19, 4 at 20–23, '-' at 24, 12 at 25–36, and '}' at 37.
    if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' ||
        t[24] != '-')
        return false;
    uint64_t v;
    GUID g{};
    if (!ReadHex(t, 1, 8, v))
        return false;
    g.Data1 = uint32_t(v);
    if (!ReadHex(t, 10, 4, v))
        return false;
    g.Data2 = uint16_t(v);
    if (!ReadHex(t, 15, 4, v))
        return false;
    g.Data3 = uint16_t(v);
    // Data4 starts with the two bytes before the fourth dash and ends with the six bytes after it,
    // which is why 25 follows 22.
    const size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(t, bytePos[i], 2, v))
            return false;
        g.Data4[i] = uint8_t(v);
    }
    // out is written only on success, so a failed parse leaves GUID_NULL from the first line.
    out = g;
    return true;
}

GUID StringToGUID(const AnsiString& text)
{
    GUID g;
    if (!TryStringToGUID(text, g))
        throw EOleSysError("Ungültige GUID \"" + text + "\": " + SysErrorMessage(CO_E_CLASSSTRING),
                           CO_E_CLASSSTRING);
    return g;
}

namespace {

bool WideToGuid(LPCOLESTR text, GUID& out)
{
    out = GUID_NULL;
    if (!text)
        return false;
    std::string narrow;
    // Stops at any non-ASCII character and after 39 collected characters, so a long text is
    // rejected without being copied whole.
    for (const OLECHAR* p = text; *p; ++p) {
        if (*p > 0x7F || narrow.size() > 38)
            return false;
        narrow += char(*p);
    }
    return TryStringToGUID(narrow, out);
}

} // namespace

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out)
{
    if (!out)
        return E_INVALIDARG;
    return WideToGuid(text, *out) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* out)
{
    if (!out)
        return E_INVALIDARG;
    return WideToGuid(text, *out) ? S_OK : E_INVALIDARG;
}

// Needs room for 38 characters and the terminator. The return value 39 counts that terminator.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size)
{
    if (!buffer || size < 39)
        return 0;
    AnsiString s = GUIDToString(guid);
    for (int i = 0; i < 38; ++i)
        buffer[i] = OLECHAR(s[i]);
    buffer[38] = 0;
    return 39;
}
