// The class object of ReadSomeText: every CreateInstance makes a new object.
#include "AutomationServer.h"
#include "ReadSomeTextImpl.h"

#include "com/ComObject.h"

namespace {

class TReadSomeTextFactory final : public TStaticComObject<IClassFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer && riid != IID_IUnknown)
            return CLASS_E_NOAGGREGATION;
        TReadSomeTextImpl* made = TReadSomeTextImpl::Create(outer);
        if (!made)
            return E_OUTOFMEMORY;
        // An interface the object lacks: the creation reference was the last, the object goes.
        IUnknown* inner = made->Inner();
        const HRESULT hr = inner->QueryInterface(riid, object);
        inner->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            LockServerModule();
        else
            UnlockServerModule();
        return S_OK;
    }
};

} // namespace

IClassFactory* ReadSomeTextClassFactory()
{
    static TReadSomeTextFactory factory;
    return &factory;
}
