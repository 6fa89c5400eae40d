/*
 * Writes a test's values into the configuration key under the current user, each with the registry
 * type its variant holds.
 */
#include "StoredValues.h"

#include "registry/Registry.h"

#include <gtest/gtest.h>

void CreateConfiguration(const Values& values)
{
    HKEY key = nullptr;
    // ASSERT_EQ returns from this function on failure, so no value is written then.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, AgentValues::KeyPath, &key, nullptr), ERROR_SUCCESS);
    for (const auto& [name, value] : values) {
        if (const DWORD* number = std::get_if<DWORD>(&value)) {
            RegSetValueExA(key, name.c_str(), REG_DWORD, reinterpret_cast<const BYTE*>(number),
                           sizeof(DWORD));
        } else {
            const std::string& text = std::get<std::string>(value);
            // The size counts the terminating null, so "abc" is stored as 4 bytes.
            RegSetValueExA(key, name.c_str(), REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
        }
    }
    RegCloseKey(key);
}
