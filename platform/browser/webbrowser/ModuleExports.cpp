// The exports of the browser's in-process server module: its class object and its registration.
#include "browser/webbrowser/WebBrowser.h"
#include "browser/webbrowser/WebEngine.h"
#include "com/ComApi.h"
#include "com/ServerRegistration.h"

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A process that cannot run the web engine gets no browser instead of a crash inside the engine.
class BrowserFactory final : public TStaticComObject<IClassFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (!WebEngineUsable())
            return CO_E_SERVER_EXEC_FAILURE;
        WebBrowser* made = new WebBrowser;
        HRESULT hr = made->QueryInterface(riid, object);
        made->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

BrowserFactory Factory;

} // namespace

TW_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_InternetExplorer)
        return CLASS_E_CLASSNOTAVAILABLE;
    return Factory.QueryInterface(riid, object);
}

TW_EXPORT HRESULT DllCanUnloadNow()
{
    // The web engine cannot be unloaded from a process.
    return S_FALSE;
}

TW_EXPORT HRESULT DllRegisterServer()
{
    return RegisterInprocServer(CLSID_InternetExplorer, "Internet Explorer(Ver 1.0)",
                                ModuleFileName(reinterpret_cast<const void*>(&DllRegisterServer)),
                                "InternetExplorer.Application.1");
}

TW_EXPORT HRESULT DllUnregisterServer() { return UnregisterServer(CLSID_InternetExplorer); }
