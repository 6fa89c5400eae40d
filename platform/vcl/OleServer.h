#pragma once
// TOleServer: the base of the generated wrappers of automation servers. Connect creates the
// server's object by its class id; Disconnect lets it go, asking the server to quit first only
// when AutoQuit is set and the wrapper knows how (QuitServer).
#include "base/AnsiString.h"
#include "com/ComPtr.h"
#include "com/Unknown.h"
#include "com/Variant.h"
#include "vcl/Classes.h"

class TOleServer : public TComponent {
public:
    TOleServer(TComponent* AOwner, REFCLSID clsid, const AnsiString& serverName);
    // Disconnects.
    ~TOleServer() override;

    // Raises EOleSysError naming the server and the cause when the object cannot be created.
    // Connecting again while connected does nothing.
    void Connect();
    void Disconnect();
    bool Connected() const { return static_cast<bool>(server_); }

    bool AutoQuit = true;

protected:
    IUnknown* ServerUnknown() const { return server_.Get(); }
    // Asks the server to end; called by Disconnect when AutoQuit is set. Servers without such a
    // call leave it empty.
    virtual void QuitServer() {}
    const AnsiString& ServerName() const { return serverName_; }

private:
    CLSID clsid_;
    AnsiString serverName_;
    ComPtr<IUnknown> server_;
};

// An omitted argument of an automation call: VT_ERROR with DISP_E_PARAMNOTFOUND.
VARIANT EmptyParam();

// Raises EOleSysError (EOleException when the server left an error object) naming `call` when hr
// is a failure; returns hr otherwise.
HRESULT OleServerCheck(HRESULT hr, const AnsiString& call);
