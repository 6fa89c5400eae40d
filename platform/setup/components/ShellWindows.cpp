// The shell's list of the desktop's browser windows: its server module, installed as
// windows/system32/shellwindows.dll (a link to the built module), which registers its class itself.
#include "setup/Component.h"
#include "setup/SelfRegister.h"

static void InstallShellWindows(const SetupContext& context)
{
    // The accessibility library it pulls in is not made to be unloaded: the module stays.
    InstallModule(context.programFolder + "modules/shellwindows.so",
                  context.windowsFolder + "/system32/shellwindows.dll", true);
}

static const SetupComponentRegistration registration{
    {"shellwindows", "the shell's list of the desktop's browser windows, windows\\system32\\shellwindows.dll",
     310, InstallShellWindows}};
