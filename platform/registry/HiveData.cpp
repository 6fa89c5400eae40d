/*
 * Keeps a hive's keys in one map indexed by their lower-cased full path. Lookup, creation and
 * removal are therefore single map operations, and a key's subtree is a contiguous run of entries
 * starting with its lower-cased path plus a backslash. The root is the entry with the empty path;
 * the constructor creates it and DeleteTree keeps it.
 */
#include "registry/HiveData.h"

#include "registry/Registry.h"

// SameText without the copies: this runs for every value of a key on each lookup.
static bool SameName(std::string_view a, std::string_view b)
{
    // Only ASCII A to Z are folded, so other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

RegValue* RegKey::FindValue(std::string_view name)
{
    for (RegValue& value : Values)
        if (SameName(value.Name, name))
            return &value;
    return nullptr;
}

const RegValue* RegKey::FindValue(std::string_view name) const
{
    return const_cast<RegKey*>(this)->FindValue(name);
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

AnsiString NormalizeKeyPath(std::string_view path)
{
    AnsiString result;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find('\\', i);
        if (end == std::string_view::npos)
            end = path.size();
        // Empty segments are skipped; for example, "\A\\B\" yields "A\B".
        if (end > i) {
            if (!result.empty())
                result += '\\';
            result.append(path.substr(i, end - i));
        }
        i = end + 1;
    }
    return result;
}

AnsiString JoinKeyPath(std::string_view parent, std::string_view child)
{
    // Normalizing the join drops the separator again when either side is empty.
    return NormalizeKeyPath(AnsiString(parent) + "\\" + AnsiString(child));
}

bool IsKeyPathWithinLimits(std::string_view path)
{
    if (path.empty())
        return true;
    size_t depth = 0;
    size_t i = 0;
    // The bound is <= so that a path ending in a backslash also counts its empty last segment.
    while (i <= path.size()) {
        size_t end = path.find('\\', i);
        if (end == std::string_view::npos)
            end = path.size();
        if (++depth > kMaxKeyDepth || end - i > kMaxKeyNameLength)
            return false;
        i = end + 1;
    }
    return true;
}

// The root entry must exist, because Create and DeleteTree reach it with at("").
HiveData::HiveData() { keys_.emplace("", RegKey{}); }

RegKey* HiveData::Find(std::string_view path)
{
    // The path must already be normalized; only its case is folded here.
    auto it = keys_.find(LowerCase(path));
    return it == keys_.end() ? nullptr : &it->second;
}

const RegKey* HiveData::Find(std::string_view path) const { return const_cast<HiveData*>(this)->Find(path); }

RegKey& HiveData::Create(std::string_view path, bool* created)
{
    if (created)
        *created = false;
    RegKey* key = &keys_.at("");
    AnsiString sofar;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find('\\', i);
        if (end == std::string_view::npos)
            end = path.size();
        AnsiString next = sofar.empty() ? AnsiString(path.substr(i, end - i))
                                        : key->Path + "\\" + AnsiString(path.substr(i, end - i));
        auto [it, inserted] = keys_.try_emplace(LowerCase(next), RegKey{next, {}});
        // Overwritten at each level, so it ends up telling only about the last segment.
        if (created)
            *created = inserted;
        key = &it->second;
        sofar = key->Path;
        i = end + 1;
    }
    return *key;
}

void HiveData::DeleteTree(std::string_view path)
{
    std::string lower = LowerCase(path);
    std::string prefix = lower.empty() ? std::string() : lower + "\\";
    // Erases every entry whose path starts with prefix. For the root the prefix is empty, so every
    // entry matches and only the root itself is skipped.
    for (auto it = keys_.lower_bound(prefix);
         it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
        if (it->first.empty()) {
            ++it;
            continue;
        }
        it = keys_.erase(it);
    }
    // The root is kept and only emptied of its values.
    if (lower.empty())
        keys_.at("").Values.clear();
    else
        keys_.erase(lower);
}

std::vector<AnsiString> HiveData::SubKeyNames(std::string_view path) const
{
    std::string lower = LowerCase(path);
    std::string prefix = lower.empty() ? std::string() : lower + "\\";
    std::vector<AnsiString> names;
    for (auto it = keys_.lower_bound(prefix);
         it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        // Skips the key itself (the root, when prefix is empty) and any entry with another
        // backslash after the prefix, which is a deeper descendant.
        if (it->first.size() == prefix.size() || it->first.find('\\', prefix.size()) != std::string::npos)
            continue;
        // Names keep their created case, and the map's lower-case order gives the case-insensitive
        // order.
        names.push_back(it->second.Path.substr(prefix.size()));
    }
    return names;
}
