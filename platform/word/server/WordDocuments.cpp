/*
 * Implements the document collection: Open takes the file name from its first argument, loads the
 * document through OfficeDocument and makes it the active one.
 */
#include "word/server/WordObjects.h"

#include "base/Files.h"
#include "base/Trace.h"
#include "com/VariantHolder.h"

namespace {

// The text of a VT_BSTR argument, also one passed by reference; false for anything else.
bool TextOf(const VARIANT* v, AnsiString& text)
{
    // One level of VT_BYREF | VT_VARIANT is unwrapped first; a BSTR is then taken directly or
    // through a non-null pointer.
    if (v && v->vt == (VT_BYREF | VT_VARIANT))
        v = v->pvarVal;
    if (!v)
        return false;
    if (v->vt == VT_BSTR) {
        text = BSTRToString(v->bstrVal);
        return true;
    }
    if (v->vt == (VT_BYREF | VT_BSTR) && v->pbstrVal) {
        text = BSTRToString(*v->pbstrVal);
        return true;
    }
    return false;
}

} // namespace

HRESULT WordDocuments::InterfaceTypeInfo(ITypeInfo** info)
{
    return LoadModuleTypeInfo(reinterpret_cast<const void*>(&WordFail), IID_Documents, info);
}

STDMETHODIMP WordDocuments::InterfaceSupportsErrorInfo(REFIID riid)
{
    return riid == IID_Documents ? S_OK : S_FALSE;
}

STDMETHODIMP WordDocuments::Open(VARIANT* FileName, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                 VARIANT*, VARIANT*, VARIANT*, VARIANT*, _Document** prm)
{
    if (!prm)
        return E_POINTER;
    *prm = nullptr;
    AnsiString name;
    if (!TextOf(FileName, name))
        return WordFail(IID_Documents, "Open", "FileName ist kein Text", DISP_E_TYPEMISMATCH);
    try {
        // The constructor loads the file and raises Exception on failure, so a document enters the
        // list only once loaded; it is added before being wrapped, so it is active at once.
        auto document = std::make_shared<OfficeDocument>(ToPosixPath(name));
        WordDocument::Opened(document);
        *prm = new WordDocument(std::move(document));
        return S_OK;
    } catch (const Exception& e) {
        TW_TRACE(word, "Open %s: %s", name.c_str(), e.what());
        return WordFail(IID_Documents, "Open", e.what(), E_FAIL);
    }
}
