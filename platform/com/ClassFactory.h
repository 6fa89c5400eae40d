#pragma once
// TClassFactory<T>: the class object of a server's class T, kept in static storage for the life
// of its module. CreateInstance makes `new T` (a TComObject with one reference) and hands out the
// asked-for interface; aggregation is refused.
#include <atomic>

#include "com/ComApi.h"
#include "com/ComObject.h"

template <class T>
class TClassFactory final : public TStaticComObject<IClassFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        T* made = new T;
        HRESULT hr = made->QueryInterface(riid, object);
        made->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        locks_ += lock ? 1 : -1;
        return S_OK;
    }
    // Whether a client holds the server with LockServer.
    bool Locked() const { return locks_ > 0; }

private:
    std::atomic<int> locks_{0};
};
