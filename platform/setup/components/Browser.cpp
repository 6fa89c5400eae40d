// The web browser: its server module, installed as windows/browser/ieframe.dll (a link to the
// built module), which registers its class itself.
#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/Component.h"
#include "setup/SelfRegister.h"
#include "setup/SetupFiles.h"

static void InstallBrowser(const SetupContext& context)
{
    const AnsiString built = context.programFolder + "modules/ieframe.so";
    if (!FileExists(built))
        throw Exception("missing file " + built);
    const AnsiString module = context.windowsFolder + "/browser/ieframe.dll";
    InstallLink(built, module);
    // The web engine it pulls in is not made to be unloaded: the module stays.
    CallDllRegisterServer(module, true);
}

static const SetupComponentRegistration registration{
    {"browser", "the web browser on QtWebEngine, windows\\browser\\ieframe.dll", 310, InstallBrowser}};
