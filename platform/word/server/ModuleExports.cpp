// The exports of the word processor's in-process server module: its class object and its
// registration.
#include "com/ClassFactory.h"
#include "com/ComApi.h"
#include "com/ServerRegistration.h"
#include "com/TypeLib.h"
#include "word/server/WordObjects.h"

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TClassFactory<WordApplication> Factory;

} // namespace

TW_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_Application)
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory.QueryInterface(riid, object);
}

TW_EXPORT HRESULT DllCanUnloadNow()
{
    // The UNO runtime inside cannot be unloaded.
    return S_FALSE;
}

TW_EXPORT HRESULT DllRegisterServer()
{
    return RegisterModuleServer(reinterpret_cast<const void*>(&DllRegisterServer), CLSID_Application,
                                "Microsoft Word Application", "Word.Application.8");
}

TW_EXPORT HRESULT DllUnregisterServer()
{
    UnRegisterTypeLib(LIBID_Word, WordMajorVersion, WordMinorVersion, 0, SYS_WIN64);
    return UnregisterServer(CLSID_Application);
}
