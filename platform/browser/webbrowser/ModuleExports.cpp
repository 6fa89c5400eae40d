// The browser module's class, served by the module entry points.
#include "browser/webbrowser/WebBrowser.h"
#include "browser/webbrowser/WebEngine.h"
#include "com/ComApi.h"
#include "com/ModuleEntry.h"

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

} // namespace

// The web engine cannot be unloaded from a process: the module stays.
const ModuleTable& ThisModule()
{
    static BrowserFactory factory;
    static const ModuleClass classes[] = {
        {CLSID_InternetExplorer, factory, "Internet Explorer(Ver 1.0)", "InternetExplorer.Application.1"}};
    static const ModuleTable table{classes};
    return table;
}
