// The shell's list of the desktop's browser windows: its server module, installed as
// windows/system32/shellwindows.dll (a link to the built module), which registers its class itself.
#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/Component.h"
#include "setup/SelfRegister.h"
#include "setup/SetupFiles.h"

static void InstallShellWindows(const SetupContext& context)
{
    const AnsiString built = context.programFolder + "modules/shellwindows.so";
    if (!FileExists(built))
        throw Exception("missing file " + built);
    const AnsiString module = context.windowsFolder + "/system32/shellwindows.dll";
    InstallLink(built, module);
    // The accessibility library it pulls in is not made to be unloaded: the module stays.
    CallDllRegisterServer(module, true);
}

static const SetupComponentRegistration registration{
    {"shellwindows", "the shell's list of the desktop's browser windows, windows\\system32\\shellwindows.dll",
     310, InstallShellWindows}};
