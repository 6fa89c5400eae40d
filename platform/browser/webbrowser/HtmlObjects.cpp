/*
 * Builds the document objects of a WebBrowser page. Each object holds a FrameOf and answers every
 * call with a script run through WebBrowser::Script on its path, so nothing of the page is kept.
 * OpenDocument tests which kind of document the frame holds and picks HtmlDocument or
 * OtherDocument. HtmlDocument hands out HtmlFrames and HtmlElement. HtmlFrames::item appends an
 * index to the path for an HtmlWindow, whose get_document goes back through OpenDocument.
 */
#include "browser/webbrowser/HtmlObjects.h"

#include "browser/webbrowser/BrowserStrings.h"
#include "browser/webbrowser/WebBrowser.h"
#include "com/ComPtr.h"
#include "com/VariantHolder.h"

namespace {

// What every document object knows: its browser and its frame.
struct FrameOf {
    // The counted reference keeps the browser, and with it the page, alive as long as any document
    // object is.
    ComPtr<WebBrowser> browser;
    FramePath path;
};

// A document that is no HTML document (XML, an image, ...): it offers no document interface.
class OtherDocument final : public TPlainDispatchObject<IDispatch> {
public:
    explicit OtherDocument(FrameOf frame) : frame_(std::move(frame)) {}

private:
    FrameOf frame_;
};

class HtmlElement final : public TPlainDispatchObject<IHTMLElement> {
public:
    explicit HtmlElement(FrameOf frame) : frame_(std::move(frame)) {}

    STDMETHODIMP get_outerText(BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        *text = nullptr;
        QVariant value;
        // The body's rendered text; the script yields null when the document no longer has a body.
        HRESULT hr =
            frame_.browser->Script(IHTMLElement::uuid, "outerText", frame_.path,
                                   QStringLiteral("return d.body ? d.body.innerText : null;"), &value);
        if (FAILED(hr))
            return hr;
        if (value.isNull())
            return BrowserFail(IHTMLElement::uuid, "outerText",
                               QStringLiteral("das Element gibt es nicht mehr"), E_FAIL);
        *text = ToBstr(value.toString());
        return S_OK;
    }

private:
    FrameOf frame_;
};

class HtmlWindow final : public TPlainDispatchObject<IHTMLWindow2> {
public:
    explicit HtmlWindow(FrameOf frame) : frame_(std::move(frame)) {}

    STDMETHODIMP get_document(IHTMLDocument2** document) override
    {
        if (!document)
            return E_POINTER;
        *document = nullptr;
        ComPtr<IDispatch> opened;
        HRESULT hr = OpenDocument(frame_.browser.Get(), IHTMLWindow2::uuid, "document", frame_.path, &opened);
        if (FAILED(hr))
            return hr;
        // An OtherDocument answers IDispatch only, so a non-HTML frame document fails here with
        // E_NOINTERFACE.
        if (FAILED(opened->QueryInterface(IHTMLDocument2::uuid, reinterpret_cast<void**>(document))))
            return BrowserFail(IHTMLWindow2::uuid, "document",
                               QStringLiteral("das Dokument des Rahmens ist kein HTML-Dokument"),
                               E_NOINTERFACE);
        return S_OK;
    }

private:
    FrameOf frame_;
};

class HtmlFrames final : public TPlainDispatchObject<IHTMLFramesCollection2> {
public:
    explicit HtmlFrames(FrameOf frame) : frame_(std::move(frame)) {}

    STDMETHODIMP item(VARIANT* index, VARIANT* result) override
    {
        if (!index || !result)
            return E_POINTER;
        VariantInit(result);
        VariantHolder number;
        if (FAILED(VariantChangeType(&number, index, 0, VT_I4)))
            return BrowserFail(IHTMLFramesCollection2::uuid, "item",
                               QStringLiteral("der Index ist keine Zahl"), DISP_E_TYPEMISMATCH);
        const LONG at = number->lVal;
        LONG length = 0;
        // The frame count is read anew, because the page may have added or removed frames since
        // the last call.
        HRESULT hr = Length(&length);
        if (FAILED(hr))
            return hr;
        // With a length of 2, indices 0 and 1 are accepted; 2 or -1 fails with E_INVALIDARG.
        if (at < 0 || at >= length)
            return BrowserFail(IHTMLFramesCollection2::uuid, "item",
                               QStringLiteral("kein Rahmen mit dem Index %1").arg(at), E_INVALIDARG);
        // The copy keeps this collection's path unchanged: a collection at {} gives windows at
        // {0}, {1} and so on.
        FrameOf frame = frame_;
        frame.path.push_back(int(at));
        result->vt = VT_DISPATCH;
        result->pdispVal = new HtmlWindow(std::move(frame));
        return S_OK;
    }
    STDMETHODIMP get_length(LONG* length) override
    {
        if (!length)
            return E_POINTER;
        *length = 0;
        // Length writes only on success, so *length stays 0 when the script fails.
        return Length(length);
    }

private:
    HRESULT Length(LONG* length)
    {
        QVariant value;
        // A window's length is its number of child frames; toInt gives 0 for a value that is not a
        // number.
        HRESULT hr = frame_.browser->Script(IHTMLFramesCollection2::uuid, "length", frame_.path,
                                            QStringLiteral("return w.length;"), &value);
        if (SUCCEEDED(hr))
            *length = LONG(value.toInt());
        return hr;
    }

    FrameOf frame_;
};

class HtmlDocument final : public TPlainDispatchObject<IHTMLDocument2> {
public:
    explicit HtmlDocument(FrameOf frame) : frame_(std::move(frame)) {}

    STDMETHODIMP get_frames(IHTMLFramesCollection2** frames) override
    {
        if (!frames)
            return E_POINTER;
        *frames = new HtmlFrames(frame_);
        return S_OK;
    }
    STDMETHODIMP get_body(IHTMLElement** body) override
    {
        if (!body)
            return E_POINTER;
        *body = nullptr;
        QVariant value;
        // The double negation turns the body into a boolean, so no element crosses the script
        // boundary.
        HRESULT hr = frame_.browser->Script(IHTMLDocument2::uuid, "body", frame_.path,
                                            QStringLiteral("return !!d.body;"), &value);
        if (FAILED(hr))
            return hr;
        // A document without a body succeeds with a null body.
        if (value.toBool())
            *body = new HtmlElement(frame_);
        return S_OK;
    }

private:
    FrameOf frame_;
};

} // namespace

HRESULT OpenDocument(WebBrowser* browser, REFIID iid, const char* member, const FramePath& path,
                     IDispatch** document)
{
    *document = nullptr;
    QVariant value;
    HRESULT hr = browser->Script(
        iid, member, path,
        QStringLiteral("return Object.prototype.toString.call(d) === '[object HTMLDocument]';"), &value);
    if (FAILED(hr))
        return hr;
    FrameOf frame{ComPtr<WebBrowser>(browser), path};
    if (value.toBool())
        *document = static_cast<IHTMLDocument2*>(new HtmlDocument(std::move(frame)));
    else
        *document = new OtherDocument(std::move(frame));
    return S_OK;
}
