#pragma once
// The web browser's automation interfaces, as its clients call them: the browser application
// object (IWebBrowser2), its HTML document, the document's frames and their windows, an element's
// text, and the shell's list of open browser windows. Strings are BSTRs the caller frees; every
// interface handed out is AddRef'd for the caller. A negative HRESULT means the call did not happen.
#include "base/WinTypes.h"
#include "com/Unknown.h"

// The browser application (an in-process server).
inline constexpr CLSID CLSID_InternetExplorer = {
    0x0002DF01, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The shell's list of open browser windows.
inline constexpr CLSID CLSID_ShellWindows = {
    0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};

struct IHTMLDocument2;
struct IHTMLElement;
struct IHTMLFramesCollection2;
struct IHTMLWindow2;

// A browser: the application object, or one open browser window of the shell's list.
struct IWebBrowser2 : IDispatch {
    static constexpr GUID uuid = {
        0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;
    // URL: VT_BSTR, a file path, a file: address or a web address. The other arguments may be
    // VT_EMPTY or VT_ERROR with DISP_E_PARAMNOTFOUND (omitted). Loading goes on after the return.
    virtual HRESULT Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                              VARIANT* Headers) = 0;
    // VARIANT_TRUE while the page loads.
    virtual HRESULT get_Busy(VARIANT_BOOL* busy) = 0;
    // The status line: what the browser is doing, or "Fertig" when it is done.
    virtual HRESULT get_StatusText(BSTR* statusText) = 0;
    // The current document (an IHTMLDocument2 for an HTML page), or null before any.
    virtual HRESULT get_Document(IDispatch** document) = 0;
    // The browser's top-level window: for a window of the shell's list, its X11 window id;
    // null for a browser that has no window.
    virtual HRESULT get_HWND(HWND* handle) = 0;

protected:
    ~IWebBrowser2() = default;
};

// An HTML document.
struct IHTMLDocument2 : IDispatch {
    static constexpr GUID uuid = {
        0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
    // The document's frames, inline frames included, in document order.
    virtual HRESULT get_frames(IHTMLFramesCollection2** frames) = 0;
    // The body element (or the frameset); null when the document has none.
    virtual HRESULT get_body(IHTMLElement** body) = 0;

protected:
    ~IHTMLDocument2() = default;
};

// The frames of a document.
struct IHTMLFramesCollection2 : IDispatch {
    static constexpr GUID uuid = {
        0x332C4426, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
    // index: an integer VARIANT (VT_I4, VT_UINT, ...), 0-based. result: VT_DISPATCH holding the
    // frame's window (an IHTMLWindow2).
    virtual HRESULT item(VARIANT* index, VARIANT* result) = 0;
    virtual HRESULT get_length(LONG* length) = 0;

protected:
    ~IHTMLFramesCollection2() = default;
};

// A frame's window. The document of a frame of another origin cannot be reached.
struct IHTMLWindow2 : IDispatch {
    static constexpr GUID uuid = {
        0x332C4427, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
    virtual HRESULT get_document(IHTMLDocument2** document) = 0;

protected:
    ~IHTMLWindow2() = default;
};

// An element of a document.
struct IHTMLElement : IDispatch {
    static constexpr GUID uuid = {
        0x3050F1FF, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
    // The element's text as the browser renders it, without markup.
    virtual HRESULT get_outerText(BSTR* text) = 0;

protected:
    ~IHTMLElement() = default;
};

// The shell's list of open browser windows.
struct IShellWindows : IDispatch {
    static constexpr GUID uuid = {
        0x85CB6900, 0x4D95, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0xF4, 0xEE, 0x85}};
    virtual HRESULT get_Count(LONG* count) = 0;
    // index: VT_I4, 0-based. item: the window's object (an IWebBrowser2), possibly null.
    virtual HRESULT Item(VARIANT index, IDispatch** item) = 0;

protected:
    ~IShellWindows() = default;
};
