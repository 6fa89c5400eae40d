#pragma once
// Globally unique identifiers: classes, interfaces and type libraries are named by them.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/AnsiString.h"
#include "base/Export.h"
#include "base/WinTypes.h"

typedef char16_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
constexpr bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
// An arbitrary but fixed order, so GUIDs can be keys of ordered containers.
TW_API bool operator<(const GUID& a, const GUID& b);

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
TW_API AnsiString GUIDToString(const GUID& guid);
// Accepts the registry form in either letter case; throws EOleSysError (CO_E_CLASSSTRING) otherwise.
TW_API GUID StringToGUID(const AnsiString& text);
// The same without exceptions; false on a malformed text.
TW_API bool TryStringToGUID(std::string_view text, GUID& out);

// Windows' string forms: S_OK, or CO_E_CLASSSTRING for a malformed text (out set to GUID_NULL).
TW_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);
TW_API HRESULT IIDFromString(LPCOLESTR text, IID* out);
// Writes the registry form with its terminator; returns the characters written including the
// terminator, or 0 when the buffer is too small.
TW_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);

template <>
struct std::hash<GUID> {
    size_t operator()(const GUID& g) const noexcept
    {
        uint64_t a = (uint64_t(g.Data1) << 32) | (uint64_t(g.Data2) << 16) | g.Data3;
        uint64_t b = 0;
        for (int i = 0; i < 8; ++i)
            b = (b << 8) | g.Data4[i];
        return std::hash<uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
