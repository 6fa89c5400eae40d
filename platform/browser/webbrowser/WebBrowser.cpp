/*
 * Implements WebBrowser around a hidden QWebEnginePage. Navigate2 turns the client's text into an
 * address and starts the load. The page's loadingChanged and loadProgress signals keep busy_,
 * status_ and loadFailure_ current. get_Busy runs events for a moment so the load can advance.
 * get_Document and the document objects read the page through Script, which wraps RunFrameScript
 * and describes failures through BrowserFail.
 */
#include "browser/webbrowser/WebBrowser.h"

#include "base/Files.h"
#include "base/Trace.h"
#include "browser/webbrowser/BrowserStrings.h"
#include "browser/webbrowser/HtmlObjects.h"
#include "browser/webbrowser/WebEngine.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/VariantHolder.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace {

// The browser's code for a page that could not be loaded.
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = static_cast<HRESULT>(0x800C0005u);

} // namespace

HRESULT BrowserFail(REFIID iid, const char* member, const QString& text, HRESULT code)
{
    TW_TRACE(browser, "%s: %s", member, text.toUtf8().constData());
    // The description joins member and text, e.g. "Navigate2: die Adresse ist kein Text".
    return SetErrorDescription(code, "Browser", AnsiString(member) + ": " + text.toStdString(), iid);
}

HRESULT WebBrowser::BeforeCreate() { return WebEngineUsable() ? S_OK : CO_E_SERVER_EXEC_FAILURE; }

WebBrowser::WebBrowser() : page_(new QWebEnginePage(BrowserProfile()))
{
    // A page that cannot be loaded leaves no error page of the engine's own to be read.
    page_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // The page is the connections' context, so they end when the destructor deletes page_ and
    // never reach a destroyed browser.
    QObject::connect(page_, &QWebEnginePage::loadProgress, page_, [this](int percent) {
        // Progress changes the status only during a load, e.g. 40 gives "Seite wird geladen (40
        // %)...".
        if (busy_)
            status_ = QStringLiteral("Seite wird geladen (%1 %)...").arg(percent);
    });
    QObject::connect(page_, &QWebEnginePage::loadingChanged, page_,
                     [this](const QWebEngineLoadingInfo& info) {
                         switch (info.status()) {
                         case QWebEngineLoadingInfo::LoadStartedStatus:
                             busy_ = true;
                             // Any load that starts, including one the page starts on its own,
                             // clears an earlier failure.
                             loadFailure_.clear();
                             status_ = QStringLiteral("Seite wird geladen...");
                             break;
                         case QWebEngineLoadingInfo::LoadSucceededStatus:
                         // A stopped load counts as finished, not failed, so get_Document still
                         // reads the page.
                         case QWebEngineLoadingInfo::LoadStoppedStatus:
                             busy_ = false;
                             status_ = QStringLiteral("Fertig");
                             break;
                         case QWebEngineLoadingInfo::LoadFailedStatus:
                             busy_ = false;
                             // The text stays until the next load starts, and until then
                             // get_Document fails with it.
                             loadFailure_ = QStringLiteral("die Seite %1 konnte nicht geladen werden (%2)")
                                                .arg(info.url().toDisplayString(), info.errorString());
                             status_ = QStringLiteral("Die Seite konnte nicht geladen werden");
                             break;
                         }
                         // A load that ends wakes get_Busy at once instead of after the full
                         // kBusyWaitMs.
                         if (!busy_ && busyWait_)
                             busyWait_->quit();
                         TW_TRACE(browser, "%s: %s", info.url().toDisplayString().toUtf8().constData(),
                                  status_.toUtf8().constData());
                     });
}

WebBrowser::~WebBrowser() { delete page_; }

