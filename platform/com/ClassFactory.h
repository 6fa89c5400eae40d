#pragma once
// TClassFactory<T>: the class object of a server's class T, kept in static storage for the life
// of its module. CreateInstance makes `new T` (a TComObject with one reference) and hands out the
// asked-for interface; aggregation is refused. A class with a static `HRESULT BeforeCreate()` is
// asked first: a failure there is the result and no object is made.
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
        if constexpr (requires { T::BeforeCreate(); }) {
            HRESULT ready = T::BeforeCreate();
            if (FAILED(ready))
                return ready;
        }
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
