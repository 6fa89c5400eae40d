/*
 * Small wrappers over the registry API, each opening a key under HKEY_CLASSES_ROOT and closing it
 * before returning. The callers here only get true/false or a list; the registry error codes are
 * not passed on.
 */
#include "com/ClassesKeys.h"

#include <vector>

#include "registry/Registry.h"

bool ReadClassesString(const AnsiString& key, const char* name, AnsiString& value)
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    // A first query with no buffer returns only the type and the size in bytes; values of any
    // other type are reported as missing.
    LONG rc = RegQueryValueExA(h, name, &type, nullptr, &size);
    bool ok = false;
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // One zero byte beyond the reported size, so the text ends in a terminator even when the
        // stored value has none.
        std::vector<BYTE> data(size + 1, 0);
        rc = RegQueryValueExA(h, name, &type, data.data(), &size);
        if (rc == ERROR_SUCCESS) {
            value.assign(reinterpret_cast<const char*>(data.data()), size);
            // The size counts the stored terminator, for example 4 bytes for "abc", so trailing
            // NULs are stripped from the text.
            while (!value.empty() && value.back() == '\0')
                value.pop_back();
            ok = true;
        }
    }
    RegCloseKey(h);
    return ok;
}

bool WriteClassesString(const AnsiString& key, const char* name, const AnsiString& value)
{
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), &h, nullptr) != ERROR_SUCCESS)
        return false;
    // The length passed includes the terminating NUL.
    LONG rc = RegSetValueExA(h, name, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             DWORD(value.size() + 1));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool ClassesKeyExists(const AnsiString& key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

bool DeleteClassesTree(const AnsiString& key)
{
    LONG rc = RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

std::vector<AnsiString> ClassesSubkeys(const AnsiString& key)
{
    std::vector<AnsiString> names;
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD size = sizeof name;
        // The first index the call does not answer ends the list, which also happens for a name
        // that does not fit the 256-byte buffer.
        if (RegEnumKeyExA(h, i, name, &size) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    RegCloseKey(h);
    return names;
}
