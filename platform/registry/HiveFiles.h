#pragma once
// Where the hives lie and whether they can be read, for the installer, the class lookup and tests.
#include "base/AnsiString.h"
#include "base/Export.h"
#include "base/WinTypes.h"

// The file of a predefined key (HKEY_CURRENT_USER, HKEY_CLASSES_ROOT); "" for any other key.
TW_API AnsiString HiveFilePath(HKEY predefinedKey);

// Creates the hive file when it does not exist yet. ERROR_BADDB when an existing file cannot be
// parsed (it is left as it is), ERROR_ACCESS_DENIED when it cannot be written.
TW_API LONG CreateHiveFile(HKEY predefinedKey);

// Why the hive file of a predefined key cannot be read, naming the file (e.g. ".../classes.reg:
// line 3: ..."); "" when it reads or does not exist.
TW_API AnsiString HiveFileFault(HKEY predefinedKey);
