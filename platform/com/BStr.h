#pragma once
// BSTR: a length-prefixed UTF-16 string. A 4-byte byte count precedes the characters, a zero
// character follows them; the pointer points at the first character. A null BSTR is the empty text.
#include "base/AnsiString.h"
#include "com/Guid.h"

typedef OLECHAR* BSTR;

BSTR SysAllocString(const OLECHAR* text);              // null text: null
BSTR SysAllocStringLen(const OLECHAR* text, UINT len); // null text: len zero characters
BSTR SysAllocStringByteLen(const char* data, UINT bytes);
INT SysReAllocString(BSTR* target, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT len);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);     // characters, embedded zeros included
UINT SysStringByteLen(BSTR text); // bytes

// Conversions to and from the 8-bit text of the programs (the UTF-8 code page).
BSTR StringToOleStr(const AnsiString& text);
AnsiString OleStrToString(const OLECHAR* text); // up to the first zero character
AnsiString BSTRToString(BSTR text);             // the whole BSTR, embedded zeros included

// Allocation of memory handed between caller and callee (ProgIDFromCLSID's result, ...).
void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* block);
