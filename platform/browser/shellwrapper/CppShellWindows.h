#pragma once
// The client wrapper of the shell's list of open browser windows (class CLSID_ShellWindows), in the
// shape of a generated server wrapper.
#include "browser/BrowserApi.h"
#include "vcl/OleServer.h"

class TCppShellWindows : public TOleServer {
public:
    // Not connected yet; AutoQuit has no effect, the list offers no call to quit.
    explicit TCppShellWindows(TComponent* AOwner);

    // The list's interface; raises when not connected.
    ComPtr<IShellWindows> GetDefaultInterface() const;

    // The calls of IShellWindows; each raises naming the call when it fails.
    LONG get_Count() const;
    // The window's object at index, possibly null.
    ComPtr<IDispatch> Item(const VARIANT& index) const;
};
