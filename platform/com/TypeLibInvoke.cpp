// Late-bound calls through a dual interface's vtable, as its type information describes it.
//
// The slot is called in the universal shape of SysVCall.h, so every argument kind of the
// descriptions (integers, pointers, BSTR, interfaces, double, float, VARIANT by value) reaches it.
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/SysVCall.h"
#include "com/TypeLibObjects.h"
#include "com/VariantHolder.h"

namespace {

// The limit counts every formal parameter, [retval] included. A member with more returns
// E_NOTIMPL.
constexpr size_t kMaxArgs = 16;

// A by-value floating-point argument: floating-point and integer variants are taken.
HRESULT ToFloating(const VARIANT& actual, VARTYPE vt, double& bits)
{
    // R8 and R4 values, direct or by reference, are used as they are. Anything else goes through
    // VT_I8: an overflow is reported as such, and any other conversion failure as a type mismatch.
    double value;
    VARTYPE type = actual.vt & ~VT_BYREF;
    if (type == VT_R8)
        value = actual.vt & VT_BYREF ? *static_cast<const double*>(actual.byref) : actual.dblVal;
    else if (type == VT_R4)
        value = actual.vt & VT_BYREF ? *static_cast<const float*>(actual.byref) : actual.fltVal;
    else {
        VariantHolder n;
        HRESULT hr = VariantChangeType(&n, &actual, 0, VT_I8);
        if (FAILED(hr))
            return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
        value = double(n.Get().llVal);
    }
    // A VT_R4 parameter is first narrowed to float, so 0.1 becomes the nearest float, before
    // FloatBits shapes it for the register.
    bits = vt == VT_R4 ? FloatBits(float(value)) : value;
    return S_OK;
}

// flags is a bit set. DISPATCH_METHOD|DISPATCH_PROPERTYGET matches both a function and a getter,
// and FindFunc then takes whichever comes first in AllFuncs order.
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

// All fields are zeroed first, so those the error object does not fill stay empty.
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

// Recursion puts the base's members first. Given IB based on IA based on IDispatch, the result is
// IA's functions then IB's. An unknown base or a type naming itself ends the chain.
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
    // Preset so that each name left unmatched reports MEMBERID_NIL.
    for (UINT i = 0; i < count; ++i)
        ids[i] = MEMBERID_NIL;
    if (count == 0)
        return E_INVALIDARG;
    std::vector<const TlFunc*> funcs = AllFuncs(lib, typeIndex);
    AnsiString member = OleStrToString(names[0]);
    // The getter and the setter of a property share a name. ids[0] comes from the first of them,
    // and parameter names are searched across all of them.
    std::vector<const TlFunc*> named;
    for (const TlFunc* f : funcs)
        if (SameText(f->name, member))
            named.push_back(f);
    if (named.empty())
        return DISP_E_UNKNOWNNAME;
    ids[0] = named.front()->id;
    HRESULT hr = S_OK;
    // A parameter's id is its position. Item(Index, [retval]) with names {"Item","Index"} gives
    // Index the id 0. One unknown name fails the call, but the ids that were found are kept.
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

namespace {

const TlFunc* FindFunc(const TlLibrary& lib, int typeIndex, MEMBERID memid, WORD flags)
{
    for (const TlFunc* f : AllFuncs(lib, typeIndex))
        if (f->id == memid && KindMatches(f->kind, flags))
            return f;
    return nullptr;
}

// Named arguments are taken only for the value of a put.
HRESULT CheckNamedArgs(const TlFunc& func, const DISPPARAMS& params)
{
    // Named arguments only pass the check; the arguments are still taken by position.
    bool isPut = func.kind == INVOKE_PROPERTYPUT || func.kind == INVOKE_PROPERTYPUTREF;
    for (UINT i = 0; i < params.cNamedArgs; ++i)
        if (!(isPut && params.rgdispidNamedArgs && params.rgdispidNamedArgs[i] == DISPID_PROPERTYPUT))
            return DISP_E_NONAMEDARGS;
    return S_OK;
}

// VARIANT*: the caller's variant itself, or the one it refers to.
HRESULT PushVariantPointer(const TlParam& p, VARIANT& actual, SysVArguments& call)
{
    // Through a by-reference VARIANT the callee writes into the caller's variant. An [out]
    // parameter needs one, since otherwise it would write into the rgvarg element.
    if (actual.vt == (VT_BYREF | VT_VARIANT))
        call.PushInteger(reinterpret_cast<intptr_t>(actual.pvarVal));
    else if (p.flags & PARAMFLAG_FOUT)
        return DISP_E_TYPEMISMATCH;
    else
        call.PushInteger(reinterpret_cast<intptr_t>(&actual));
    return S_OK;
}

// VARIANT by value: the value, never a reference to it.
HRESULT PushVariantValue(VARIANT& actual, VariantHolder& slot, SysVArguments& call)
{
    // VariantCopyInd follows a reference, so the callee gets the value itself. slot holds the copy
    // until the call is over.
    HRESULT hr = VariantCopyInd(&slot, &actual);
    call.PushVariant(slot.Get());
    return hr;
}

// A pointer to a value of the caller's.
HRESULT PushReference(const TlParam& p, VARIANT& actual, SysVArguments& call)
{
    // No conversion happens through a pointer. A VT_I4* parameter needs exactly VT_BYREF|VT_I4
    // with a non-null pointer.
    if (actual.vt != (VT_BYREF | p.vt) || !actual.byref)
        return DISP_E_TYPEMISMATCH;
    call.PushInteger(reinterpret_cast<intptr_t>(actual.byref));
    return S_OK;
}

HRESULT PushFloating(const TlParam& p, VARIANT& actual, SysVArguments& call)
{
    double bits = 0;
    HRESULT hr = ToFloating(actual, p.vt, bits);
    // The value is pushed even on failure; TypeInvoke stops on the error before calling.
    call.PushSse(bits);
    return hr;
}

// Any other by-value argument, converted to the parameter's type and passed in an integer register.
HRESULT PushConverted(const TlParam& p, VARIANT& actual, VariantHolder& slot, SysVArguments& call)
{
    // The converted value lives in slot, which keeps a converted BSTR or interface alive during
    // the call. True as VT_BOOL is -1 and is passed sign-extended.
    HRESULT hr = VariantChangeType(&slot, &actual, 0, p.vt);
    if (FAILED(hr) && hr != DISP_E_OVERFLOW)
        hr = DISP_E_TYPEMISMATCH;
    const VARIANT& v = slot.Get();
    intptr_t raw;
    switch (p.vt) {
    case VT_BSTR: raw = reinterpret_cast<intptr_t>(v.bstrVal); break;
    case VT_DISPATCH:
    case VT_UNKNOWN: raw = reinterpret_cast<intptr_t>(v.punkVal); break;
    case VT_I2: raw = v.iVal; break;
    case VT_BOOL: raw = v.boolVal; break;
    case VT_UI1: raw = v.bVal; break;
    case VT_UINT: raw = intptr_t(v.uintVal); break;
    case VT_I8: raw = intptr_t(v.llVal); break;
    default: raw = v.lVal; break; // VT_I4, VT_INT, VT_ERROR
    }
    call.PushInteger(raw);
    return hr;
}

HRESULT PushArgument(const TlParam& p, VARIANT& actual, VariantHolder& slot, SysVArguments& call)
{
    if (p.vt == VT_VARIANT)
        return p.pointer ? PushVariantPointer(p, actual, call) : PushVariantValue(actual, slot, call);
    if (p.pointer)
        return PushReference(p, actual, call);
    if (p.vt == VT_R8 || p.vt == VT_R4)
        return PushFloating(p, actual, call);
    return PushConverted(p, actual, slot, call);
}

// A failed call: its error object, when it left one, as the exception.
HRESULT FailedCall(HRESULT hr, EXCEPINFO* excepInfo)
{
    ComPtr<IErrorInfo> error;
    // S_OK means an error object was set. DISP_E_EXCEPTION is returned then even when excepInfo is
    // null.
    if (GetErrorInfo(0, &error) == S_OK && error) {
        if (excepInfo)
            FillException(excepInfo, hr, error.Get());
        return DISP_E_EXCEPTION;
    }
    return hr;
}

} // namespace

// The order of checks is: member, dual slot, named arguments, count, then arguments. Nothing is
// called until every argument has been pushed.
HRESULT TypeInvoke(const TlLibrary& lib, int typeIndex, void* instance, MEMBERID memid, WORD flags,
                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    const TlType& type = lib.types[typeIndex];
    if (!instance)
        return E_INVALIDARG;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params)
        params = &none;

