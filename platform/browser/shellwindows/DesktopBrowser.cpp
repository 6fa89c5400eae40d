/*
 * Implements the browser object for one accessible frame held in frame_. The document and the
 * window are looked up afresh on each call: get_Document wraps the frame's current page in an
 * AccessibleDocument and returns it as IDispatch, and get_HWND matches the frame against the
 * desktop's top-level windows. Navigation, visibility, busy state and status text return E_NOTIMPL
 * after clearing any output.
 */
#include "browser/shellwindows/BrowserFrames.h"
#include "browser/shellwindows/DesktopWindows.h"
#include "browser/shellwindows/ShellWindowsObjects.h"

#include "base/Trace.h"
#include "com/ComPtr.h"

#include <cstdint>

STDMETHODIMP DesktopBrowser::put_Visible(VARIANT_BOOL) { return E_NOTIMPL; }

STDMETHODIMP DesktopBrowser::Navigate2(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }

STDMETHODIMP DesktopBrowser::get_Busy(VARIANT_BOOL* busy)
{
    if (busy)
        *busy = VARIANT_FALSE;
    return E_NOTIMPL;
}

STDMETHODIMP DesktopBrowser::get_StatusText(BSTR* statusText)
{
    if (statusText)
        *statusText = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP DesktopBrowser::get_Document(IDispatch** document)
{
    if (!document)
        return E_POINTER;
    *document = nullptr;
    AtspiRef page = FrameDocument(frame_.Get());
    TW_TRACE(shellwindows, "window \"%s\" shows \"%s\"", NameOf(frame_.Get()).c_str(),
             page ? NameOf(page.Get()).c_str() : "nothing");
    // A frame that shows no page succeeds with a null document rather than failing.
    if (!page)
        return S_OK;
    // The caller's pointer is obtained through QueryInterface for IDispatch, not by handing out
    // the new object directly.
    auto made = ComPtr<AccessibleDocument>::Attach(new AccessibleDocument(std::move(page)));
    return made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
}

STDMETHODIMP DesktopBrowser::get_HWND(HWND* handle)
{
    if (!handle)
        return E_POINTER;
    *handle = nullptr;
    const uint32_t window = FrameWindow(frame_.Get(), DesktopTopLevels());
    if (!window)
        return E_FAIL;
    *handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
    return S_OK;
}
