#pragma once
// ComPtr<T>: holds one reference to an interface and releases it when it goes.
//
// Out parameters: `&p`, GetAddressOf() and PutVoid() hand out the empty slot and throw Exception
// when p still holds a reference (the callee would overwrite it and the reference would be lost).
// ReleaseAndGetAddressOf() releases the reference first, for a pointer that is filled again.
#include <utility>

#include "base/SysUtils.h"
#include "com/Unknown.h"

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference (AddRef).
    ComPtr(T* p) : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& o)
    {
        ComPtr(o).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept
    {
        ComPtr(std::move(o)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p)
    {
        ComPtr(p).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // Adopts a reference the caller already owns (no AddRef).
    static ComPtr Attach(T* p)
    {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    // Gives the reference away to the caller.
    T* Detach() { return std::exchange(p_, nullptr); }
    void Reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    void Swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: the slot of an empty pointer (see above).
    T** operator&() { return GetAddressOf(); }
    T** GetAddressOf()
    {
        if (p_)
            throw Exception(
                "ComPtr: Ausgabeparameter auf einen belegten Zeiger (ReleaseAndGetAddressOf verwenden)");
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(GetAddressOf()); }
    T** ReleaseAndGetAddressOf()
    {
        Reset();
        return &p_;
    }

    // QueryInterface for U (by U::uuid).
    template <class U>
    HRESULT As(ComPtr<U>& out) const
    {
        out = nullptr;
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(U::uuid, out.PutVoid());
    }
    // Copies the reference into an out parameter with AddRef.
    HRESULT CopyTo(T** out) const
    {
        if (!out)
            return E_POINTER;
        *out = p_;
        if (p_)
            p_->AddRef();
        return S_OK;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};
