#pragma once
// The browser application object: a page of the web engine that is never shown. Navigate2 starts
// loading and returns; Busy and StatusText follow the load; the document, its frames and their
// texts are read through scripts in the page.
//
// The engine works on the GUI thread, in its events: a client that sleeps between its looks at
// Busy holds the load up. So a look at Busy during a load lets the load go on for a moment
// (kBusyWaitMs, less when it ends sooner), processing events meanwhile.
#include "browser/BrowserApi.h"
#include "browser/webbrowser/FrameScript.h"
#include "com/PlainDispatchObject.h"

#include <QString>
#include <QUrl>

class QEventLoop;
class QWebEnginePage;

inline constexpr int kBusyWaitMs = 50;

class WebBrowser final : public TPlainDispatchObject<IWebBrowser2> {
public:
    // A process that cannot run the web engine gets no browser instead of a crash inside the engine.
    static HRESULT BeforeCreate();
    WebBrowser();

    STDMETHODIMP put_Visible(VARIANT_BOOL visible) override;
    STDMETHODIMP Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                           VARIANT* Headers) override;
    STDMETHODIMP get_Busy(VARIANT_BOOL* busy) override;
    STDMETHODIMP get_StatusText(BSTR* statusText) override;
    STDMETHODIMP get_Document(IDispatch** document) override;
    STDMETHODIMP get_HWND(HWND* handle) override;

    // Runs a script in a frame of the current page (FrameScript.h). A failure is described in the
    // thread's error object, as the call `member` of interface `iid`.
    HRESULT Script(REFIID iid, const char* member, const FramePath& path, const QString& body,
                   QVariant* value);

    // The address Navigate2 loads for what a client names: a web or file: address as it stands,
    // a file by its path (Windows paths too; relative ones from the current folder), "" the empty
    // page; an address without scheme that names no file is taken as a web address.
    static QUrl AddressFor(const QString& text);

private:
    ~WebBrowser() override;

    QWebEnginePage* page_ = nullptr;
    bool navigated_ = false;
    bool busy_ = false;
    QString status_;
    // Why the last navigation failed; empty when it did not.
    QString loadFailure_;
    // The wait of get_Busy, ended early when the load ends.
    QEventLoop* busyWait_ = nullptr;
};

// Describes a failure of a browser call in the thread's error object; returns code.
HRESULT BrowserFail(REFIID iid, const char* member, const QString& text, HRESULT code);
