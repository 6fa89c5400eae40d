/*
 * Serves the shell's window list from the accessibility bus. List connects to the bus and replaces
 * frames_ with the browser frames found now. get_Count always lists anew, while Item reuses the
 * last listing and lists only when none was taken yet. Failures are traced and described in the
 * thread's error object as calls of IShellWindows.
 */
#include "browser/shellwindows/BrowserFrames.h"
#include "browser/shellwindows/ShellWindowsObjects.h"

#include "base/Trace.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Variant.h"

HRESULT ShellWindowsFail(REFIID iid, const char* member, const std::string& text, HRESULT code)
{
    TW_TRACE(shellwindows, "%s: %s", member, text.c_str());
    // The description joins member and text, e.g. "Item: der Index ist keine Zahl".
    return SetErrorDescription(code, "ShellWindows", std::string(member) + ": " + text, iid);
}

HRESULT ShellWindowList::List(const char* member)
{
    std::string problem;
    if (!ConnectAccessibility(problem))
        return ShellWindowsFail(IShellWindows::uuid, member, problem, E_FAIL);
    // The new listing replaces the old one whole, so Item's indices follow the latest listing.
    frames_ = BrowserFrames();
    listed_ = true;
    return S_OK;
}

STDMETHODIMP ShellWindowList::get_Count(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    const HRESULT hr = List("Count");
    if (FAILED(hr))
        return hr;
    *count = static_cast<LONG>(frames_.size());
    return S_OK;
}

STDMETHODIMP ShellWindowList::Item(VARIANT index, IDispatch** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    VARIANT number;
    VariantInit(&number);
    // A string "1" or a double 1.0 converts as well; only a value with no VT_I4 form is rejected.
    if (FAILED(VariantChangeType(&number, &index, 0, VT_I4)))
        return ShellWindowsFail(IShellWindows::uuid, "Item", "der Index ist keine Zahl", E_INVALIDARG);
    if (!listed_) {
        const HRESULT hr = List("Item");
        if (FAILED(hr))
            return hr;
    }
    // An index beyond the list gives no window, as the shell's list does.
    if (number.lVal < 0 || size_t(number.lVal) >= frames_.size())
        return S_FALSE;
    // The frame reference is handed to a new browser object, which reaches the caller through
    // IDispatch.
    auto browser = ComPtr<DesktopBrowser>::Attach(new DesktopBrowser(frames_[size_t(number.lVal)]));
    return browser->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(item));
}

STDMETHODIMP ShellWindowList::InterfaceSupportsErrorInfo(REFIID riid)
{
    // IShellWindows is the only interface named in this list's failures.
    return riid == IShellWindows::uuid ? S_OK : S_FALSE;
}
