// The web-page road: an HTML file or a web address loaded in a browser that is never shown, with
// the wait window up while it loads; and the reading of a browser's document, its body or its
// frames, which the foreground-window road shares.
#include "Reader1.h"

#include "Wartendialog.h"
#include "base/Environment.h"
#include "browser/BrowserApi.h"
#include "com/BStr.h"
#include "com/ComApi.h"
#include "com/ComPtr.h"
#include "com/VariantHolder.h"
#include "vcl/HTMLabel.h"
#include "vcl/OleServer.h"

namespace {

const char* const WaitCaption = "Warte auf IE";
const char* const WaitFirstLine = "<FONT face=\"Tahoma\"><B><P align=\"center\">Warten Sie bitte,<br>bis "
                                  "Webseite geladen ist..</P></B></FONT>";
const char* const StatusLineStart = "<FONT face=\"Tahoma\"><B><P align=\"center\">";
const char* const StatusLineEnd = "</P></B></FONT>";

// At most this many passes of the wait, each after a sleep of kWaitPassMs.
constexpr int kWaitPasses = 200;
constexpr DWORD kWaitPassMs = 100;

// The text of a body element; false when a call fails.
bool OuterText(IHTMLElement* body, AnsiString& text)
{
    BSTR outer = nullptr;
    if (!body || FAILED(body->get_outerText(&outer)))
        return false;
    text = BSTRToString(outer);
    SysFreeString(outer);
    return true;
}

// The text of a frame's document; false when any step fails.
bool FrameText(IHTMLFramesCollection2* frames, UINT index, AnsiString& text)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_UINT;
    at.uintVal = index;
    VariantHolder item;
    if (FAILED(frames->item(&at, &item)))
        return false;
    ComPtr<IHTMLWindow2> window;
    const bool isWindow = (item->vt == VT_DISPATCH && item->pdispVal &&
                           SUCCEEDED(item->pdispVal->QueryInterface(IHTMLWindow2::uuid, window.PutVoid())));
    ComPtr<IHTMLDocument2> document;
    if (!isWindow || !window || FAILED(window->get_document(&document)) || !document)
        return false;
    ComPtr<IHTMLElement> body;
    if (FAILED(document->get_body(&body)))
        return false;
    return OuterText(body.Get(), text);
}

} // namespace

void TReaderForm::ReadWebPage()
{
    ComPtr<IWebBrowser2> browser;
    if (FAILED(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_SERVER, IWebBrowser2::uuid,
                                browser.PutVoid())) ||
        !browser)
        return;

    // The wait window goes with the road, also when an exception ends it early.
    struct FreeWaitWindow {
        ~FreeWaitWindow()
        {
            delete frmWarten;
            frmWarten = nullptr;
        }
    } freeWaitWindow;
    try {
        browser->put_Visible(VARIANT_FALSE);

        frmWarten = new TfrmWarten(nullptr);
        frmWarten->HTMLabel1->HTMLText->Clear();
        frmWarten->HTMLabel1->HTMLText->Add(WaitFirstLine);
        frmWarten->SetCaption(WaitCaption);
        frmWarten->Show();

        VariantHolder url = VariantHolder::OfText(HtmlSource);
        VariantHolder flags, targetFrame, postData;
        VARIANT headers = EmptyParam();
        browser->Navigate2(url.In(), flags.In(), targetFrame.In(), postData.In(), &headers);

        for (int pass = 0; pass < kWaitPasses; ++pass) {
            Sleep(kWaitPassMs);
            VARIANT_BOOL busy = VARIANT_FALSE;
            BSTR status = nullptr;
            browser->get_Busy(&busy);
            browser->get_StatusText(&status);
            frmWarten->HTMLabel1->HTMLText->Clear();
            frmWarten->HTMLabel1->HTMLText->Add(StatusLineStart + BSTRToString(status) + StatusLineEnd);
            Application->ProcessMessages();
            SysFreeString(status);
            if (!busy)
                break;
        }

        frmWarten->Hide();
        delete frmWarten;
        frmWarten = nullptr;

        // ReadBrowserDocument takes over a reference of its own; the road keeps this one.
        browser->AddRef();
        ReadBrowserDocument(browser.Get());
    } catch (const Exception& e) {
        WriteDebugLog("IE ???" + e.Message);
    }
    // The browser is let go, never told to quit.
}

void TReaderForm::ReadBrowserDocument(IWebBrowser2* browser)
{
    if (!browser)
        return;
    ComPtr<IWebBrowser2> handedOver = ComPtr<IWebBrowser2>::Attach(browser);

    ComPtr<IDispatch> document;
    OleServerCheck(handedOver->get_Document(&document), "IWebBrowser2.get_Document");
    ComPtr<IHTMLDocument2> html;
    if (!document || FAILED(document->QueryInterface(IHTMLDocument2::uuid, html.PutVoid())) || !html)
        return;
    ComPtr<IHTMLFramesCollection2> frames;
    if (FAILED(html->get_frames(&frames)) || !frames)
        return;
    LONG count = 0;
    if (FAILED(frames->get_length(&count)))
        count = 0;

    if (count <= 0) {
        ComPtr<IHTMLElement> body;
        AnsiString text;
        if (SUCCEEDED(html->get_body(&body)) && OuterText(body.Get(), text))
            Buffer = text;
    } else {
        AnsiString joined;
        for (LONG i = 0; i < count; ++i) {
            AnsiString text;
            if (FrameText(frames.Get(), UINT(i), text))
                joined += " " + text;
        }
        Buffer = joined;
    }
    ReadText();
}
