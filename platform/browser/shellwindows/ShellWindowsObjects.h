#pragma once
// The shell's window list on the desktop's accessibility bus: the list (IShellWindows), each
// browser window in it (IWebBrowser2), the page it shows (IHTMLDocument2), the page's body
// (IHTMLElement), its frames (IHTMLFramesCollection2) and a frame's window (IHTMLWindow2).
// The objects carry no type information; they are called through their interfaces.
#include "browser/BrowserApi.h"
#include "browser/shellwindows/AtspiAccess.h"
#include "com/ComObject.h"
#include "com/ErrorInfo.h"

#include "com/PlainDispatchObject.h"

#include <string>
#include <vector>

// Reports a failure of `member` of the interface `iid` through the thread's error object; returns code.
HRESULT ShellWindowsFail(REFIID iid, const char* member, const std::string& text, HRESULT code);

class ShellWindowList final : public TPlainDispatchObject<IShellWindows, ISupportErrorInfo> {
public:
    // The count lists the windows anew; Item takes them from the last count (or lists them when
    // none was taken yet). Both fail when the accessibility bus cannot be reached.
    STDMETHOD(get_Count)(LONG* count) override;
    STDMETHOD(Item)(VARIANT index, IDispatch** item) override;
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

private:
    HRESULT List(const char* member);
    std::vector<AtspiRef> frames_;
    bool listed_ = false;
};

// One browser window. Only get_HWND and get_Document do anything: it is the user's window.
class DesktopBrowser final : public TPlainDispatchObject<IWebBrowser2> {
public:
    explicit DesktopBrowser(AtspiRef frame) : frame_(std::move(frame)) {}
    STDMETHOD(put_Visible)(VARIANT_BOOL visible) override;
    STDMETHOD(Navigate2)
    (VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers) override;
    STDMETHOD(get_Busy)(VARIANT_BOOL* busy) override;
    STDMETHOD(get_StatusText)(BSTR* statusText) override;
    // The page of the window's selected tab; null when it shows none.
    STDMETHOD(get_Document)(IDispatch** document) override;
    // The window's X11 top-level window; fails when it cannot be found (the window is gone).
    STDMETHOD(get_HWND)(HWND* handle) override;

private:
    AtspiRef frame_;
};

class AccessibleDocument final : public TPlainDispatchObject<IHTMLDocument2> {
public:
    explicit AccessibleDocument(AtspiRef document) : document_(std::move(document)) {}
    STDMETHOD(get_frames)(IHTMLFramesCollection2** frames) override;
    // The document itself stands for its body.
    STDMETHOD(get_body)(IHTMLElement** body) override;

private:
    AtspiRef document_;
};

class AccessibleElement final : public TPlainDispatchObject<IHTMLElement> {
public:
    explicit AccessibleElement(AtspiRef element) : element_(std::move(element)) {}
    // The element's text, embedded objects replaced by their texts (AccessibleText).
    STDMETHOD(get_outerText)(BSTR* text) override;

private:
    AtspiRef element_;
};

class AccessibleFrames final : public TPlainDispatchObject<IHTMLFramesCollection2> {
public:
    explicit AccessibleFrames(std::vector<AtspiRef> documents) : documents_(std::move(documents)) {}
    STDMETHOD(item)(VARIANT* index, VARIANT* result) override;
    STDMETHOD(get_length)(LONG* length) override;

private:
    std::vector<AtspiRef> documents_;
};

class AccessibleFrameWindow final : public TPlainDispatchObject<IHTMLWindow2> {
public:
    explicit AccessibleFrameWindow(AtspiRef document) : document_(std::move(document)) {}
    STDMETHOD(get_document)(IHTMLDocument2** document) override;

private:
    AtspiRef document_;
};
