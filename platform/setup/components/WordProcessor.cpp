// The word processor "Word": its server module, installed as windows/office/winword.dll (a link to
// the built module), which registers its class and type library itself. The module runs the
// machine's LibreOffice; a build without the LibreOffice SDK has no module, and nothing is
// installed.
#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/Component.h"
#include "setup/SetupLinks.h"

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

static void InstallWordProcessor(const SetupContext& context)
{
    const AnsiString built = context.programFolder + "modules/winword.so";
    if (!FileExists(built)) {
        std::printf("tonwick-setup: word: %s is not built (no LibreOffice SDK), nothing is installed\n",
                    built.c_str());
        return;
    }
    const AnsiString module = context.windowsFolder + "/office/winword.dll";
    InstallLink(built, module);
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw Exception("cannot load " + module + ": " + dlerror());
    using RegisterFunc = int32_t (*)();
    auto reg = reinterpret_cast<RegisterFunc>(dlsym(handle, "DllRegisterServer"));
    int32_t hr = reg ? reg() : -1;
    // The UNO libraries it pulls in are not made to be unloaded: the module stays.
    if (!reg)
        throw Exception(module + " has no DllRegisterServer");
    if (hr < 0) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        throw Exception("DllRegisterServer of " + module + " failed with " + code);
    }
}

static const SetupComponentRegistration registration{
    {"word", "the word processor Word on LibreOffice, windows\\office\\winword.dll", 300,
     InstallWordProcessor}};
