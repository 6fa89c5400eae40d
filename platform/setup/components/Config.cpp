// The configuration key that both programs share; they never create it themselves. Without the
// character server the programs speak through the speech control (noAgent = 1).
#include "base/SysUtils.h"
#include "registry/TRegistry.h"
#include "setup/Component.h"

static void InstallConfig(const SetupContext& context)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKey("\\Software\\Kelvarion\\Agent", true))
        throw Exception("cannot create the key HKEY_CURRENT_USER\\Software\\Kelvarion\\Agent");
    reg.WriteBool("noAgent", !context.Installs("agent"));
}

static const SetupComponentRegistration registration{
    {"config", "the configuration key \\Software\\Kelvarion\\Agent", kSetupOrderLast, InstallConfig}};
