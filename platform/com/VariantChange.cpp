// VariantChangeType: the conversions between integers, booleans, texts and interfaces.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "com/Unknown.h"

namespace {

// The integer tags this converter handles; IntegerOf widens each of them to long long, and
// StoreInteger range-checks against each of them.
bool IsInteger(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_INT:
    case VT_UINT: return true;
    default: return false;
    }
}

// A VARIANT_TRUE boolean becomes -1, so converting true to VT_UI1 fails with DISP_E_OVERFLOW
// instead of giving 255. VT_EMPTY reaches the default and counts as 0.
long long IntegerOf(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: return v.lVal;
    case VT_UI4: return v.ulVal;
    case VT_I8: return v.llVal;
    case VT_INT: return v.intVal;
    case VT_UINT: return v.uintVal;
    case VT_BOOL: return v.boolVal ? -1 : 0;
    default: return 0;
    }
}

// The range is checked before out is touched, so on overflow out stays unwritten. For example, 300
// into VT_I1 fails because it is above SCHAR_MAX (127). VT_I8 and any unlisted tag take the full
// long long range.
HRESULT StoreInteger(VARIANT& out, VARTYPE vt, long long n)
{
    long long lo, hi;
    switch (vt) {
    case VT_I1:
        lo = SCHAR_MIN;
        hi = SCHAR_MAX;
        break;
    case VT_UI1:
        lo = 0;
        hi = UCHAR_MAX;
        break;
    case VT_I2:
        lo = SHRT_MIN;
        hi = SHRT_MAX;
        break;
    case VT_UI2:
        lo = 0;
        hi = USHRT_MAX;
        break;
    case VT_I4:
    case VT_INT:
        lo = INT_MIN;
        hi = INT_MAX;
        break;
    case VT_UI4:
    case VT_UINT:
        lo = 0;
        hi = UINT_MAX;
        break;
    default:
        lo = LLONG_MIN;
        hi = LLONG_MAX;
        break;
    }
    if (n < lo || n > hi)
        return DISP_E_OVERFLOW;
    VariantInit(&out);
    out.vt = vt;
    switch (vt) {
    case VT_I1: out.cVal = char(n); break;
    case VT_UI1: out.bVal = BYTE(n); break;
    case VT_I2: out.iVal = SHORT(n); break;
    case VT_UI2: out.uiVal = USHORT(n); break;
    case VT_I4: out.lVal = LONG(n); break;
    case VT_UI4: out.ulVal = ULONG(n); break;
    case VT_INT: out.intVal = INT(n); break;
    case VT_UINT: out.uintVal = UINT(n); break;
    default: out.llVal = n; break;
    }
    return S_OK;
}

// A decimal number with blanks around it and an optional sign; "True"/"False" for booleans.
HRESULT ParseNumber(BSTR text, bool allowBoolWords, long long& n)
{
    AnsiString s = Trim(BSTRToString(text));
    if (allowBoolWords) {
        if (SameText(s, "True")) {
            n = -1;
            return S_OK;
        }
        if (SameText(s, "False")) {
            n = 0;
            return S_OK;
        }
    }
    // An all-blank text is a mismatch, not zero.
    if (s.empty())
        return DISP_E_TYPEMISMATCH;
    // errno is reset so that the ERANGE test below can only come from this strtoll call.
    errno = 0;
    char* end = nullptr;
    n = std::strtoll(s.c_str(), &end, 10);
    // Partial parses are rejected: for "12abc", strtoll stops at 'a', so *end is not the
    // terminator.
    if (end == s.c_str() || *end != '\0')
        return DISP_E_TYPEMISMATCH;
    // This is checked after the format test. strtoll clamps a number too large for long long to
    // LLONG_MAX and sets ERANGE, and that becomes DISP_E_OVERFLOW here.
    if (errno == ERANGE)
        return DISP_E_OVERFLOW;
    return S_OK;
}

