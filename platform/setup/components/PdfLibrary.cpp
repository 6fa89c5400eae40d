// The PDF-to-text library, installed as windows/system/P2TDLL.dll where the programs' library
// search finds it. It is a link to the built module, so the machine follows rebuilds.
#include "setup/Component.h"
#include "setup/SetupFiles.h"

static void InstallPdfLibrary(const SetupContext& context)
{
    InstallLink(context.programFolder + "modules/P2TDLL.so", context.windowsFolder + "/system/P2TDLL.dll");
}

static const SetupComponentRegistration registration{
    {"p2tdll", "the PDF-to-text library windows\\system\\P2TDLL.dll", 200, InstallPdfLibrary}};
