// The speech control's class registration: the installed module registers itself, so its
// InprocServer32 names the installed file.
#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/Component.h"

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

static void RegisterSpeechControl(const SetupContext& context)
{
    if (!context.Installs("sapi")) {
        std::printf(
            "tonwick-setup: directss: the speech run time (sapi) is left out, nothing is registered\n");
        return;
    }
    AnsiString module = context.windowsFolder + "/speech/xvoice.dll";
    if (!FileExists(module))
        throw Exception("missing file " + module);
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw Exception("cannot load " + module + ": " + dlerror());
    using RegisterFunc = int32_t (*)();
    auto reg = reinterpret_cast<RegisterFunc>(dlsym(handle, "DllRegisterServer"));
    int32_t hr = reg ? reg() : -1;
    dlclose(handle);
    if (!reg)
        throw Exception(module + " has no DllRegisterServer");
    if (hr < 0) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        throw Exception("DllRegisterServer of " + module + " failed with " + code);
    }
}

static const SetupComponentRegistration registration{
    {"directss", "the class registration of the speech control DirectSS", 110, RegisterSpeechControl}};
