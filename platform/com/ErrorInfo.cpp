/*
 * Keeps one error object per thread. CreateErrorInfo makes an ErrorObject that a failing method
 * fills through ICreateErrorInfo, and SetErrorInfo stores it as the thread's IErrorInfo.
 * GetErrorInfo hands it to a reader and empties the slot, so each error is read once.
 * SetErrorDescription runs that whole sequence for a source and description and returns the
 * failing code unchanged, so a method can end with "return SetErrorDescription(...)".
 */
#include "com/ErrorInfo.h"

#include "com/BstrHolder.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"

namespace {

// One object serves both interfaces: a server fills it through ICreateErrorInfo, a client reads
// it through IErrorInfo.
class ErrorObject final : public TComObject<IErrorInfo, ICreateErrorInfo> {
public:
    STDMETHODIMP GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_INVALIDARG;
        *guid = guid_;
        return S_OK;
    }
    STDMETHODIMP GetSource(BSTR* out) override { return Give(source_, out); }
    STDMETHODIMP GetDescription(BSTR* out) override { return Give(description_, out); }
    STDMETHODIMP GetHelpFile(BSTR* out) override { return Give(helpFile_, out); }
    STDMETHODIMP GetHelpContext(DWORD* out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = helpContext_;
        return S_OK;
    }

    STDMETHODIMP SetGUID(REFGUID guid) override
    {
        guid_ = guid;
        return S_OK;
    }
    STDMETHODIMP SetSource(LPOLESTR text) override { return Take(source_, text); }
    STDMETHODIMP SetDescription(LPOLESTR text) override { return Take(description_, text); }
    STDMETHODIMP SetHelpFile(LPOLESTR text) override { return Take(helpFile_, text); }
    STDMETHODIMP SetHelpContext(DWORD context) override
    {
        helpContext_ = context;
        return S_OK;
    }

private:
    ~ErrorObject() override = default;
    // Hands out a fresh copy of the stored text, which the caller frees; a field never set yields
    // a null BSTR with S_OK, not an error.
    static HRESULT Give(const BstrHolder& text, BSTR* out)
    {
        if (!out)
            return E_INVALIDARG;
        *out = text ? SysAllocStringLen(text.Get(), text.Length()) : nullptr;
        return S_OK;
    }
    // A null text is stored as an empty string, so a later Give returns an empty, non-null BSTR;
    // when allocation fails the previous text stays in place.
    static HRESULT Take(BstrHolder& field, LPOLESTR text)
    {
        BSTR copy = SysAllocString(text ? text : u"");
        if (!copy)
            return E_OUTOFMEMORY;
        field.Reset(copy);
        return S_OK;
    }

    GUID guid_ = GUID_NULL;
    BstrHolder source_;
    BstrHolder description_;
    BstrHolder helpFile_;
    DWORD helpContext_ = 0;
};

// The slot holds one reference per thread; assigning a new object releases the previous one.
thread_local ComPtr<IErrorInfo> threadError;

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = static_cast<ICreateErrorInfo*>(new ErrorObject);
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    threadError = info;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (reserved != 0)
        return E_INVALIDARG;
    if (!threadError)
        return S_FALSE;
    *out = threadError.Detach();
    return S_OK;
}

HRESULT SetErrorDescription(HRESULT code, const AnsiString& source, const AnsiString& description,
                            REFGUID iid)
{
    ComPtr<ICreateErrorInfo> create;
    ComPtr<IErrorInfo> info;
    // When the object cannot be made, no description is recorded, but code is still returned so
    // callers need no separate path.
    if (FAILED(CreateErrorInfo(&create)) || FAILED(create.As(info)))
        return code;
    BstrHolder sourceText(source), descriptionText(description);
    create->SetGUID(iid);
    create->SetSource(sourceText.Get());
    create->SetDescription(descriptionText.Get());
    SetErrorInfo(0, info.Get());
    return code;
}
