/*
 * Implements the VARIANT lifecycle for a fixed set of types: VariantInit zeroes, VariantClear
 * frees an owned BSTR or releases an interface, VariantCopy deep-copies, and VariantCopyInd
 * follows a by-reference source to its value. Each rejects types that IsKnown does not accept with
 * DISP_E_BADVARTYPE. Copies are built in a temporary before dest is cleared, so a failed
 * allocation leaves dest as it was.
 */
#include "com/Variant.h"

#include <cstring>

#include "com/Unknown.h"

namespace {

bool IsKnownBase(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT: return true;
    default: return false;
    }
}

bool IsKnown(VARTYPE vt)
{
    // By reference, VT_VARIANT is accepted and VT_EMPTY and VT_NULL are not.
    if (vt & VT_BYREF) {
        VARTYPE base = vt & ~VT_BYREF;
        return base == VT_VARIANT || (IsKnownBase(base) && base != VT_EMPTY && base != VT_NULL);
    }
    return IsKnownBase(vt);
}

// The size of the value a by-reference variant points at.
size_t ValueSize(VARTYPE base)
{
    switch (base) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_R4: return 4;
    // VT_I8, VT_UI8, VT_R8, VT_BSTR and the interface types are 8 bytes.
    default: return 8;
    }
}

} // namespace

void VariantInit(VARIANT* v)
{
    if (!v)
        return;
    std::memset(v, 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    if (!IsKnown(v->vt))
        return DISP_E_BADVARTYPE;
    // A by-reference type matches neither branch, so nothing it points at is freed.
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal)
        v->punkVal->Release();
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!IsKnown(src->vt))
        return DISP_E_BADVARTYPE;
    if (dest == src)
        return S_OK;
    VARIANT copy = *src;
    if (copy.vt == VT_BSTR && src->bstrVal) {
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((copy.vt == VT_DISPATCH || copy.vt == VT_UNKNOWN) && copy.punkVal) {
        copy.punkVal->AddRef();
    }
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!(src->vt & VT_BYREF))
        return VariantCopy(dest, src);
    if (!IsKnown(src->vt))
        return DISP_E_BADVARTYPE;
    if (!src->byref)
        return E_INVALIDARG;
    VARTYPE base = src->vt & ~VT_BYREF;
    if (base == VT_VARIANT) {
        const VARIANT* inner = src->pvarVal;
        if (inner->vt == (VT_BYREF | VT_VARIANT))
            return E_INVALIDARG;
        if (dest == src) {
            VARIANT tmp;
            VariantInit(&tmp);
            HRESULT hr = VariantCopyInd(&tmp, inner);
            if (SUCCEEDED(hr))
                *dest = tmp;
            return hr;
        }
        return VariantCopyInd(dest, inner);
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = base;
    // All union members share one address, so copying ValueSize bytes into llVal fills the member
    // for base, e.g. 2 bytes for VT_BOOL.
    std::memcpy(&value.llVal, src->byref, ValueSize(base));
    // value borrows the pointed-at BSTR or interface; VariantCopy makes it its own.
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = VariantCopy(&result, &value);
    if (FAILED(hr))
        return hr;
    // When dest is src it is a reference and owns nothing, so it is overwritten without clearing.
    if (dest != src) {
        hr = VariantClear(dest);
        if (FAILED(hr)) {
            VariantClear(&result);
            return hr;
        }
    }
    *dest = result;
    return S_OK;
}
