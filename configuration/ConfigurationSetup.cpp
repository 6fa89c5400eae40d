// The installer's component "config": the configuration key that both programs share; they never
// create it themselves. noAgent gets its installed value when it is missing; a value already
// there is the user's and stays.
#include "configuration/AgentValues.h"

#include "base/SysUtils.h"
#include "registry/TRegistry.h"
#include "setup/Component.h"

static void InstallConfiguration(const SetupContext&)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKey(AgentValues::KeyPath, true))
        throw Exception(AnsiString("cannot create the key HKEY_CURRENT_USER") + AgentValues::KeyPath);
    const FlagValue& noAgent = AgentValues::NoAgent;
    if (!reg.ValueExists(noAgent.Name))
        reg.WriteBool(noAgent.Name, *noAgent.Installed);
}

static const SetupComponentRegistration registration{
    {"config", AnsiString("the configuration key ") + AgentValues::KeyPath, kSetupOrderLast,
     InstallConfiguration}};
