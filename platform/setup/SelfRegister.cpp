/*
 * Loads a module with dlopen, looks up its DllRegisterServer and calls it, turning each failure
 * into an Exception that names the module. InstallModule first links the built file into place, so
 * the call runs from the installed path.
 */
#include "setup/SelfRegister.h"

#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/SetupFiles.h"

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

void CallDllRegisterServer(const AnsiString& module, bool keepLoaded)
{
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw Exception("cannot load " + module + ": " + dlerror());
    using RegisterFunc = int32_t (*)();
    auto reg = reinterpret_cast<RegisterFunc>(dlsym(handle, "DllRegisterServer"));
    // A missing export leaves hr at -1 and skips the call, so the handle is still closed before
    // the throw below.
    int32_t hr = reg ? reg() : -1;
    if (!keepLoaded)
        dlclose(handle);
    if (!reg)
        throw Exception(module + " has no DllRegisterServer");
    // Only a negative result fails. For example, -1 is printed as 0xFFFFFFFF.
    if (hr < 0) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        throw Exception("DllRegisterServer of " + module + " failed with " + code);
    }
}

void InstallModule(const AnsiString& built, const AnsiString& installed, bool keepLoaded)
{
    if (!FileExists(built))
        throw Exception("missing file " + built);
    InstallLink(built, installed);
    CallDllRegisterServer(installed, keepLoaded);
}
