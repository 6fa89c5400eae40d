/*
 * Carries out the browser fixture and the text readers. SetUp installs the machine, starts the two
 * page servers, starts COM and creates the browser; TearDown takes them down again. Load navigates
 * and pumps messages until Busy turns false. BodyText and FrameTexts walk a document's body and
 * frames. They turn each failing HRESULT into text instead of stopping, so one comparison shows
 * every frame.
 */
#include "BrowserTest.h"

#include "com/BStr.h"
#include "com/ComApi.h"
#include "com/Variant.h"
#include "com/VariantHolder.h"
#include "vcl/OleServer.h"

#include <cstdio>

void BrowserTest::SetUp()
{
    ApplicationTest::SetUp();
    pages_ = std::make_unique<PageServer>();
    foreign_ = std::make_unique<PageServer>();
    // ASSERT ends SetUp here if the install fails, so no browser is created.
    ASSERT_TRUE(Install());
    CoInitialize(nullptr);
    ASSERT_EQ(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_SERVER, IWebBrowser2::uuid,
                               browser_.PutVoid()),
              S_OK);
}

void BrowserTest::TearDown()
{
    // The browser is released before CoUninitialize, and the page servers are stopped only after
    // that.
    browser_ = nullptr;
    CoUninitialize();
    pages_.reset();
    foreign_.reset();
    ApplicationTest::TearDown();
}

HRESULT BrowserTest::Navigate(const std::string& address)
{
    // The address goes as a VT_BSTR; Flags, TargetFrameName and PostData stay empty, and Headers
    // is passed as EmptyParam.
    VariantHolder url = VariantHolder::OfText(address), empty;
    VARIANT omitted = EmptyParam();
    return browser_->Navigate2(url.In(), empty.In(), empty.In(), empty.In(), &omitted);
}

bool BrowserTest::Busy()
{
    // Starts as busy, so if get_Busy fails and leaves the value unset it still reads as busy.
    VARIANT_BOOL busy = 1;
    EXPECT_EQ(browser_->get_Busy(&busy), S_OK);
    return busy != VARIANT_FALSE;
}

std::string BrowserTest::Status()
{
    BSTR text = nullptr;
    EXPECT_EQ(browser_->get_StatusText(&text), S_OK);
    std::string status = BSTRToString(text);
    SysFreeString(text);
    return status;
}

bool BrowserTest::Load(const std::string& address)
{
    EXPECT_EQ(Navigate(address), S_OK) << address;
    // The result of PumpUntil is returned, so false means the page was still loading when the wait
    // ended.
    return PumpUntil([this] { return !Busy(); });
}

ComPtr<IHTMLDocument2> BrowserTest::Document()
{
    ComPtr<IDispatch> document;
    ComPtr<IHTMLDocument2> html;
    EXPECT_EQ(browser_->get_Document(&document), S_OK);
    // A null document is reported as a test failure, and an empty pointer is returned, which
    // callers check with ASSERT_TRUE.
    if (document)
        EXPECT_EQ(document->QueryInterface(IHTMLDocument2::uuid, html.PutVoid()), S_OK);
    else
        ADD_FAILURE() << "no document";
    return html;
}

std::string Failed(HRESULT hr)
{
    char text[32];
    // %08X always gives eight hex digits, so the result has 15 characters and fits the buffer of
    // 32.
    std::snprintf(text, sizeof text, "<hr 0x%08X>", unsigned(hr));
    return text;
}

std::string BodyText(IHTMLDocument2* document)
{
    ComPtr<IHTMLElement> body;
    if (HRESULT hr = document->get_body(&body); FAILED(hr))
        return Failed(hr);
    if (!body)
        return "<no body>";
    BSTR text = nullptr;
    if (HRESULT hr = body->get_outerText(&text); FAILED(hr))
        return Failed(hr);
    std::string result = BSTRToString(text);
    SysFreeString(text);
    return result;
}

std::vector<std::string> FrameTexts(IHTMLDocument2* document)
{
    std::vector<std::string> texts;
    ComPtr<IHTMLFramesCollection2> frames;
    if (HRESULT hr = document->get_frames(&frames); FAILED(hr))
        return {Failed(hr)};
    // Starts at -1, so a call that succeeds without setting the length runs no passes of the loop.
    LONG length = -1;
    if (HRESULT hr = frames->get_length(&length); FAILED(hr))
        return {Failed(hr)};
    for (LONG i = 0; i < length; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_UINT;
        index.uintVal = UINT(i);
        VariantHolder item;
        if (HRESULT hr = frames->item(&index, &item); FAILED(hr)) {
            texts.push_back(Failed(hr));
            continue;
        }
        ComPtr<IHTMLWindow2> window;
        // An item that is not a dispatch pointer, or is null, counts as E_NOINTERFACE, so the
        // frame still gets its own entry.
        HRESULT hr = item->vt == VT_DISPATCH && item->pdispVal
                         ? item->pdispVal->QueryInterface(IHTMLWindow2::uuid, window.PutVoid())
                         : E_NOINTERFACE;
        ComPtr<IHTMLDocument2> frameDocument;
        if (SUCCEEDED(hr))
            hr = window->get_document(&frameDocument);
        // Every index adds exactly one entry, so positions in the result stay matched to the
        // frames.
        texts.push_back(FAILED(hr) ? Failed(hr) : BodyText(frameDocument.Get()));
    }
    return texts;
}
