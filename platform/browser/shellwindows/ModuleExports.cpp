// The exports of the shell window list's in-process server module: its class object and its
// registration.
#include "browser/shellwindows/ShellWindowsObjects.h"
#include "com/ClassFactory.h"
#include "com/ServerRegistration.h"

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TClassFactory<ShellWindowList> Factory;

} // namespace

TW_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_ShellWindows)
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory.QueryInterface(riid, object);
}

TW_EXPORT HRESULT DllCanUnloadNow()
{
    // libatspi's connection and its objects cannot be taken down again.
    return S_FALSE;
}

TW_EXPORT HRESULT DllRegisterServer()
{
    return RegisterInprocServer(CLSID_ShellWindows, "ShellWindows",
                                ModuleFileName(reinterpret_cast<const void*>(&DllRegisterServer)), "");
}

TW_EXPORT HRESULT DllUnregisterServer() { return UnregisterServer(CLSID_ShellWindows); }
