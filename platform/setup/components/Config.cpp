// The configuration key that both programs share; they never create it themselves. Its first
// value switches the character on (noAgent = 0), on a machine without the character server too:
// the reading program then says what is missing. A value already there is the user's and stays.
#include "base/SysUtils.h"
#include "registry/TRegistry.h"
#include "setup/Component.h"

static void InstallConfig(const SetupContext&)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKey("\\Software\\Kelvarion\\Agent", true))
        throw Exception("cannot create the key HKEY_CURRENT_USER\\Software\\Kelvarion\\Agent");
    if (!reg.ValueExists("noAgent"))
        reg.WriteBool("noAgent", false);
}

static const SetupComponentRegistration registration{
    {"config", "the configuration key \\Software\\Kelvarion\\Agent", kSetupOrderLast, InstallConfig}};