    const TlFunc* func = FindFunc(lib, typeIndex, memid, flags);
    if (!func)
        return DISP_E_MEMBERNOTFOUND;
    // Only dual interfaces with a vtable slot can be called; dispatch-only members get E_NOTIMPL.
    if (!(type.flags & TYPEFLAG_FDUAL) || func->slot < 0)
        return E_NOTIMPL;
    if (HRESULT named = CheckNamedArgs(*func, *params); FAILED(named))
        return named;

    const std::vector<TlParam>& formal = func->params;
    // Only a last parameter can be [retval], and it is not counted among the arguments the caller
    // sends.
    bool hasRetval = !formal.empty() && (formal.back().flags & PARAMFLAG_FRETVAL);
    size_t inputs = formal.size() - (hasRetval ? 1 : 0);
    if (formal.size() > kMaxArgs)
        return E_NOTIMPL;
    if (params->cArgs != inputs)
        return DISP_E_BADPARAMCOUNT;
    if (inputs > 0 && !params->rgvarg)
        return E_INVALIDARG;

    // A converted by-value argument, or the [retval] result, while the call runs.
    std::vector<VariantHolder> slots(formal.size());
    // The instance goes first, as the hidden this of the slot.
    SysVArguments call;
    call.PushInteger(reinterpret_cast<intptr_t>(instance));
    for (size_t i = 0; i < inputs; ++i) {
        // With cArgs 3, formal parameter 0 takes rgvarg[2]. argErr reports that rgvarg index.
        UINT index = UINT(params->cArgs - 1 - i); // arguments arrive last first
        HRESULT hr = PushArgument(formal[i], params->rgvarg[index], slots[i], call);
        if (FAILED(hr)) {
            if (argErr)
                *argErr = index;
            return hr;
        }
    }
    if (hasRetval) {
        VARIANT* out = &slots.back();
        // For VARIANT, the callee fills the slot itself, which starts as VT_EMPTY. Otherwise the
        // slot's vt is set beforehand and the callee writes at the start of its value union, so
        // the slot becomes a variant of that type.
        out->vt = formal.back().vt == VT_VARIANT ? VARTYPE(VT_EMPTY) : formal.back().vt;
        call.PushInteger(formal.back().vt == VT_VARIANT ? reinterpret_cast<intptr_t>(out)
                                                        : reinterpret_cast<intptr_t>(&out->llVal));
    }

    SetErrorInfo(0, nullptr); // a stale error object must not be taken for this call's
    // The object's first pointer is its vtable, and slot indexes it.
    void* fn = (*reinterpret_cast<void***>(instance))[func->slot];
    HRESULT hr = call.Call(fn);
    if (FAILED(hr)) {
        if (hasRetval)
            slots.back().Detach(); // the callee left it undefined: nothing to clear
        return FailedCall(hr, excepInfo);
    }
    if (result) {
        // Without [retval], result is left VT_EMPTY. With one, its ownership moves to the caller.
        VariantInit(result);
        if (hasRetval)
            *result = slots.back().Detach();
    }
    return S_OK;
}
