// The exports of the in-process server module xvoice: its class object and its registration.
#include "com/ClassFactory.h"
#include "com/ServerRegistration.h"
#include "com/TypeLib.h"
#include "speech/control/DirectSSControl.h"
#include "speech/control/DirectSSIds.h"

#include <dlfcn.h>
#include <filesystem>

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
    // The path the module was loaded by: the installed file, even when that links to the build.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&DllRegisterServer), &info) || !info.dli_fname ||
        !*info.dli_fname)
        return SELFREG_E_CLASS;
    std::error_code ec;
    AnsiString path = std::filesystem::absolute(info.dli_fname, ec).lexically_normal().string();
    HRESULT hr = RegisterInprocServer(CLSID_DirectSS, "DirectSS Class", path, "ActiveVoiceProject.DirectSS");
    if (FAILED(hr))
        return hr;
    // The type library embedded in this module, registered under the same path.
    std::u16string wide = AnsiToWide(path);
    ComPtr<ITypeLib> lib;
    if (FAILED(LoadTypeLib(wide.c_str(), &lib)) || FAILED(RegisterTypeLib(lib.Get(), wide.c_str(), nullptr)))
        return SELFREG_E_TYPELIB;
    return S_OK;
}

TW_EXPORT HRESULT DllUnregisterServer()
{
    UnRegisterTypeLib(LIBID_ActiveVoiceProjectLib, ActiveVoiceProjectLibMajor, ActiveVoiceProjectLibMinor, 0,
                      SYS_WIN64);
    return UnregisterServer(CLSID_DirectSS);
}
