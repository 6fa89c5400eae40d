// The character server: its module, installed as windows/msagent/AgentSvr.exe (a link to the built
// module, the file the programs look for), which registers its class and type library itself.
#include "setup/Component.h"
#include "setup/SelfRegister.h"

static void InstallAgentServer(const SetupContext& context)
{
    // The module's windows and the speech engine's thread are not made to be unloaded.
    InstallModule(context.programFolder + "agentsvr.so", context.windowsFolder + "/msagent/AgentSvr.exe",
                  true);
}

static const SetupComponentRegistration registration{
    {"agent", "the character server windows\\msagent\\AgentSvr.exe", 200, InstallAgentServer}};
