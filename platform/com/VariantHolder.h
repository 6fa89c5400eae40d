#pragma once
// VariantHolder: owns one VARIANT, empty at the start and cleared (VariantClear) when it goes.
// Moves, never copies.
//
// Out parameters follow ComPtr's rule: `&v` and GetAddressOf() hand out an empty variant and throw
// Exception when it still holds a value; ReleaseAndGetAddressOf() clears it first.
#include <memory>
#include <utility>

#include "base/SysUtils.h"
#include "com/BStr.h"
#include "com/Variant.h"

class VariantHolder {
public:
    VariantHolder() { VariantInit(&v_); }
    VariantHolder(VariantHolder&& o) noexcept : v_(o.v_) { VariantInit(&o.v_); }
    VariantHolder& operator=(VariantHolder&& o) noexcept
    {
        if (this != std::addressof(o)) {
            VariantClear(&v_);
            v_ = o.v_;
            VariantInit(&o.v_);
        }
        return *this;
    }
    VariantHolder(const VariantHolder&) = delete;
    VariantHolder& operator=(const VariantHolder&) = delete;
    ~VariantHolder() { VariantClear(&v_); }

    // Takes over what v owns; v is left empty.
    static VariantHolder Attach(VARIANT& v)
    {
        VariantHolder h;
        h.v_ = v;
        VariantInit(&v);
        return h;
    }
    // A VT_BSTR holding a copy of text.
    static VariantHolder OfText(const AnsiString& text)
    {
        VariantHolder h;
        h.v_.vt = VT_BSTR;
        h.v_.bstrVal = StringToOleStr(text);
        return h;
    }
    // Gives the value away to the caller, who clears it.
    VARIANT Detach()
    {
        VARIANT v = v_;
        VariantInit(&v_);
        return v;
    }
    void Clear() { VariantClear(&v_); }

    const VARIANT& Get() const { return v_; }
    const VARIANT* operator->() const { return &v_; }

    // For an [in] VARIANT* parameter: the callee reads the value, the holder keeps it.
    VARIANT* In() { return &v_; }

    VARIANT* operator&() { return GetAddressOf(); }
    VARIANT* GetAddressOf()
    {
        if (v_.vt != VT_EMPTY)
            throw Exception(
                "VariantHolder: Ausgabeparameter auf einen belegten Wert (ReleaseAndGetAddressOf verwenden)");
        return &v_;
    }
    VARIANT* ReleaseAndGetAddressOf()
    {
        VariantClear(&v_);
        return &v_;
    }

private:
    VARIANT v_;
};
