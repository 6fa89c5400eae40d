#pragma once
// The registry functions of the Windows programming interface. HKEY_CURRENT_USER and
// HKEY_CLASSES_ROOT live in the hive files $TONWICK_ROOT/registry/user.reg and classes.reg.
// Key paths may begin with a backslash; names compare without regard to case.
#include "base/Export.h"
#include "base/WinTypes.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(uintptr_t(0x80000000)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(uintptr_t(0x80000001)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_INVALID_DATA 13
#define ERROR_INVALID_PARAMETER 87
#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259
#define ERROR_BADDB 1009
#define ERROR_KEY_DELETED 1018

TW_API LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD access, HKEY* result);
// Opens the key, creating it and its missing ancestors; the handle has full access.
TW_API LONG RegCreateKeyExA(HKEY key, const char* subKey, HKEY* result, DWORD* disposition);
// name null or "" is the default value. data null asks for type and size only. Texts come with
// their terminator. A too small buffer gives ERROR_MORE_DATA and the size needed.
TW_API LONG RegQueryValueExA(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size);
TW_API LONG RegSetValueExA(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size);
TW_API LONG RegDeleteValueA(HKEY key, const char* name);
// Deletes the subkey with everything below it; subKey null or "" empties the key itself.
TW_API LONG RegDeleteTreeA(HKEY key, const char* subKey);
// size: the buffer's size in characters; on success the name's length without terminator.
TW_API LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* size);
TW_API LONG RegCloseKey(HKEY key);