// Converts a plain (not by-reference) value into out, which is uninitialised.
HRESULT Convert(VARIANT& out, const VARIANT& in, USHORT flags, VARTYPE vt)
{
    // When the type already matches, VariantCopy makes the copy, so out gets its own BSTR or
    // interface reference.
    if (in.vt == vt) {
        VariantInit(&out);
        return VariantCopy(&out, &in);
    }
    VARTYPE from = in.vt;
    // VT_EMPTY counts as a number, so an empty value converts to 0 or to false.
    bool numericSource = from == VT_EMPTY || from == VT_BOOL || IsInteger(from);
    if (IsInteger(vt)) {
        if (numericSource)
            return StoreInteger(out, vt, IntegerOf(in));
        if (from == VT_BSTR) {
            long long n;
            // Boolean words are refused for integer targets, so "True" to VT_I4 is a mismatch.
            HRESULT hr = ParseNumber(in.bstrVal, false, n);
            return FAILED(hr) ? hr : StoreInteger(out, vt, n);
        }
        return DISP_E_TYPEMISMATCH;
    }
    if (vt == VT_BOOL) {
        long long n = 0;
        if (from == VT_BSTR) {
            HRESULT hr = ParseNumber(in.bstrVal, true, n);
            if (FAILED(hr))
                return hr;
        } else if (numericSource) {
            n = IntegerOf(in);
        } else {
            return DISP_E_TYPEMISMATCH;
        }
        VariantInit(&out);
        out.vt = VT_BOOL;
        // Any nonzero number is true; for example, 5 and "-3" both give VARIANT_TRUE.
        out.boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    if (vt == VT_BSTR) {
        AnsiString text;
        // Without VARIANT_ALPHABOOL, a boolean falls through to the numeric branch and becomes
        // "-1" or "0".
        if (from == VT_EMPTY)
            text = "";
        else if (from == VT_BOOL && (flags & VARIANT_ALPHABOOL))
            text = in.boolVal ? "True" : "False";
        else if (numericSource)
            text = std::to_string(IntegerOf(in));
        else
            return DISP_E_TYPEMISMATCH;
        VariantInit(&out);
        out.vt = VT_BSTR;
        out.bstrVal = StringToOleStr(text);
        // A null string from StringToOleStr is reported as E_OUTOFMEMORY.
        return out.bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && (from == VT_UNKNOWN || from == VT_DISPATCH)) {
        VariantInit(&out);
        out.vt = vt;
        // A null interface converts to a null of the target kind without any call being made.
        if (!in.punkVal)
            return S_OK;
        void* p = nullptr;
        // QueryInterface adds the reference that out then owns.
        HRESULT hr = in.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
        if (FAILED(hr)) {
            // out is reset to VT_EMPTY so that no one clears a pointer that was never set.
            out.vt = VT_EMPTY;
            return hr;
        }
        out.punkVal = static_cast<IUnknown*>(p);
        return S_OK;
    }
    if (vt == VT_EMPTY) {
        VariantInit(&out);
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// Targets outside this set fail early with DISP_E_BADVARTYPE. Targets inside it that Convert has
// no branch for, such as VT_R8, end in DISP_E_TYPEMISMATCH.
bool IsKnownTarget(VARTYPE vt)
{
    return vt == VT_EMPTY || vt == VT_NULL || vt == VT_BOOL || vt == VT_BSTR || vt == VT_UNKNOWN ||
           vt == VT_DISPATCH || vt == VT_ERROR || vt == VT_R4 || vt == VT_R8 || vt == VT_UI8 || IsInteger(vt);
}

} // namespace

HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!IsKnownTarget(vt))
        return DISP_E_BADVARTYPE;
    VARIANT value;
    VariantInit(&value);
    // VariantCopyInd follows a by-reference source to its value, which is why Convert only ever
    // sees plain values.
    HRESULT hr = VariantCopyInd(&value, src);
    if (FAILED(hr))
        return hr;
    VARIANT result;
    hr = Convert(result, value, flags, vt);
    VariantClear(&value);
    if (FAILED(hr))
        return hr;
    // dest is cleared only after the conversion has succeeded, so on failure it keeps its old
    // value.
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *dest = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt)
{
    return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}
