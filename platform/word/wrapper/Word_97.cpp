/*
 * Wraps the word processor's application object. Each accessor first gets the _Application
 * interface by querying the connected server, then makes one call on it and passes the HRESULT to
 * OleServerCheck with that call's name. GetDefaultInterface raises before any call when no server
 * is connected.
 */
#include "word/wrapper/Word_97.h"

#include "base/SysUtils.h"

TWordApplication::TWordApplication(TComponent* AOwner) : TOleServer(AOwner, CLSID_Application, "Word") {}

ComPtr<_Application> TWordApplication::GetDefaultInterface() const
{
    if (!ServerUnknown())
        throw Exception("Word ist nicht verbunden");
    ComPtr<_Application> application;
    OleServerCheck(ServerUnknown()->QueryInterface(IID__Application, application.PutVoid()), "_Application");
    return application;
}

ComPtr<Documents> TWordApplication::get_Documents() const
{
    ComPtr<Documents> documents;
    OleServerCheck(GetDefaultInterface()->get_Documents(&documents), "_Application.get_Documents");
    return documents;
}

ComPtr<_Document> TWordApplication::get_ActiveDocument() const
{
    ComPtr<_Document> document;
    OleServerCheck(GetDefaultInterface()->get_ActiveDocument(&document), "_Application.get_ActiveDocument");
    return document;
}
