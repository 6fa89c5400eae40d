#pragma once
// The IUnknown part of an object that implements one or more interfaces:
//
//   class Control final : public TComObject<IDirectSS, IConnectionPointContainer, ISupportErrorInfo> {...};
//
// QueryInterface answers IUnknown (through the first listed interface), each listed interface, and
// IDispatch for every listed interface derived from it. An object that also answers identifiers
// known only at run time overrides FindInterface (and calls the base's for the rest).
//
// TComObject starts with one reference and deletes the object at the last Release.
// TStaticComObject is for an object in static storage that lives as long as its module (a class
// object): AddRef and Release count nothing.
#include <atomic>
#include <tuple>
#include <type_traits>

#include "com/Unknown.h"

template <class... Interfaces>
class TComInterfaces : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = FindInterface(riid);
        if (!*object)
            return E_NOINTERFACE;
        static_cast<First*>(this)->AddRef();
        return S_OK;
    }

protected:
    TComInterfaces() = default;
    ~TComInterfaces() = default;

    // The pointer QueryInterface hands out for riid, or null. It follows the first interface's
    // methods in the vtable.
    virtual void* FindInterface(REFIID riid)
    {
        if (riid == IID_IUnknown)
            return static_cast<IUnknown*>(static_cast<First*>(this));
        void* found = nullptr;
        ((found = found ? found : Match<Interfaces>(riid)), ...);
        return found;
    }

private:
    template <class I>
    void* Match(REFIID riid)
    {
        bool answers = riid == I::uuid || (std::is_base_of_v<IDispatch, I> && riid == IID_IDispatch);
        return answers ? static_cast<I*>(this) : nullptr;
    }
};

template <class... Interfaces>
class TComObject : public TComInterfaces<Interfaces...> {
public:
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override
    {
        ULONG n = --refs_;
        if (n == 0)
            delete this;
        return n;
    }

protected:
    TComObject() = default;
    // Virtual, so the last Release ends the whole object.
    virtual ~TComObject() = default;

private:
    std::atomic<ULONG> refs_{1};
};

template <class... Interfaces>
class TStaticComObject : public TComInterfaces<Interfaces...> {
public:
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};
