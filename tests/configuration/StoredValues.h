#pragma once
// Values of the shared configuration key as the tests of the configuration and of the settings
// program write and compare them.
#include "base/WinTypes.h"
#include "configuration/AgentValues.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

// A stored value: a number (REG_DWORD) or a text (REG_SZ).
using Stored = std::variant<DWORD, std::string>;
struct StoredValue {
    StoredValue(std::string name, Stored value) : name(std::move(name)), value(std::move(value)) {}
    StoredValue(const AgentValueEntry& entry, Stored value) : name(entry.Name), value(std::move(value)) {}
    std::string name;
    Stored value;
    bool operator==(const StoredValue&) const = default;
};
using Values = std::vector<StoredValue>;

// Creates the configuration key (as the installer does) and writes these values into it, in
// their order; a test failure when the key cannot be created.
void CreateConfiguration(const Values& values);
