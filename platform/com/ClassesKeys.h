#pragma once
// Internal: reading and writing text values under HKEY_CLASSES_ROOT.
#include <vector>

#include "base/AnsiString.h"

// The REG_SZ or REG_EXPAND_SZ value (name "" = the key's default value); false when missing.
bool ReadClassesString(const AnsiString& key, const char* name, AnsiString& value);
// Creates the key as needed and writes a REG_SZ value; false when that fails.
bool WriteClassesString(const AnsiString& key, const char* name, const AnsiString& value);
bool ClassesKeyExists(const AnsiString& key);
// Deletes the key with everything below it; true also when it was not there.
bool DeleteClassesTree(const AnsiString& key);
// The names of the key's subkeys.
std::vector<AnsiString> ClassesSubkeys(const AnsiString& key);
