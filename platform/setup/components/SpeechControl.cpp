// The speech control's class registration: the installed module registers itself, so its
// InprocServer32 names the installed file.
#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/Component.h"
#include "setup/SelfRegister.h"

#include <cstdio>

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
    CallDllRegisterServer(module, false);
}

static const SetupComponentRegistration registration{
    {"directss", "the class registration of the speech control DirectSS", 110, RegisterSpeechControl}};
