#pragma once
// TDispatchObject<I, Also...>: a TComObject whose IDispatch is served by the type information of
// its dual interface I (the first listed): names are resolved and members called through it
// (DispGetIDsOfNames, DispInvoke on the object's I pointer). The derived class names that type
// information in InterfaceTypeInfo, usually from the library embedded in its own module
// (LoadModuleTypeInfo).
#include "base/AnsiString.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/ServerRegistration.h"
#include "com/TypeLib.h"

// The type information of `guid` from the type library embedded in the program or module file
// that holds `addressInModule`.
inline HRESULT LoadModuleTypeInfo(const void* addressInModule, REFGUID guid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    std::u16string path = AnsiToWide(ModuleFileName(addressInModule));
    ComPtr<ITypeLib> lib;
    HRESULT hr = LoadTypeLib(path.c_str(), &lib);
    return FAILED(hr) ? hr : lib->GetTypeInfoOfGuid(guid, info);
}

template <class I, class... Also>
class TDispatchObject : public TComObject<I, Also...> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return InterfaceTypeInfo(info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        ComPtr<ITypeInfo> info;
        HRESULT hr = InterfaceTypeInfo(&info);
        return FAILED(hr) ? hr : DispGetIDsOfNames(info.Get(), names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override
    {
        ComPtr<ITypeInfo> info;
        HRESULT hr = InterfaceTypeInfo(&info);
        if (FAILED(hr))
            return hr;
        return DispInvoke(static_cast<I*>(this), info.Get(), member, flags, params, result, excepInfo,
                          argErr);
    }

protected:
    // The type information of I (the caller releases it).
    virtual HRESULT InterfaceTypeInfo(ITypeInfo** info) = 0;
};
