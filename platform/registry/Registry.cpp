// The Win32 registry functions on the hive stores.
#include "registry/Registry.h"

#include "base/Environment.h"
#include "registry/HiveFiles.h"
#include "registry/HiveStore.h"

#include <cstring>
#include <mutex>
#include <set>

// An opened key: its hive, its path there and the access it was opened with.
struct HKEY__ {
    // Root is always one of the predefined keys; Path is the stored spelling of the key, "" for
    // the hive's root.
    HKEY Root;
    AnsiString Path;
    DWORD Access;
};

namespace {

// Guards Handles(); every lookup, insert and erase of a handle takes it.
std::mutex handlesMutex;
std::set<HKEY>& Handles()
{
    // Never destroyed, so the set stays usable from static destructors.
    static auto* handles = new std::set<HKEY>;
    return *handles;
}

bool IsPredefined(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT; }

// What a handle stands for; false for an unknown handle.
bool Resolve(HKEY key, HKEY__& out)
{
    // Predefined keys are not in the set. They stand for their hive's root with full access and
    // need no opening or closing.
    if (IsPredefined(key)) {
        out = HKEY__{key, AnsiString(), KEY_ALL_ACCESS};
        return true;
    }
    std::lock_guard lock(handlesMutex);
    if (!Handles().count(key))
        return false;
    // Copied while the lock is held. RegCloseKey erases the handle under the same lock before
    // deleting it, so this copy never reads a freed handle.
    out = *key;
    return true;
}

HKEY NewHandle(HKEY root, AnsiString path, DWORD access)
{
    HKEY handle = new HKEY__{root, std::move(path), access};
    std::lock_guard lock(handlesMutex);
    Handles().insert(handle);
    return handle;
}

HiveStore& StoreOf(HKEY root) { return HiveStore::For(HiveFilePath(root)); }

AnsiString Text(const char* s) { return s ? AnsiString(s) : AnsiString(); }

// A key that a handle names but that is gone (deleted by someone, or its hive unreadable).
LONG MissingKey(const HKEY__& key) { return key.Path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED; }

// What a handle stands for, when it was opened with the access a call needs.
LONG ResolveFor(HKEY key, DWORD access, HKEY__& out)
{
    if (!Resolve(key, out))
        return ERROR_INVALID_HANDLE;
    // Any one shared bit suffices. KEY_READ (0x20019) passes for KEY_QUERY_VALUE (0x0001) but
    // gives ERROR_ACCESS_DENIED for KEY_SET_VALUE (0x0002).
    return (out.Access & access) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Reads the handle's key: read(hive, key) gives the result, unless the key is gone.
template <class F>
LONG ReadKey(const HKEY__& k, F read)
{
    // An unparseable hive (null) gives ERROR_FILE_NOT_FOUND for every handle. read only runs on a
    // key found in the content just refreshed.
    LONG rc = ERROR_FILE_NOT_FOUND;
    StoreOf(k.Root).Read([&](const HiveData* hive) {
        const RegKey* found = hive ? hive->Find(k.Path) : nullptr;
        rc = found ? read(*hive, *found) : hive ? MissingKey(k) : ERROR_FILE_NOT_FOUND;
    });
    return rc;
}

// Changes the handle's key: change(hive, key, changed) gives the result, unless the key is gone.
template <class F>
LONG ModifyKey(const HKEY__& k, F change)
{
    // The key is looked up again in the content re-read under the file lock, so a key another
    // process deleted gives MissingKey and no write.
    return StoreOf(k.Root).Modify([&](HiveData& hive, bool& changed) -> LONG {
        RegKey* found = hive.Find(k.Path);
        return found ? change(hive, *found, changed) : MissingKey(k);
    });
}

} // namespace

AnsiString HiveFilePath(HKEY predefinedKey)
{
    if (predefinedKey == HKEY_CURRENT_USER)
        return TonwickRoot() + "/registry/user.reg";
    if (predefinedKey == HKEY_CLASSES_ROOT)
        return TonwickRoot() + "/registry/classes.reg";
    return AnsiString();
}

LONG CreateHiveFile(HKEY predefinedKey)
{
    if (!IsPredefined(predefinedKey))
        return ERROR_INVALID_HANDLE;
    return StoreOf(predefinedKey).EnsureExists();
}

AnsiString HiveFileFault(HKEY predefinedKey)
{
    if (!IsPredefined(predefinedKey))
        return AnsiString();
    return StoreOf(predefinedKey).Fault();
}

// Options are ignored and the base handle's access is not checked; the new handle carries the
// access asked for.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, DWORD access, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    HKEY__ base;
    if (!Resolve(key, base))
        return ERROR_INVALID_HANDLE;
    AnsiString path = JoinKeyPath(base.Path, Text(subKey));
    AnsiString found;
    LONG rc = ERROR_FILE_NOT_FOUND;
    StoreOf(base.Root).Read([&](const HiveData* hive) {
        const RegKey* k = hive ? hive->Find(path) : nullptr;
        // Both the subkey and, unless it is a hive's root, the base key must exist in the
        // refreshed content.
        if (k && (hive->Find(base.Path) || base.Path.empty())) {
            // The handle keeps the stored spelling of the key, not the one asked for.
            found = k->Path;
            rc = ERROR_SUCCESS;
        }
    });
    if (rc == ERROR_SUCCESS)
        *result = NewHandle(base.Root, found, access);
    return rc;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, HKEY* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    HKEY__ base;
    if (!Resolve(key, base))
        return ERROR_INVALID_HANDLE;
    AnsiString path = JoinKeyPath(base.Path, Text(subKey));
    // Checked before any lock or file work is done.
    if (!IsKeyPathWithinLimits(path))
        return ERROR_INVALID_PARAMETER;
    AnsiString found;
    bool created = false;
    LONG rc = StoreOf(base.Root).Modify([&](HiveData& hive, bool& changed) -> LONG {
        if (!hive.Find(base.Path))
            return MissingKey(base);
        const RegKey* existing = hive.Find(path);
        // Creating a key needs KEY_CREATE_SUB_KEY on the base; opening an existing key this way
        // does not.
        if (!existing && !(base.Access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        found = hive.Create(path, &created).Path;
        // An existing key changes nothing, so the file is not rewritten.
        changed = created;
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS)
        return rc;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(base.Root, found, KEY_ALL_ACCESS);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (LONG rc = ResolveFor(key, KEY_QUERY_VALUE, k); rc != ERROR_SUCCESS)
        return rc;
    return ReadKey(k, [&](const HiveData&, const RegKey& found) -> LONG {
        const RegValue* value = found.FindValue(Text(name));
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        std::string bytes = value->Data;
        // Texts are stored without a terminator and handed out with one: "abc" reports a size of
        // 4.
        if (IsStringType(value->Type))
            bytes.push_back('\0');
        if (type)
            *type = value->Type;
        LONG rc = ERROR_SUCCESS;
        // On ERROR_MORE_DATA nothing is copied, but *size is still set to what is needed. With
        // data null only the type and size are filled.
        if (data && *size < bytes.size())
            rc = ERROR_MORE_DATA;
        else if (data)
            std::memcpy(data, bytes.data(), bytes.size());
        if (size)
            *size = DWORD(bytes.size());
        return rc;
    });
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size > 0)
        return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (LONG rc = ResolveFor(key, KEY_SET_VALUE, k); rc != ERROR_SUCCESS)
        return rc;
    // For text types the data is cut at the first NUL: "ab\0" of size 3 stores "ab", and a text
    // passed without a terminator is kept whole.
    std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
    if (IsStringType(type))
        bytes = bytes.substr(0, bytes.find('\0'));
    return ModifyKey(k, [&](HiveData&, RegKey& found, bool& changed) -> LONG {
        RegValue* value = found.FindValue(Text(name));
        if (!value) {
            found.Values.push_back(RegValue{Text(name), type, bytes});
            changed = true;
        } else if (value->Type != type || value->Data != bytes) {
            value->Type = type;
            value->Data = bytes;
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY key, const char* name)
{
    HKEY__ k;
    if (LONG rc = ResolveFor(key, KEY_SET_VALUE, k); rc != ERROR_SUCCESS)
        return rc;
    return ModifyKey(k, [&](HiveData&, RegKey& found, bool& changed) -> LONG {
        RegValue* value = found.FindValue(Text(name));
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        // FindValue returns a pointer into Values, so the difference is the value's index.
        found.Values.erase(found.Values.begin() + (value - found.Values.data()));
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteTreeA(HKEY key, const char* subKey)
{
    HKEY__ k;
    // Needs KEY_SET_VALUE on the handle. The handle's own key must still exist (ModifyKey) before
    // subKey is looked at.
    if (LONG rc = ResolveFor(key, KEY_SET_VALUE, k); rc != ERROR_SUCCESS)
        return rc;
    AnsiString path = JoinKeyPath(k.Path, Text(subKey));
    return ModifyKey(k, [&](HiveData& hive, RegKey&, bool& changed) -> LONG {
        if (!hive.Find(path))
            return ERROR_FILE_NOT_FOUND;
        hive.DeleteTree(path);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* size)
{
    if (!name || !size)
        return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (LONG rc = ResolveFor(key, KEY_ENUMERATE_SUB_KEYS, k); rc != ERROR_SUCCESS)
        return rc;
    return ReadKey(k, [&](const HiveData& hive, const RegKey&) -> LONG {
        // The names are read afresh on each call, so an index walk over a key that another process
        // changes may skip or repeat names.
        std::vector<AnsiString> names = hive.SubKeyNames(k.Path);
        if (index >= names.size())
            return ERROR_NO_MORE_ITEMS;
        const AnsiString& found = names[index];
        // size must leave room for the terminator. "Agent" needs at least 6; with 5 the result is
        // ERROR_MORE_DATA and *size is not changed.
        if (*size <= found.size())
            return ERROR_MORE_DATA;
        std::memcpy(name, found.c_str(), found.size() + 1);
        *size = DWORD(found.size());
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key)
{
    // Predefined keys were never allocated, so closing them does nothing.
    if (IsPredefined(key))
        return ERROR_SUCCESS;
    {
        std::lock_guard lock(handlesMutex);
        // A handle not in the set, such as one already closed, is rejected before delete, so a
        // second close cannot free it twice.
        if (!Handles().erase(key))
            return ERROR_INVALID_HANDLE;
    }
    delete key;
    return ERROR_SUCCESS;
}
