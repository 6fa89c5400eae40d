/*
 * Keeps at most one open key and its full path. Relative key names resolve against that key, and
 * absolute ones (leading backslash) against RootKey. Value reads and writes act on the open key.
 * ReadInteger and the writes throw ERegistryException on failure, ReadString returns "" for an
 * unreadable value, and the Exists and Delete calls answer with a bool. The destructor closes the
 * key.
 */
#include "registry/TRegistry.h"

#include "registry/HiveData.h"

#include <vector>

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(DWORD access) : access_(access) {}

TRegistry::~TRegistry() { CloseKey(); }

TRegistry::Target TRegistry::TargetOf(const AnsiString& key) const
{
    bool absolute = !key.empty() && key[0] == '\\';
    if (absolute || !currentKey_)
        return {RootKey, NormalizeKeyPath(key), NormalizeKeyPath(key)};
    return {currentKey_, NormalizeKeyPath(key), JoinKeyPath(currentPath_, key)};
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate)
{
    Target target = TargetOf(key);
    HKEY opened = nullptr;
    // RegCreateKeyExA always returns a full-access handle, so access_ only limits keys opened
    // without canCreate.
    LONG rc = canCreate ? RegCreateKeyExA(target.base, target.sub.c_str(), &opened, nullptr)
                        : RegOpenKeyExA(target.base, target.sub.c_str(), 0, access_, &opened);
    if (rc != ERROR_SUCCESS)
        return false;
    // The old key is closed only after the new one opened, so a failed OpenKey keeps the previous
    // key current.
    CloseKey();
    currentKey_ = opened;
    currentPath_ = target.path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& key)
{
    Target target = TargetOf(key);
    HKEY opened = nullptr;
    if (RegOpenKeyExA(target.base, target.sub.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    CloseKey();
    currentKey_ = opened;
    currentPath_ = target.path;
    // Later OpenKey calls also open with KEY_READ.
    access_ = KEY_READ;
    return true;
}

void TRegistry::CloseKey()
{
    if (currentKey_)
        RegCloseKey(currentKey_);
    currentKey_ = nullptr;
    currentPath_.clear();
}

bool TRegistry::KeyExists(const AnsiString& key)
{
    Target target = TargetOf(key);
    HKEY opened = nullptr;
    if (RegOpenKeyExA(target.base, target.sub.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

bool TRegistry::ValueExists(const AnsiString& name)
{
    // With type, data and size all null, the query only tells whether the value is there.
    return RegQueryValueExA(currentKey_, name.c_str(), nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

int TRegistry::ReadInteger(const AnsiString& name)
{
    DWORD type = REG_NONE, size = 0;
    if (RegQueryValueExA(currentKey_, name.c_str(), &type, nullptr, &size) != ERROR_SUCCESS)
        throw ERegistryException("Fehler beim Lesen des Wertes '" + name + "'");
    // The size check stops a DWORD-typed value that is not exactly four bytes from being read into
    // a DWORD.
    if (type != REG_DWORD || size != sizeof(DWORD))
        throw ERegistryException("Ungültiger Datentyp für '" + name + "'");
    DWORD value = 0;
    size = sizeof value;
    // The type is checked again because another process may have replaced the value between the
    // two queries; size was reset to the buffer's size.
    if (RegQueryValueExA(currentKey_, name.c_str(), &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        throw ERegistryException("Fehler beim Lesen des Wertes '" + name + "'");
    return int(value);
}

bool TRegistry::ReadBool(const AnsiString& name) { return ReadInteger(name) != 0; }

AnsiString TRegistry::ReadString(const AnsiString& name)
{
    DWORD type = REG_NONE, size = 0;
    // A value that cannot be read gives "" rather than an exception, unlike ReadInteger; a wrong
    // type still throws.
    if (RegQueryValueExA(currentKey_, name.c_str(), &type, nullptr, &size) != ERROR_SUCCESS)
        return AnsiString();
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException("Ungültiger Datentyp für '" + name + "'");
    // Another process may change the value in between; ask again while it grows.
    std::vector<BYTE> buffer(size);
    LONG rc;
    // On ERROR_MORE_DATA, size holds the new need, so the buffer grows to it and the query
    // repeats.
    while ((rc = RegQueryValueExA(currentKey_, name.c_str(), &type, buffer.data(), &size)) == ERROR_MORE_DATA)
        buffer.resize(size);
    if (rc != ERROR_SUCCESS)
        return AnsiString();
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException("Ungültiger Datentyp für '" + name + "'");
    AnsiString text(reinterpret_cast<const char*>(buffer.data()), size);
    // size counts the terminator; the text is cut at the first NUL.
    return text.substr(0, text.find('\0'));
}

void TRegistry::WriteValue(const AnsiString& name, DWORD type, const void* data, DWORD size)
{
    if (RegSetValueExA(currentKey_, name.c_str(), type, static_cast<const BYTE*>(data), size) !=
        ERROR_SUCCESS)
        throw ERegistryException("Fehler beim Schreiben des Wertes '" + name + "'");
}

void TRegistry::WriteBool(const AnsiString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteInteger(const AnsiString& name, int value)
{
    DWORD number = DWORD(value);
    WriteValue(name, REG_DWORD, &number, sizeof number);
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value)
{
    // The terminator is sent along, and RegSetValueExA cuts the text at it.
    WriteValue(name, REG_SZ, value.c_str(), DWORD(value.size() + 1));
}

void TRegistry::WriteExpandString(const AnsiString& name, const AnsiString& value)
{
    WriteValue(name, REG_EXPAND_SZ, value.c_str(), DWORD(value.size() + 1));
}

bool TRegistry::DeleteValue(const AnsiString& name)
{
    return RegDeleteValueA(currentKey_, name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const AnsiString& key)
{
    Target target = TargetOf(key);
    // An empty sub-path is refused, so DeleteKey never passes RegDeleteTreeA an empty subKey,
    // which would act on the base key itself.
    if (target.sub.empty())
        return false;
    return RegDeleteTreeA(target.base, target.sub.c_str()) == ERROR_SUCCESS;
}
