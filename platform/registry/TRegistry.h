#pragma once
// The class library's registry object: one open key below RootKey at a time.
#include "base/AnsiString.h"
#include "base/Export.h"
#include "base/SysUtils.h"
#include "registry/Registry.h"

class TW_API ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TW_API TRegistry {
public:
    TRegistry();
    explicit TRegistry(DWORD access);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey = HKEY_CURRENT_USER; // set before OpenKey

    // A key beginning with '\' is taken from RootKey, any other from the open key (or RootKey).
    // Without canCreate a missing key is never created. Returns whether the key is open now.
    bool OpenKey(const AnsiString& key, bool canCreate);
    bool OpenKeyReadOnly(const AnsiString& key);
    void CloseKey();
    bool KeyExists(const AnsiString& key);
    bool ValueExists(const AnsiString& name);

    HKEY CurrentKey() const { return currentKey_; }
    AnsiString CurrentPath() const { return currentPath_; }

    // Raise ERegistryException when the value is missing or not REG_DWORD; a flag is true when
    // the number is not 0.
    bool ReadBool(const AnsiString& name);
    int ReadInteger(const AnsiString& name);
    // "" when the value is missing; raises when it is neither REG_SZ nor REG_EXPAND_SZ.
    AnsiString ReadString(const AnsiString& name);

    // Raise ERegistryException when the value cannot be written.
    void WriteBool(const AnsiString& name, bool value);                      // REG_DWORD 1 or 0
    void WriteInteger(const AnsiString& name, int value);                    // REG_DWORD
    void WriteString(const AnsiString& name, const AnsiString& value);       // REG_SZ
    void WriteExpandString(const AnsiString& name, const AnsiString& value); // REG_EXPAND_SZ

    bool DeleteValue(const AnsiString& name);
    // Deletes the key with everything below it.
    bool DeleteKey(const AnsiString& key);

private:
    struct Target {
        HKEY base;
        AnsiString sub;  // relative to base
        AnsiString path; // from RootKey
    };
    Target TargetOf(const AnsiString& key) const;
    void WriteValue(const AnsiString& name, DWORD type, const void* data, DWORD size);

    DWORD access_;
    HKEY currentKey_ = nullptr;
    AnsiString currentPath_;
};
