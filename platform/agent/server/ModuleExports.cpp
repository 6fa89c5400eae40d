// The exports of the in-process character server module: its class object and its registration.
#include "agent/AgentServer.h"
#include "agent/server/AgentServerObject.h"
#include "com/ClassFactory.h"
#include "com/ServerRegistration.h"
#include "com/TypeLib.h"
#include "registry/TRegistry.h"

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TClassFactory<AgentServerObject> Factory;

} // namespace

TW_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_AgentServer)
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory.QueryInterface(riid, object);
}

TW_EXPORT HRESULT DllCanUnloadNow()
{
    // Once a server has been made, its windows' classes and the engine's thread stay in the process.
    return !Factory.Locked() && !AgentServerObject::Started() ? S_OK : S_FALSE;
}

TW_EXPORT HRESULT DllRegisterServer()
{
    HRESULT hr = RegisterModuleServer(reinterpret_cast<const void*>(&DllRegisterServer), CLSID_AgentServer,
                                      "Agent Server", "Agent.Server.2");
    if (FAILED(hr))
        return hr;
    // The library serves the neutral locale (registered above) and English alike.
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

TW_EXPORT HRESULT DllUnregisterServer()
{
    UnRegisterTypeLib(LIBID_AgentServerObjects, AgentServerObjectsMajorVersion,
                      AgentServerObjectsMinorVersion, 0, SYS_WIN64);
    return UnregisterServer(CLSID_AgentServer);
}
