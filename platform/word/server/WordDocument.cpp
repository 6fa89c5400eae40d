/*
 * Keeps the process-wide list of open documents and implements the document and range objects,
 * which share their OfficeDocument through shared_ptr; the list holds a reference too, until Close
 * takes the document out.
 */
#include "word/server/WordObjects.h"

#include "com/BStr.h"

#include <algorithm>
#include <vector>

namespace {

// The documents opened in this process that are still open, the active one last.
std::vector<std::shared_ptr<OfficeDocument>>& OpenDocuments()
{
    // A function-local static, made on first use; the last entry is the active document: open A,
    // then B, and B is active; close B and A is active again.
    static std::vector<std::shared_ptr<OfficeDocument>> documents;
    return documents;
}

} // namespace

std::shared_ptr<OfficeDocument> WordDocument::Active()
{
    auto& documents = OpenDocuments();
    return documents.empty() ? nullptr : documents.back();
}

void WordDocument::Opened(std::shared_ptr<OfficeDocument> document)
{
    OpenDocuments().push_back(std::move(document));
}

HRESULT WordDocument::InterfaceTypeInfo(ITypeInfo** info)
{
    return LoadModuleTypeInfo(reinterpret_cast<const void*>(&WordFail), IID__Document, info);
}

STDMETHODIMP WordDocument::InterfaceSupportsErrorInfo(REFIID riid)
{
    return riid == IID__Document ? S_OK : S_FALSE;
}

STDMETHODIMP WordDocument::get_Content(Range** prop)
{
    if (!prop)
        return E_POINTER;
    *prop = nullptr;
    if (!document_->IsOpen())
        return WordFail(IID__Document, "Content", "das Dokument ist geschlossen", E_FAIL);
    *prop = new WordRange(document_);
    return S_OK;
}

STDMETHODIMP WordDocument::Close(VARIANT*, VARIANT*, VARIANT*)
{
    auto& documents = OpenDocuments();
    // Every entry for this document goes before the closing, so even a failed Close leaves it no
    // longer active.
    documents.erase(std::remove(documents.begin(), documents.end(), document_), documents.end());
    try {
        document_->Close();
        return S_OK;
    } catch (const Exception& e) {
        return WordFail(IID__Document, "Close", e.what(), E_FAIL);
    }
}

HRESULT WordRange::InterfaceTypeInfo(ITypeInfo** info)
{
    return LoadModuleTypeInfo(reinterpret_cast<const void*>(&WordFail), IID_Range, info);
}

STDMETHODIMP WordRange::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID_Range ? S_OK : S_FALSE; }

STDMETHODIMP WordRange::get_Text(BSTR* prop)
{
    if (!prop)
        return E_POINTER;
    *prop = nullptr;
    try {
        const std::u16string text = document_->Text();
        *prop = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        // A null string counts as out of memory only when there was text to copy.
        return *prop || text.empty() ? S_OK : E_OUTOFMEMORY;
    } catch (const Exception& e) {
        return WordFail(IID_Range, "Text", e.what(), E_FAIL);
    }
}
