#pragma once
// The word processor's automation objects: the application, its document collection, a document
// and its content range. Each is dispatched through the type library embedded in the module. The
// documents opened through any application object of the process form one list; the active
// document is the one opened last that is still open.
#include "Word_TLB.h"
#include "com/DispatchObject.h"
#include "com/ErrorInfo.h"
#include "word/server/OfficeConnection.h"

#include <memory>
#include <string>

// Reports a failure of `member` of the interface `iid` through the thread's error object; returns code.
HRESULT WordFail(REFIID iid, const char* member, const std::string& text, HRESULT code);

class WordApplication final : public TDispatchObject<_Application, ISupportErrorInfo> {
public:
    // Attaches to the machine's office, starting it when it does not run: a client that cannot
    // reach the office gets no object.
    static HRESULT BeforeCreate();
    STDMETHOD(get_Documents)(Documents** prop) override;
    STDMETHOD(get_ActiveDocument)(_Document** prop) override;
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

private:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;
};

class WordDocuments final : public TDispatchObject<Documents, ISupportErrorInfo> {
public:
    STDMETHOD(Open)
    (VARIANT* FileName, VARIANT* ConfirmConversions, VARIANT* ReadOnly, VARIANT* AddToRecentFiles,
     VARIANT* PasswordDocument, VARIANT* PasswordTemplate, VARIANT* Revert, VARIANT* WritePasswordDocument,
     VARIANT* WritePasswordTemplate, VARIANT* Format, _Document** prm) override;
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

private:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;
};

class WordDocument final : public TDispatchObject<_Document, ISupportErrorInfo> {
public:
    explicit WordDocument(std::shared_ptr<OfficeDocument> document) : document_(std::move(document)) {}
    STDMETHOD(get_Content)(Range** prop) override;
    STDMETHOD(Close)(VARIANT* SaveChanges, VARIANT* OriginalFormat, VARIANT* RouteDocument) override;
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // The active document, or null when none is open.
    static std::shared_ptr<OfficeDocument> Active();
    // Adds a newly opened document to the list; it becomes the active one.
    static void Opened(std::shared_ptr<OfficeDocument> document);

private:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;
    std::shared_ptr<OfficeDocument> document_;
};

class WordRange final : public TDispatchObject<Range, ISupportErrorInfo> {
public:
    explicit WordRange(std::shared_ptr<OfficeDocument> document) : document_(std::move(document)) {}
    STDMETHOD(get_Text)(BSTR* prop) override;
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

private:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;
    std::shared_ptr<OfficeDocument> document_;
};
