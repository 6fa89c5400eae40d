#pragma once
// Internal: the content of one hive: its keys by path, each with its values in the order they were made.
// Key and value names compare without regard to case and keep the case they were created with.
#include "base/AnsiString.h"
#include "base/WinTypes.h"

#include <map>
#include <optional>
#include <vector>

struct RegValue {
    AnsiString Name; // "" is the key's default value
    DWORD Type = 0;
    std::string Data; // the text (no terminator) for string types, else the raw bytes
};

struct RegKey {
    AnsiString Path; // segments joined by '\', as created; "" is the hive's root
    std::vector<RegValue> Values;

    RegValue* FindValue(std::string_view name);
    const RegValue* FindValue(std::string_view name) const;
};

// True for the types whose data is text: REG_SZ, REG_EXPAND_SZ.
bool IsStringType(DWORD type);

// "\Software\\X\" -> "Software\X": separators at the ends and empty segments go.
AnsiString NormalizeKeyPath(std::string_view path);
AnsiString JoinKeyPath(std::string_view parent, std::string_view child);
// Windows' limits for a normalized path: at most 512 levels, each name at most 255 characters.
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kMaxKeyNameLength = 255;
bool IsKeyPathWithinLimits(std::string_view path);

class HiveData {
public:
    HiveData();

    // Paths are normalized ones (NormalizeKeyPath).
    RegKey* Find(std::string_view path);
    const RegKey* Find(std::string_view path) const;
    // Creates the key and its missing ancestors; *created tells whether the key itself was new.
    RegKey& Create(std::string_view path, bool* created = nullptr);
    // Removes the key with everything below it; the root only loses its values and subkeys.
    void DeleteTree(std::string_view path);
    // Names of the key's direct subkeys, ordered without regard to case.
    std::vector<AnsiString> SubKeyNames(std::string_view path) const;

    const std::map<std::string, RegKey>& Keys() const { return keys_; }

private:
    std::map<std::string, RegKey> keys_; // by lower-case path
};

// The hive file's text. Parse returns nothing and sets error (with the line number) when the text
// is not a hive file.
std::string SerializeHive(const HiveData& hive);
std::optional<HiveData> ParseHive(std::string_view text, std::string& error);

extern const char* const kHiveHeader;
