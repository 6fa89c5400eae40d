// Late-bound calls through a dual interface's vtable, as its type information describes it.
//
// On x86-64 System V every argument the descriptions allow (BSTR, the integer types up to 64 bits, VARIANT_BOOL,
// interface pointers and all pointers) is passed in an integer register or an 8-byte stack slot,
// exactly like an intptr_t. A vtable slot is therefore called through a function pointer taking the
// object and N intptr_t values. Types that travel otherwise (double, float, VARIANT by value) are
// refused with E_NOTIMPL.
#include <utility>

#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/TypeLibObjects.h"
#include "com/VariantHolder.h"

namespace {

constexpr size_t kMaxArgs = 16;

template <size_t... I>
HRESULT CallSlot(void* fn, void* self, const intptr_t* a, std::index_sequence<I...>)
{
    using Fn = HRESULT (*)(void*, decltype((void)I, intptr_t{})...);
    return reinterpret_cast<Fn>(fn)(self, a[I]...);
}

template <size_t... N>
HRESULT CallWithCount(size_t count, void* fn, void* self, const intptr_t* a, std::index_sequence<N...>)
{
    HRESULT hr = E_NOTIMPL;
    ((count == N ? (hr = CallSlot(fn, self, a, std::make_index_sequence<N>{}), true) : false) || ...);
    return hr;
}

bool Travels(const TlParam& p) { return p.pointer || (p.vt != VT_R8 && p.vt != VT_R4 && p.vt != VT_VARIANT); }

bool KindMatches(INVOKEKIND kind, WORD flags)
{
    switch (kind) {
    case INVOKE_FUNC: return flags & DISPATCH_METHOD;
    case INVOKE_PROPERTYGET: return flags & DISPATCH_PROPERTYGET;
    case INVOKE_PROPERTYPUT: return flags & DISPATCH_PROPERTYPUT;
    case INVOKE_PROPERTYPUTREF: return flags & DISPATCH_PROPERTYPUTREF;
    }
    return false;
}

void FillException(EXCEPINFO* info, HRESULT hr, IErrorInfo* error)
{
    *info = EXCEPINFO{};
    info->scode = hr;
    error->GetSource(&info->bstrSource);
    error->GetDescription(&info->bstrDescription);
    error->GetHelpFile(&info->bstrHelpFile);
    error->GetHelpContext(&info->dwHelpContext);
}

} // namespace

std::vector<const TlFunc*> AllFuncs(const TlLibrary& lib, int typeIndex)
{
    std::vector<const TlFunc*> funcs;
    const TlType& t = lib.types[typeIndex];
    int base = t.base == "IDispatch" ? -1 : lib.IndexOf(t.base);
    if (base >= 0 && base != typeIndex)
        funcs = AllFuncs(lib, base);
    for (const TlFunc& f : t.funcs)
        funcs.push_back(&f);
    return funcs;
}

