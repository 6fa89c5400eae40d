#pragma once
// TReadSomeTextImpl: an object of the class ReadSomeText. It holds no data of its own: every
// object acts on the one main form (ReaderForm). Each live object holds a server lock.
//
// Its one interface table serves IUnknown, IDispatch and IReadSomeText; for a plain object that
// table is its identity. An aggregated object is a part of its outer object: the outer object
// holds the inner IUnknown, and the table's QueryInterface, AddRef and Release go to the outer
// object.
#include "Reader_TLB.h"

#include <atomic>

class TReadSomeTextImpl final : public IReadSomeText {
public:
    // A new object with one reference on its inner IUnknown; null when memory is exhausted.
    static TReadSomeTextImpl* Create(IUnknown* outer);
    // The non-delegating IUnknown, which owns the reference count (for an aggregated object,
    // what the outer object holds).
    IUnknown* Inner() { return &inner_; }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // Served by the type information of IReadSomeText from the library registered for
    // LIBID_Reader 1.0.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override;

    // S_OK and a null text: texts handed over cannot be read back.
    STDMETHODIMP get_Text(BSTR* Value) override;
    // Hands the text to the buffer timer, which reads it after the call.
    STDMETHODIMP put_Text(BSTR Value) override;
    // Stops the run: the program ends about 5 s later.
    STDMETHODIMP StopReading() override;
    STDMETHODIMP get_Text2(BSTR* Value) override;
    // Reads the text inside the call.
    STDMETHODIMP put_Text2(BSTR Value) override;
    // Hands the text to a second reading program through "temp.txt" in the program's folder.
    STDMETHODIMP put_ReadOfficeText(BSTR Value) override;

private:
    explicit TReadSomeTextImpl(IUnknown* outer);
    ~TReadSomeTextImpl();

    // The inner, non-delegating IUnknown: it owns the object's reference count.
    class TInner final : public IUnknown {
    public:
        explicit TInner(TReadSomeTextImpl* owner) : owner_(owner) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;

    private:
        TReadSomeTextImpl* Owner() { return owner_; }
        TReadSomeTextImpl* owner_;
    };

    // The interface table for the listed interfaces (IReadSomeText, IDispatch), or null.
    IReadSomeText* FindInMap(REFIID riid);
    IUnknown* Controlling() { return outer_ ? outer_ : &inner_; }

    TInner inner_;
    IUnknown* outer_;
    std::atomic<ULONG> refs_{1};
};
