#pragma once
// TComObject<I, Also...>: the IUnknown part of an object that implements the interface I. The
// object starts with one reference and deletes itself at the last Release. QueryInterface gives
// the I pointer for IUnknown, I and the interfaces Also (bases of I, such as IDispatch); an object
// that answers identifiers known only at run time overrides Answers.
#include "com/Unknown.h"

#include <atomic>

template <class I, class... Also>
class TComObject : public I {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        if (riid == IID_IUnknown || Answers(riid)) {
            *object = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

protected:
    TComObject() = default;
    // Virtual, so the last Release ends the whole object; it follows I's methods in the vtable.
    virtual ~TComObject() = default;
    virtual bool Answers(REFIID riid) const { return riid == I::uuid || ((riid == Also::uuid) || ...); }

private:
    std::atomic<ULONG> refs_{1};
};
