// The two characters drawn at build time, copied into windows/msagent/chars.
#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/Component.h"
#include "setup/SetupFiles.h"

// Copies each prebuilt character file from chars/ in the program folder into
// windows/msagent/chars, and stops at the first file that is missing.
static void InstallCharacters(const SetupContext& context)
{
    // The list is fixed: a character file that is built but not named here is not installed.
    for (const char* name : {"alma.acs", "toby.acs"}) {
        const AnsiString built = context.programFolder + "chars/" + name;
        if (!FileExists(built))
            throw Exception("missing file " + built);
        InstallFile(built, context.windowsFolder + "/msagent/chars/" + name);
    }
}

static const SetupComponentRegistration registration{
    {"characters", "the characters windows\\msagent\\chars\\*.acs", 210, InstallCharacters}};
