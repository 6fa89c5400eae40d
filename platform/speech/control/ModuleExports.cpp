// The exports of the in-process server module xvoice: its class object and its registration.
#include "com/ComApi.h"
#include "com/ServerRegistration.h"
#include "speech/control/DirectSSControl.h"
#include "speech/control/DirectSSIds.h"

#include <atomic>
#include <dlfcn.h>
#include <filesystem>

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> ServerLocks{0};
std::atomic<bool> EngineUsed{false};

class DirectSSFactory final : public IClassFactory {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static: it lives as long as the module.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }

    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        EngineUsed = true;
        auto* control = new DirectSSControl;
        HRESULT hr = control->QueryInterface(riid, object);
        control->Release();
        return hr;
    }
    STDMETHOD(LockServer)(BOOL lock) override
    {
        ServerLocks += lock ? 1 : -1;
        return S_OK;
    }
};

DirectSSFactory Factory;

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
    return DirectSSControl::Objects == 0 && ServerLocks == 0 && !EngineUsed ? S_OK : S_FALSE;
}

TW_EXPORT HRESULT DllRegisterServer()
{
    // The path the module was loaded by: the installed file, even when that links to the build.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&DllRegisterServer), &info) || !info.dli_fname || !*info.dli_fname)
        return SELFREG_E_CLASS;
    std::error_code ec;
    AnsiString path = std::filesystem::absolute(info.dli_fname, ec).lexically_normal().string();
    return RegisterInprocServer(CLSID_DirectSS, "DirectSS Class", path, "ActiveVoiceProject.DirectSS");
}

TW_EXPORT HRESULT DllUnregisterServer()
{
    return UnregisterServer(CLSID_DirectSS);
}
