#pragma once
// BSTR: a length-prefixed UTF-16 string. A 4-byte byte count precedes the characters, a zero
// character follows them; the pointer points at the first character. A null BSTR is the empty text.
#include "base/AnsiString.h"
#include "base/Export.h"
#include "com/Guid.h"

typedef OLECHAR* BSTR;

TW_API BSTR SysAllocString(const OLECHAR* text);              // null text: null
TW_API BSTR SysAllocStringLen(const OLECHAR* text, UINT len); // null text: len zero characters
TW_API BSTR SysAllocStringByteLen(const char* data, UINT bytes);
TW_API INT SysReAllocString(BSTR* target, const OLECHAR* text);
TW_API INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT len);
TW_API void SysFreeString(BSTR text);
TW_API UINT SysStringLen(BSTR text);     // characters, embedded zeros included
TW_API UINT SysStringByteLen(BSTR text); // bytes

// Conversions to and from the 8-bit text of the programs (the UTF-8 code page).
TW_API BSTR StringToOleStr(const AnsiString& text);
TW_API AnsiString OleStrToString(const OLECHAR* text); // up to the first zero character
TW_API AnsiString BSTRToString(BSTR text);             // the whole BSTR, embedded zeros included

// Allocation of memory handed between caller and callee (ProgIDFromCLSID's result, ...).
TW_API void* CoTaskMemAlloc(size_t size);
TW_API void CoTaskMemFree(void* block);
