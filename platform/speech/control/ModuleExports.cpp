// The exports of the in-process server module xvoice: its class object and its registration.
#include "DirectSS_TLB.h"
#include "com/ClassFactory.h"
#include "com/ServerRegistration.h"
#include "com/TypeLib.h"
#include "speech/control/DirectSSControl.h"

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TClassFactory<DirectSSControl> Factory;

} // namespace

TW_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_DirectSS)
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory.QueryInterface(riid, object);
}

TW_EXPORT HRESULT DllCanUnloadNow()
{
    // Once the engine's worker thread runs, the module stays for the rest of the process.
    return !Factory.Locked() && !DirectSSControl::EngineStarted() ? S_OK : S_FALSE;
}

TW_EXPORT HRESULT DllRegisterServer()
{
    return RegisterModuleServer(reinterpret_cast<const void*>(&DllRegisterServer), CLSID_DirectSS,
                                "DirectSS Class", "ActiveVoiceProject.DirectSS");
}

TW_EXPORT HRESULT DllUnregisterServer()
{
    UnRegisterTypeLib(LIBID_ActiveVoiceProjectLib, ActiveVoiceProjectLibMajorVersion,
                      ActiveVoiceProjectLibMinorVersion, 0, SYS_WIN64);
    return UnregisterServer(CLSID_DirectSS);
}
