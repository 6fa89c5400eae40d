// The character server module's classes, served by the module entry points.
#include "agent/AgentServer.h"
#include "agent/server/AgentServerObject.h"
#include "com/ClassFactory.h"
#include "com/ModuleEntry.h"
#include "com/TypeLib.h"
#include "registry/TRegistry.h"

namespace {

TClassFactory<AgentServerObject> Factory;

// The library serves the neutral locale (registered with the class) and English alike.
HRESULT RegisterEnglishTypeLib()
{
    const AnsiString key = "\\TypeLib\\" + GUIDToString(LIBID_AgentServerObjects) + "\\1.0";
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CLASSES_ROOT;
        if (!reg.OpenKeyReadOnly(key + "\\0\\linux64"))
            return SELFREG_E_TYPELIB;
        AnsiString path = reg.ReadString("");
        reg.CloseKey();
        if (path.empty() || !reg.OpenKey(key + "\\9\\linux64", true))
            return SELFREG_E_TYPELIB;
        reg.WriteString("", path);
    } catch (const Exception&) {
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

// Once a server has been made, its windows' classes and the engine's thread stay in the process.
bool CanUnload() { return !Factory.Locked() && !AgentServerObject::Started(); }

} // namespace

const ModuleTable& ThisModule()
{
    static const ModuleClass classes[] = {{CLSID_AgentServer, Factory, "Agent Server", "Agent.Server.2",
                                           &LIBID_AgentServerObjects, AgentServerObjectsMajorVersion,
                                           AgentServerObjectsMinorVersion}};
    static const ModuleTable table{classes, CanUnload, RegisterEnglishTypeLib};
    return table;
}
