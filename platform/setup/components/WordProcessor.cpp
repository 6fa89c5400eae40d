// The word processor "Word": its server module, installed as windows/office/winword.dll (a link to
// the built module), which registers its class and type library itself. The module runs the
// machine's LibreOffice; a build without the LibreOffice SDK has no module, and nothing is
// installed.
#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/Component.h"
#include "setup/SelfRegister.h"

#include <cstdio>

static void InstallWordProcessor(const SetupContext& context)
{
    const AnsiString built = context.programFolder + "modules/winword.so";
    if (!FileExists(built)) {
        std::printf("tonwick-setup: word: %s is not built (no LibreOffice SDK), nothing is installed\n",
                    built.c_str());
        return;
    }
    // The UNO libraries it pulls in are not made to be unloaded: the module stays.
    InstallModule(built, context.windowsFolder + "/office/winword.dll", true);
}

static const SetupComponentRegistration registration{
    {"word", "the word processor Word on LibreOffice, windows\\office\\winword.dll", 300,
     InstallWordProcessor}};
