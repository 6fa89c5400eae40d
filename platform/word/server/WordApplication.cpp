/*
 * Implements the application object: creating it attaches to the office, and its properties hand
 * out the document collection and the active document.
 */
#include "word/server/WordObjects.h"

#include "base/Trace.h"
#include "com/ErrorInfo.h"
#include "word/server/OfficeConnection.h"

HRESULT WordFail(REFIID iid, const char* member, const std::string& text, HRESULT code)
{
    return SetErrorDescription(code, "Word", std::string(member) + ": " + text, iid);
}

HRESULT WordApplication::BeforeCreate()
{
    try {
        AttachOffice();
        return S_OK;
    } catch (const Exception& e) {
        TW_WARN(word, "%s", e.what());
        return WordFail(IID__Application, "Application", e.what(), CO_E_SERVER_EXEC_FAILURE);
    }
}

HRESULT WordApplication::InterfaceTypeInfo(ITypeInfo** info)
{
    return LoadModuleTypeInfo(reinterpret_cast<const void*>(&WordFail), IID__Application, info);
}

STDMETHODIMP WordApplication::InterfaceSupportsErrorInfo(REFIID riid)
{
    return riid == IID__Application ? S_OK : S_FALSE;
}

STDMETHODIMP WordApplication::get_Documents(Documents** prop)
{
    if (!prop)
        return E_POINTER;
    *prop = new WordDocuments;
    return S_OK;
}

STDMETHODIMP WordApplication::get_ActiveDocument(_Document** prop)
{
    if (!prop)
        return E_POINTER;
    *prop = nullptr;
    // Each call wraps the active OfficeDocument in a new WordDocument, so two calls give two
    // objects sharing one document.
    std::shared_ptr<OfficeDocument> active = WordDocument::Active();
    if (!active)
        return WordFail(IID__Application, "ActiveDocument", "es ist kein Dokument geöffnet", E_FAIL);
    *prop = new WordDocument(std::move(active));
    return S_OK;
}
