// The identity of a ReadSomeText object, plain or aggregated, and its IDispatch.
#include "ReadSomeTextImpl.h"

#include "AutomationServer.h"
#include "com/ComPtr.h"
#include "com/TypeInfoCache.h"
#include "com/TypeLib.h"

#include <new>

namespace {

// Loaded through the registry on first use and kept for the rest of the process: until the
// program's library is registered, late-bound clients find no type information.
HRESULT InterfaceTypeInfo(ITypeInfo** info)
{
    // Built on the first call and then shared by GetTypeInfo, GetIDsOfNames and Invoke.
    static TTypeInfoCache types(LIBID_Reader, ReaderMajorVersion, ReaderMinorVersion);
    return types.Get(IID_IReadSomeText, info);
}

} // namespace

TReadSomeTextImpl* TReadSomeTextImpl::Create(IUnknown* outer)
{
    // Gives null rather than throwing when memory is exhausted; the factory turns that into
    // E_OUTOFMEMORY.
    return new (std::nothrow) TReadSomeTextImpl(outer);
}

// The lock taken here is given back in the destructor, so the server stays up while an object
// lives.
TReadSomeTextImpl::TReadSomeTextImpl(IUnknown* outer) : inner_(this), outer_(outer) { LockServerModule(); }

TReadSomeTextImpl::~TReadSomeTextImpl() { UnlockServerModule(); }

STDMETHODIMP TReadSomeTextImpl::TInner::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown is answered before the map because its identity depends on aggregation.
    if (riid == IID_IUnknown) {
        // A plain object's identity is its interface table; an aggregated one's is this part,
        // which only the outer object holds.
        IUnknown* identity = Owner()->outer_ ? static_cast<IUnknown*>(this) : static_cast<IUnknown*>(Owner());
        identity->AddRef();
        *object = identity;
        return S_OK;
    }
    // The AddRef on the table goes through Controlling, so it reaches the outer object when
    // aggregated.
    IReadSomeText* table = Owner()->FindInMap(riid);
    if (!table)
        return E_NOINTERFACE;
    table->AddRef();
    *object = table;
    return S_OK;
}

STDMETHODIMP_(ULONG) TReadSomeTextImpl::TInner::AddRef() { return ++Owner()->refs_; }

STDMETHODIMP_(ULONG) TReadSomeTextImpl::TInner::Release()
{
    TReadSomeTextImpl* owner = Owner();
    // Decrement and read happen as one step, so only the call that reaches zero deletes the
    // object. The local copy is returned because the object may already be gone.
    const ULONG n = --owner->refs_;
    if (n == 0)
        delete owner;
    return n;
}

IReadSomeText* TReadSomeTextImpl::FindInMap(REFIID riid)
{
    return riid == IID_IReadSomeText || riid == IID_IDispatch ? this : nullptr;
}

STDMETHODIMP TReadSomeTextImpl::QueryInterface(REFIID riid, void** object)
{
    // A plain object answers from its inner part; an aggregated one asks the outer object first.
    if (!outer_)
        return inner_.QueryInterface(riid, object);
    if (!object)
        return E_POINTER;
    HRESULT hr = outer_->QueryInterface(riid, object);
    // When the outer object fails and the outer pointer is not this object's own inner part, the
    // object's own map is tried next.
    if (SUCCEEDED(hr) || outer_ == Inner())
        return hr;
    // Finds IReadSomeText and IDispatch even when the outer object does not list them.
    if (IReadSomeText* table = FindInMap(riid)) {
        table->AddRef();
        *object = table;
        return S_OK;
    }
    *object = nullptr;
    return hr;
}

// An aggregated object's count lives in the outer object; a plain object's count lives in the
// inner part.
STDMETHODIMP_(ULONG) TReadSomeTextImpl::AddRef() { return Controlling()->AddRef(); }

STDMETHODIMP_(ULONG) TReadSomeTextImpl::Release() { return Controlling()->Release(); }

STDMETHODIMP TReadSomeTextImpl::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP TReadSomeTextImpl::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // Only index 0 exists, matching the count of one.
    if (index != 0)
        return DISP_E_BADINDEX;
    return InterfaceTypeInfo(info);
}

STDMETHODIMP TReadSomeTextImpl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    ComPtr<ITypeInfo> info;
    // Without the registered library, this passes on the loader's failure.
    HRESULT hr = InterfaceTypeInfo(&info);
    return FAILED(hr) ? hr : DispGetIDsOfNames(info.Get(), names, count, ids);
}

STDMETHODIMP TReadSomeTextImpl::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                       VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    ComPtr<ITypeInfo> info;
    HRESULT hr = InterfaceTypeInfo(&info);
    if (FAILED(hr))
        return hr;
    // Dispatched calls go through the IReadSomeText table, so each member runs the same method
    // that a bound client calls.
    return DispInvoke(static_cast<IReadSomeText*>(this), info.Get(), member, flags, params, result, excepInfo,
                      argErr);
}