HRESULT TypeGetIDsOfNames(const TlLibrary& lib, int typeIndex, LPOLESTR* names, UINT count, MEMBERID* ids)
{
    if (!names || !ids)
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        ids[i] = MEMBERID_NIL;
    if (count == 0)
        return E_INVALIDARG;
    std::vector<const TlFunc*> funcs = AllFuncs(lib, typeIndex);
    AnsiString member = OleStrToString(names[0]);
    std::vector<const TlFunc*> named;
    for (const TlFunc* f : funcs)
        if (SameText(f->name, member))
            named.push_back(f);
    if (named.empty())
        return DISP_E_UNKNOWNNAME;
    ids[0] = named.front()->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        AnsiString param = OleStrToString(names[i]);
        for (const TlFunc* f : named)
            for (size_t p = 0; p < f->params.size() && ids[i] == MEMBERID_NIL; ++p)
                if (!f->params[p].name.empty() && SameText(f->params[p].name, param))
                    ids[i] = DISPID(p);
        if (ids[i] == MEMBERID_NIL)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT TypeInvoke(const TlLibrary& lib, int typeIndex, void* instance, MEMBERID memid, WORD flags,
                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    const TlType& type = lib.types[typeIndex];
    if (!instance)
        return E_INVALIDARG;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params)
        params = &none;

    const TlFunc* func = nullptr;
    for (const TlFunc* f : AllFuncs(lib, typeIndex)) {
        if (f->id == memid && KindMatches(f->kind, flags)) {
            func = f;
            break;
        }
    }
    if (!func)
        return DISP_E_MEMBERNOTFOUND;
    if (!(type.flags & TYPEFLAG_FDUAL) || func->slot < 0)
        return E_NOTIMPL;

    bool isPut = func->kind == INVOKE_PROPERTYPUT || func->kind == INVOKE_PROPERTYPUTREF;
    for (UINT i = 0; i < params->cNamedArgs; ++i)
        if (!(isPut && params->rgdispidNamedArgs && params->rgdispidNamedArgs[i] == DISPID_PROPERTYPUT))
            return DISP_E_NONAMEDARGS;

    const std::vector<TlParam>& formal = func->params;
    bool hasRetval = !formal.empty() && (formal.back().flags & PARAMFLAG_FRETVAL);
    size_t inputs = formal.size() - (hasRetval ? 1 : 0);
    if (formal.size() > kMaxArgs)
        return E_NOTIMPL;
    for (const TlParam& p : formal)
        if (!Travels(p))
            return E_NOTIMPL;
    if (params->cArgs != inputs)
        return DISP_E_BADPARAMCOUNT;
    if (inputs > 0 && !params->rgvarg)
        return E_INVALIDARG;

    // A converted by-value argument, or the [retval] result, while the call runs.
    std::vector<VariantHolder> slots(formal.size());
    intptr_t raw[kMaxArgs] = {};
    for (size_t i = 0; i < inputs; ++i) {
        const TlParam& p = formal[i];
        UINT index = UINT(params->cArgs - 1 - i); // arguments arrive last first
        VARIANT& actual = params->rgvarg[index];
        HRESULT hr = S_OK;
        if (p.vt == VT_VARIANT) { // VARIANT*: the caller's variant itself, or the one it refers to
            if (actual.vt == (VT_BYREF | VT_VARIANT))
                raw[i] = reinterpret_cast<intptr_t>(actual.pvarVal);
            else if (p.flags & PARAMFLAG_FOUT)
                hr = DISP_E_TYPEMISMATCH;
            else
                raw[i] = reinterpret_cast<intptr_t>(&actual);
        } else if (p.pointer) { // a pointer to a value of the caller's
            if (actual.vt == (VT_BYREF | p.vt) && actual.byref)
                raw[i] = reinterpret_cast<intptr_t>(actual.byref);
            else
                hr = DISP_E_TYPEMISMATCH;
        } else {
            hr = VariantChangeType(&slots[i], &actual, 0, p.vt);
            if (FAILED(hr) && hr != DISP_E_OVERFLOW)
                hr = DISP_E_TYPEMISMATCH;
            const VARIANT& v = slots[i].Get();
            switch (p.vt) {
            case VT_BSTR: raw[i] = reinterpret_cast<intptr_t>(v.bstrVal); break;
            case VT_DISPATCH:
            case VT_UNKNOWN: raw[i] = reinterpret_cast<intptr_t>(v.punkVal); break;
            case VT_I2: raw[i] = v.iVal; break;
            case VT_BOOL: raw[i] = v.boolVal; break;
            case VT_UI1: raw[i] = v.bVal; break;
            case VT_UINT: raw[i] = intptr_t(v.uintVal); break;
            case VT_I8: raw[i] = intptr_t(v.llVal); break;
            default: raw[i] = v.lVal; break; // VT_I4, VT_INT, VT_ERROR
            }
        }
        if (FAILED(hr)) {
            if (argErr)
                *argErr = index;
            return hr;
        }
    }
    if (hasRetval) {
        VARIANT* out = &slots.back();
        out->vt = formal.back().vt == VT_VARIANT ? VARTYPE(VT_EMPTY) : formal.back().vt;
        raw[inputs] = formal.back().vt == VT_VARIANT ? reinterpret_cast<intptr_t>(out)
                                                     : reinterpret_cast<intptr_t>(&out->llVal);
    }

    SetErrorInfo(0, nullptr); // a stale error object must not be taken for this call's
    void* fn = (*reinterpret_cast<void***>(instance))[func->slot];
    HRESULT hr = CallWithCount(formal.size(), fn, instance, raw, std::make_index_sequence<kMaxArgs + 1>{});
    if (FAILED(hr)) {
        if (hasRetval)
            slots.back().Detach(); // the callee left it undefined: nothing to clear
        ComPtr<IErrorInfo> error;
        if (GetErrorInfo(0, &error) == S_OK && error) {
            if (excepInfo)
                FillException(excepInfo, hr, error.Get());
            return DISP_E_EXCEPTION;
        }
        return hr;
    }
    if (result) {
        VariantInit(result);
        if (hasRetval)
            *result = slots.back().Detach();
    }
    return S_OK;
}
