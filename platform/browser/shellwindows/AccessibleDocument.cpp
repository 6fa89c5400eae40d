/*
 * Serves the browser's document interfaces from accessible objects. A document hands out a frame
 * collection built from SettledNestedDocuments; each frame window hands out a document, and the
 * body is an element whose text comes from SettledText. Each getter returns a newly allocated
 * wrapper, and a null out-pointer gives E_POINTER.
 */
#include "browser/shellwindows/SettledDocument.h"
#include "browser/shellwindows/ShellWindowsObjects.h"

#include "com/BStr.h"
#include "com/Variant.h"

STDMETHODIMP AccessibleDocument::get_frames(IHTMLFramesCollection2** frames)
{
    if (!frames)
        return E_POINTER;
    *frames = new AccessibleFrames(SettledNestedDocuments(document_.Get()));
    return S_OK;
}

STDMETHODIMP AccessibleDocument::get_body(IHTMLElement** body)
{
    if (!body)
        return E_POINTER;
    *body = new AccessibleElement(document_);
    return S_OK;
}

STDMETHODIMP AccessibleElement::get_outerText(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    std::string utf8;
    if (!SettledText(element_.Get(), utf8))
        return E_FAIL;
    *text = StringToOleStr(utf8);
    return S_OK;
}

STDMETHODIMP AccessibleFrames::get_length(LONG* length)
{
    if (!length)
        return E_POINTER;
    *length = static_cast<LONG>(documents_.size());
    return S_OK;
}

STDMETHODIMP AccessibleFrames::item(VARIANT* index, VARIANT* result)
{
    if (!index || !result)
        return E_POINTER;
    // The result is set to empty first, so the error returns leave it VT_EMPTY.
    VariantInit(result);
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, index, 0, VT_I4)))
        return DISP_E_TYPEMISMATCH;
    // With 3 frames, index 3 or -1 gives DISP_E_BADINDEX.
    if (number.lVal < 0 || size_t(number.lVal) >= documents_.size())
        return DISP_E_BADINDEX;
    result->vt = VT_DISPATCH;
    result->pdispVal = new AccessibleFrameWindow(documents_[size_t(number.lVal)]);
    return S_OK;
}

STDMETHODIMP AccessibleFrameWindow::get_document(IHTMLDocument2** document)
{
    if (!document)
        return E_POINTER;
    *document = new AccessibleDocument(document_);
    return S_OK;
}
