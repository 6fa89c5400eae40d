// The web browser: its server module, installed as windows/browser/ieframe.dll (a link to the
// built module), which registers its class itself.
#include "setup/Component.h"
#include "setup/SelfRegister.h"

static void InstallBrowser(const SetupContext& context)
{
    // The web engine it pulls in is not made to be unloaded: the module stays.
    InstallModule(context.programFolder + "modules/ieframe.so",
                  context.windowsFolder + "/browser/ieframe.dll", true);
}

static const SetupComponentRegistration registration{
    {"browser", "the web browser on QtWebEngine, windows\\browser\\ieframe.dll", 310, InstallBrowser}};
