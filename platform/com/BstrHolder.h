#pragma once
// BstrHolder: owns one BSTR and frees it when it goes. Moves, never copies.
//
// Out parameters follow ComPtr's rule: `&b` and GetAddressOf() hand out the slot of an empty
// holder and throw Exception when it still owns a text; ReleaseAndGetAddressOf() frees it first.
#include <string_view>
#include <utility>

#include "base/SysUtils.h"
#include "com/BStr.h"

class BstrHolder {
public:
    BstrHolder() = default;
    // A new BSTR of the 8-bit text (embedded zeros kept), or of the wide characters.
    explicit BstrHolder(const AnsiString& text) : b_(StringToOleStr(text)) {}
    explicit BstrHolder(std::u16string_view text) : b_(SysAllocStringLen(text.data(), UINT(text.size()))) {}
    BstrHolder(BstrHolder&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
    BstrHolder& operator=(BstrHolder&& o) noexcept
    {
        Reset(std::exchange(o.b_, nullptr));
        return *this;
    }
    BstrHolder(const BstrHolder&) = delete;
    BstrHolder& operator=(const BstrHolder&) = delete;
    ~BstrHolder() { SysFreeString(b_); }

    // Adopts a BSTR the caller owns.
    static BstrHolder Attach(BSTR owned)
    {
        BstrHolder h;
        h.b_ = owned;
        return h;
    }
    // Gives the BSTR away to the caller.
    BSTR Detach() { return std::exchange(b_, nullptr); }
    // Frees the text and adopts `owned` instead.
    void Reset(BSTR owned = nullptr) { SysFreeString(std::exchange(b_, owned)); }

    BSTR Get() const { return b_; }
    explicit operator bool() const { return b_ != nullptr; }
    UINT Length() const { return SysStringLen(b_); }
    // The whole text as the programs' 8-bit text, embedded zeros included.
    AnsiString ToString() const { return BSTRToString(b_); }
    std::u16string ToWide() const { return b_ ? std::u16string(b_, SysStringLen(b_)) : std::u16string(); }

    BSTR* operator&() { return GetAddressOf(); }
    BSTR* GetAddressOf()
    {
        if (b_)
            throw Exception(
                "BstrHolder: Ausgabeparameter auf einen belegten Text (ReleaseAndGetAddressOf verwenden)");
        return &b_;
    }
    BSTR* ReleaseAndGetAddressOf()
    {
        Reset();
        return &b_;
    }

private:
    BSTR b_ = nullptr;
};
