#pragma once
// The client wrapper of the word processor's application object (class CLSID_Application), in the
// shape of a generated server wrapper.
#include "Word_TLB.h"
#include "vcl/OleServer.h"

class TWordApplication : public TOleServer {
public:
    // Not connected yet; AutoQuit has no effect, the server offers no call to quit.
    explicit TWordApplication(TComponent* AOwner);

    // The application's interface; raises when not connected.
    ComPtr<_Application> GetDefaultInterface() const;

    // The calls of _Application; each raises naming the call when it fails.
    ComPtr<Documents> get_Documents() const;
    ComPtr<_Document> get_ActiveDocument() const;
};
