/*
 * Holds one automation server object, created on demand by class id. Disconnecting optionally asks
 * it to quit before the reference is dropped. OleServerCheck turns a failed HRESULT into an
 * exception that carries the server's own error text when it left one.
 */
#include "vcl/OleServer.h"

#include "com/ComApi.h"
#include "com/ErrorInfo.h"
#include "com/Guid.h"
#include "com/OleError.h"

TOleServer::TOleServer(TComponent* AOwner, REFCLSID clsid, const AnsiString& serverName)
    : TComponent(AOwner), clsid_(clsid), serverName_(serverName)
{
}

TOleServer::~TOleServer() { Disconnect(); }

void TOleServer::Connect()
{
    if (server_)
        return;
    ComPtr<IUnknown> server;
    // An error object left from before must not be taken for this call's.
    SetErrorInfo(0, nullptr);
    OleServerCheck(CoCreateInstance(clsid_, nullptr, CLSCTX_SERVER, IID_IUnknown, server.PutVoid()),
                   "Verbindung zu " + serverName_ + " " + GUIDToString(clsid_));
    // server_ is set only after the check passed; a failed creation throws and leaves the wrapper
    // unconnected.
    server_ = std::move(server);
}

void TOleServer::Disconnect()
{
    if (!server_)
        return;
    // QuitServer runs while the reference is still held, so it can still call into the server.
    if (AutoQuit)
        QuitServer();
    server_ = nullptr;
}

VARIANT EmptyParam()
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

HRESULT OleServerCheck(HRESULT hr, const AnsiString& call)
{
    if (SUCCEEDED(hr))
        return hr;
    const AnsiString message = call + ": " + SysErrorMessage(hr);
    ComPtr<IErrorInfo> info;
    // Anything but S_OK, or an error object with an empty description, falls through to a plain
    // EOleSysError; both BSTRs are freed before any throw.
    if (GetErrorInfo(0, &info) == S_OK && info) {
        BSTR source = nullptr, description = nullptr;
        info->GetSource(&source);
        info->GetDescription(&description);
        const AnsiString sourceText = BSTRToString(source), descriptionText = BSTRToString(description);
        SysFreeString(source);
        SysFreeString(description);
        if (!descriptionText.empty())
            throw EOleException(message + " (" + descriptionText + ")", hr, sourceText);
    }
    throw EOleSysError(message, hr);
}
