// The entry points of an in-process server module, compiled into each module (see ModuleEntry.h).
#include "com/ModuleEntry.h"

#include "com/ServerRegistration.h"
#include "com/TypeLib.h"

namespace {

// Any address inside this module identifies its file; the module's own exported function serves.
const void* AddressInModule() { return reinterpret_cast<const void*>(&DllRegisterServer); }

} // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The first class with a matching CLSID answers, and its factory decides whether riid is
    // supported.
    for (const ModuleClass& c : ThisModule().classes)
        if (c.clsid == clsid)
            return c.factory.QueryInterface(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow()
{
    const ModuleTable& module = ThisModule();
    // A module without a canUnload callback always answers S_FALSE.
    return module.canUnload && module.canUnload() ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer()
{
    const ModuleTable& module = ThisModule();
    for (const ModuleClass& c : module.classes) {
        // The first failure stops the loop, and the classes registered before it stay registered.
        HRESULT hr = c.typeLib ? RegisterModuleServer(AddressInModule(), c.clsid, c.description, c.progId)
                               : RegisterInprocServer(c.clsid, c.description,
                                                      ModuleFileName(AddressInModule()), c.progId);
        if (FAILED(hr))
            return hr;
    }
    return module.registerMore ? module.registerMore() : S_OK;
}

HRESULT DllUnregisterServer()
{
    HRESULT result = S_OK;
    // Every class is unregistered even after a failure, and the last failing HRESULT is returned.
    for (const ModuleClass& c : ThisModule().classes) {
        if (c.typeLib)
            UnRegisterTypeLib(*c.typeLib, c.typeLibMajor, c.typeLibMinor, 0, SYS_WIN64);
        HRESULT hr = UnregisterServer(c.clsid);
        if (FAILED(hr))
            result = hr;
    }
    return result;
}
