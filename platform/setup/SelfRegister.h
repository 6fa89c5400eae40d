#pragma once
// Calling an installed module's own registration, as regsvr32 does.
#include "base/AnsiString.h"

// Loads module and calls its DllRegisterServer. Raises Exception naming the module when it cannot
// be loaded, has no such export or the call fails. keepLoaded: the module is never unloaded again
// (for modules whose libraries are not made to be unloaded).
void CallDllRegisterServer(const AnsiString& module, bool keepLoaded);

// Installs a built server module: checks that `built` exists, makes `installed` a link to it and
// calls the installed module's DllRegisterServer, so its registration names the installed file.
// Raises Exception naming what failed.
void InstallModule(const AnsiString& built, const AnsiString& installed, bool keepLoaded);
