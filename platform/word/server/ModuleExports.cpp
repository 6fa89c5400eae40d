// The exports of the word processor's in-process server module: its class object and its
// registration.
#include "base/Trace.h"
#include "com/ComApi.h"
#include "com/ServerRegistration.h"
#include "com/TypeLib.h"
#include "word/server/WordObjects.h"

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Making an application object attaches to the machine's office (starting it when it does not
// run): a client that cannot reach the office gets no object.
class WordFactory final : public TStaticComObject<IClassFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        try {
            AttachOffice();
        } catch (const Exception& e) {
            TW_WARN(word, "%s", e.what());
            return WordFail(IID__Application, "Application", e.what(), CO_E_SERVER_EXEC_FAILURE);
        }
        WordApplication* made = new WordApplication;
        HRESULT hr = made->QueryInterface(riid, object);
        made->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

WordFactory Factory;

} // namespace

TW_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_WordApplication)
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
    return RegisterModuleServer(reinterpret_cast<const void*>(&DllRegisterServer), CLSID_WordApplication,
                                "Microsoft Word Application", "Word.Application.8");
}

TW_EXPORT HRESULT DllUnregisterServer()
{
    UnRegisterTypeLib(LIBID_Word, WordLibMajor, WordLibMinor, 0, SYS_WIN64);
    return UnregisterServer(CLSID_WordApplication);
}