QUrl WebBrowser::AddressFor(const QString& text)
{
    if (text.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    // "C:\..." is a path, not an address of scheme "c".
    const QUrl address(text, QUrl::StrictMode);
    // "C:\dir\x.htm" would parse with the one-letter scheme "c", so only schemes of two letters or
    // more are taken as addresses.
    if (address.isValid() && address.scheme().size() > 1)
        return address;
    // ToPosixPath turns a Windows path into a local one; absoluteFilePath resolves a relative path
    // from the current folder.
    const QFileInfo file(QString::fromStdString(ToPosixPath(text.toStdString())));
    // An absolute path becomes a file address even when no such file exists; only other text
    // reaches fromUserInput, which adds a web scheme.
    if (file.exists() || file.isAbsolute())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    return QUrl::fromUserInput(text);
}

STDMETHODIMP WebBrowser::put_Visible(VARIANT_BOOL visible)
{
    // The page is never shown.
    if (visible != VARIANT_FALSE)
        return BrowserFail(IWebBrowser2::uuid, "Visible", QStringLiteral("dieser Browser hat kein Fenster"),
                           E_NOTIMPL);
    return S_OK;
}

STDMETHODIMP WebBrowser::Navigate2(VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*)
{
    if (!URL)
        return E_POINTER;
    VariantHolder value;
    // VariantCopyInd follows a by-reference argument, so a VT_BYREF string is accepted like a
    // plain one.
    if (FAILED(VariantCopyInd(&value, URL)) || value->vt != VT_BSTR)
        return BrowserFail(IWebBrowser2::uuid, "Navigate2", QStringLiteral("die Adresse ist kein Text"),
                           E_INVALIDARG);
    const QUrl address = AddressFor(FromBstr(value->bstrVal));
    if (!address.isValid())
        return BrowserFail(IWebBrowser2::uuid, "Navigate2",
                           QStringLiteral("ungültige Adresse: ") + FromBstr(value->bstrVal), E_INVALIDARG);
    TW_TRACE(browser, "Navigate2 %s", address.toDisplayString().toUtf8().constData());
    // Busy is set here, before the engine reports the start, so a Busy call right after Navigate2
    // already reports true.
    navigated_ = true;
    busy_ = true;
    loadFailure_.clear();
    status_ = QStringLiteral("Seite wird geladen...");
    page_->load(address);
    return S_OK;
}

STDMETHODIMP WebBrowser::get_Busy(VARIANT_BOOL* busy)
{
    if (!busy)
        return E_POINTER;
    // The check on busyWait_ keeps a get_Busy called from the events processed below from starting
    // a second, nested wait.
    if (busy_ && !busyWait_) {
        // A client callback run during the wait may release the last reference; this one keeps the
        // object alive until the wait ends.
        ComPtr<WebBrowser> keep(this);
        QEventLoop wait;
        busyWait_ = &wait;
        QTimer::singleShot(kBusyWaitMs, &wait, &QEventLoop::quit);
        wait.exec();
        // Cleared so the loading handler never quits a loop that is gone.
        busyWait_ = nullptr;
    }
    *busy = busy_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP WebBrowser::get_StatusText(BSTR* statusText)
{
    if (!statusText)
        return E_POINTER;
    *statusText = ToBstr(status_);
    return S_OK;
}

STDMETHODIMP WebBrowser::get_Document(IDispatch** document)
{
    if (!document)
        return E_POINTER;
    *document = nullptr;
    // Before any navigation there is no page: the call succeeds with a null document.
    if (!navigated_)
        return S_OK;
    if (!loadFailure_.isEmpty())
        return BrowserFail(IWebBrowser2::uuid, "Document", loadFailure_, INET_E_RESOURCE_NOT_FOUND);
    // The empty path names the top frame.
    return OpenDocument(this, IWebBrowser2::uuid, "Document", {}, document);
}

STDMETHODIMP WebBrowser::get_HWND(HWND* handle)
{
    if (!handle)
        return E_POINTER;
    *handle = nullptr;
    // The page is never shown, so there is no window: success with a null handle.
    return S_OK;
}

HRESULT WebBrowser::Script(REFIID iid, const char* member, const FramePath& path, const QString& body,
                           QVariant* value)
{
    // A client's callback in the events processed meanwhile may let the browser go.
    ComPtr<WebBrowser> keep(this);
    QString failure;
    HRESULT hr = RunFrameScript(page_, path, body, value, &failure);
    // A failure keeps RunFrameScript's code and puts its text in the error object; success passes
    // through unchanged.
    return FAILED(hr) ? BrowserFail(iid, member, failure, hr) : hr;
}
