// The foreground road: the page of the browser window in front, found in the shell's window list.
#include "Reader1.h"

#include "browser/shellwrapper/CppShellWindows.h"
#include "com/Variant.h"
#include "shell/ShellApi.h"

void TReaderForm::ReadForegroundBrowser()
{
    try {
        ShellWindows = new TCppShellWindows(this);
        ShellWindows->Connect();
        for (LONG i = 0; i < ShellWindows->get_Count(); ++i) {
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            ComPtr<IDispatch> item = ShellWindows->Item(index);
            if (!item)
                continue;
            ComPtr<IWebBrowser2> browser;
            OleServerCheck(item->QueryInterface(IWebBrowser2::uuid, browser.PutVoid()), "IWebBrowser2");
            // Whatever fails here, the reading included, ends only this window's turn.
            try {
                HWND handle = nullptr;
                OleServerCheck(browser->get_HWND(&handle), "IWebBrowser2.get_HWND");
                if (handle == GetForegroundWindow()) {
                    ReadBrowserDocument(browser.Detach());
                    break;
                }
            } catch (...) {
            }
        }
        ShellWindows->Disconnect();
    } catch (const Exception& e) {
        WriteDebugLog("ShellWindows:" + e.Message);
    }
    // Freeing also disconnects.
    delete ShellWindows;
    ShellWindows = nullptr;
}
