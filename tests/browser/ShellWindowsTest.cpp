// The shell's window list in process, through its wrapper TCppShellWindows, against the real
// module on a machine set up by tonwick-setup and a real Firefox on a private desktop.
#include "browser/shellwrapper/CppShellWindows.h"
#include "com/BStr.h"
#include "com/ComApi.h"
#include "com/Variant.h"
#include "com/VariantHolder.h"
#include "support/BackgroundPageServer.h"
#include "support/BrowserDesktop.h"
#include "support/TestMachine.h"
#include "support/TraySession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Wraps a body in a full document with a UTF-8 meta tag so the umlauts in the bodies arrive
// intact; title is what Open later passes with the address.
std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
           body + "</body></html>";
}

const std::map<std::string, std::string> Pages = {
    {"/eins.html", Page("Eins", "<p>Die erste Seite.</p>")},
    {"/zwei.html", Page("Zwei", "<p>Die zweite Seite.</p>")},
    {"/absaetze.html",
     Page("Absaetze", "<h1>Über Bäume</h1><p>Ein <a href=\"#x\">Verweis</a> im <b>Satz</b>.</p>"
                      "<ul><li>erstens</li><li>zweitens</li></ul><p>Ende</p>")},
    {"/leer.html", Page("Leer", "")},
    {"/bild.html",
     Page(
         "Bild",
         "<p>Vor <img alt=\"Bildtext\" "
         "src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\"> nach</p>")},
    {"/rahmen.html", "<!DOCTYPE html><html><head><title>Rahmen</title></head><frameset cols=\"50%,50%\">"
                     "<frame src=\"a.html\"><frame src=\"b.html\"></frameset></html>"},
    {"/a.html", Page("A", "A")},
    {"/b.html", Page("B", "B")},
    {"/innen.html", Page("Innen", "<p>Oben</p><iframe src=\"verschachtelt.html\"></iframe><p>Unten</p>")},
    {"/verschachtelt.html", Page("Verschachtelt", "<p>Im Rahmen</p><iframe src=\"a.html\"></iframe>")},
};

// Returns the marker "<no body>" when the document has none, so a missing body shows in the
// failure message instead of being dereferenced; the BSTR is copied and then freed.
std::string OuterText(IHTMLDocument2* document)
{
    ComPtr<IHTMLElement> body;
    EXPECT_EQ(document->get_body(&body), S_OK);
    if (!body)
        return "<no body>";
    BSTR text = nullptr;
    EXPECT_EQ(body->get_outerText(&text), S_OK);
    std::string result = BSTRToString(text);
    SysFreeString(text);
    return result;
}

// SetUp starts an entered tray session, then a desktop with or without a window manager, then the
// page server, installs the machine and finally initializes COM on the test thread. TearDown
// closes the desktop before the session.
class ShellWindows : public ::testing::Test, public TestMachine {
protected:
    void SetUp() override
    {
        std::string problem;
        // On failure StartEntered returns null and leaves the reason in problem.
        session_ = TraySession::StartEntered(problem);
        ASSERT_NE(session_, nullptr) << problem;
        desktop_ = std::make_unique<BrowserDesktop>(WithWindowManager());
        server_ = std::make_unique<BackgroundPageServer>(Pages);
        ASSERT_TRUE(Install());
        CoInitialize(nullptr);
    }

    // Read once in SetUp when the desktop is built; a subclass overrides it to get a desktop
    // without a window manager.
    virtual bool WithWindowManager() const { return true; }

    void TearDown() override
    {
        desktop_.reset();
        session_.reset();
    }

    uint32_t Open(const std::string& path, const std::string& title)
    {
        std::string problem;
        // Returns the X window of the new browser, or 0 with the reason in problem.
        const uint32_t window = desktop_->OpenBrowser(server_->Url(path), title, problem);
        EXPECT_NE(window, 0u) << problem;
        return window;
    }

    // Every window of the list by its X window, through a freshly connected wrapper.
    std::map<uint32_t, ComPtr<IWebBrowser2>> Browsers()
    {
        // A new wrapper on each call, so the list shows the windows open at that moment; Connect
        // must come before get_Count and Item.
        TCppShellWindows list(nullptr);
        list.Connect();
        std::map<uint32_t, ComPtr<IWebBrowser2>> browsers;
        for (LONG i = 0; i < list.get_Count(); ++i) {
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            ComPtr<IDispatch> item = list.Item(index);
            EXPECT_TRUE(item) << "item " << i;
            ComPtr<IWebBrowser2> browser;
            // A null item is already recorded as a failure above; items that are not browsers are
            // skipped.
            if (!item || FAILED(item.As(browser)))
                continue;
            HWND handle = nullptr;
            EXPECT_EQ(browser->get_HWND(&handle), S_OK);
            // The HWND a browser reports is its X window id, cut to 32 bits for the key; two
            // browsers with the same id would leave only the last.
            browsers[uint32_t(reinterpret_cast<uintptr_t>(handle))] = browser;
        }
        return browsers;
    }

    static ComPtr<IHTMLDocument2> Document(IWebBrowser2* browser)
    {
        ComPtr<IDispatch> document;
        EXPECT_EQ(browser->get_Document(&document), S_OK);
        ComPtr<IHTMLDocument2> html;
        if (document) {
            // As is checked only when a document exists; a browser without one yields a null
            // pointer.
            EXPECT_EQ(document.As(html), S_OK);
        }
        return html;
    }

    std::unique_ptr<TraySession> session_;
    std::unique_ptr<BrowserDesktop> desktop_;
    std::unique_ptr<BackgroundPageServer> server_;
};

TEST_F(ShellWindows, ListsEachBrowserWindowByItsXWindowAndNoOtherWindow)
{
    const uint32_t first = Open("/eins.html", "Eins");
    const uint32_t second = Open("/zwei.html", "Zwei");
    // The other window must not show up in the list, so exactly two browsers are expected.
    ASSERT_NE(desktop_->OpenOtherWindow("Kein Browser"), 0u);

    std::map<uint32_t, ComPtr<IWebBrowser2>> browsers = Browsers();
    ASSERT_EQ(browsers.size(), 2u);
    ASSERT_TRUE(browsers.count(first));
    ASSERT_TRUE(browsers.count(second));
    EXPECT_EQ(OuterText(Document(browsers[first].Get()).Get()), "Die erste Seite.");
    EXPECT_EQ(OuterText(Document(browsers[second].Get()).Get()), "Die zweite Seite.");

    TCppShellWindows list(nullptr);
    list.Connect();
    VARIANT beyond;
    VariantInit(&beyond);
    beyond.vt = VT_I4;
    // Index equal to the count is one past the end; Item returns null there.
    beyond.lVal = list.get_Count();
    EXPECT_FALSE(list.Item(beyond));
}

TEST_F(ShellWindows, BodyTextReplacesEachEmbeddedObjectByItsText)
{
    struct Row {
        const char* path;
        const char* title;
        const char* text;
    };
    // The expected texts show lists as bullet lines, and an image or iframe contributing no text
    // of its own: "Vor  nach" keeps both spaces around the image, and "Oben\nUnten" drops the
    // iframe's content.
    const Row rows[] = {
        {"/absaetze.html", "Absaetze", "Über Bäume\nEin Verweis im Satz.\n• erstens\n• zweitens\nEnde"},
        {"/leer.html", "Leer", ""},
        {"/bild.html", "Bild", "Vor  nach"},
        {"/innen.html", "Innen", "Oben\nUnten"},
    };
    // Keyed by X window, so rows are checked in window order, not row order.
    std::map<uint32_t, const Row*> windows;
    for (const Row& row : rows)
        windows[Open(row.path, row.title)] = &row;
    std::map<uint32_t, ComPtr<IWebBrowser2>> browsers = Browsers();
    for (const auto& [window, row] : windows) {
        SCOPED_TRACE(row->path);
        ASSERT_TRUE(browsers.count(window));
        EXPECT_EQ(OuterText(Document(browsers[window].Get()).Get()), row->text);
    }
}

TEST_F(ShellWindows, FramesAreTheDocumentsNestedDirectly)
{
    struct Row {
        const char* path;
        const char* title;
        std::vector<std::string> frameTexts;
    };
    // Frame counts are direct children only: rahmen.html has two, innen.html one (the a.html
    // inside verschachtelt.html is not counted), and eins.html none.
    const Row rows[] = {
        {"/rahmen.html", "Rahmen", {"A", "B"}},
        {"/innen.html", "Innen", {"Im Rahmen"}},
        {"/eins.html", "Eins", {}},
    };
    std::map<uint32_t, const Row*> windows;
    for (const Row& row : rows)
        windows[Open(row.path, row.title)] = &row;
    std::map<uint32_t, ComPtr<IWebBrowser2>> browsers = Browsers();
    for (const auto& [window, row] : windows) {
        SCOPED_TRACE(row->path);
        ASSERT_TRUE(browsers.count(window));
        ComPtr<IHTMLDocument2> document = Document(browsers[window].Get());
        ASSERT_TRUE(document);
        ComPtr<IHTMLFramesCollection2> frames;
        ASSERT_EQ(document->get_frames(&frames), S_OK);
        LONG length = -1;
        ASSERT_EQ(frames->get_length(&length), S_OK);
        ASSERT_EQ(size_t(length), row->frameTexts.size());
        for (LONG i = 0; i < length; ++i) {
            VARIANT index;
            VariantInit(&index);
            // Frames are fetched by a VT_UINT index here, while the out-of-range check below uses
            // VT_I4.
            index.vt = VT_UINT;
            index.uintVal = UINT(i);
            VariantHolder frame;
            ASSERT_EQ(frames->item(&index, &frame), S_OK);
            ASSERT_EQ(frame->vt, VT_DISPATCH);
            ComPtr<IHTMLWindow2> frameWindow;
            ASSERT_EQ(ComPtr<IDispatch>(frame->pdispVal).As(frameWindow), S_OK);
            ComPtr<IHTMLDocument2> frameDocument;
            ASSERT_EQ(frameWindow->get_document(&frameDocument), S_OK);
            EXPECT_EQ(OuterText(frameDocument.Get()), row->frameTexts[size_t(i)]);
        }
        VARIANT beyond;
        VariantInit(&beyond);
        beyond.vt = VT_I4;
        beyond.lVal = length;
        VariantHolder nothing;
        // An index equal to length lies past the last frame and must fail.
        EXPECT_TRUE(FAILED(frames->item(&beyond, &nothing)));
    }
}

// Without a window manager the browser's window is a child of the root itself.
class ShellWindowsWithoutWindowManager : public ShellWindows {
protected:
    bool WithWindowManager() const override { return false; }
};

TEST_F(ShellWindowsWithoutWindowManager, ItemsAreTheirXWindows)
{
    const uint32_t first = Open("/eins.html", "Eins");
    const uint32_t second = Open("/zwei.html", "Zwei");
    std::map<uint32_t, ComPtr<IWebBrowser2>> browsers = Browsers();
    ASSERT_EQ(browsers.size(), 2u);
    ASSERT_TRUE(browsers.count(first));
    ASSERT_TRUE(browsers.count(second));
    EXPECT_EQ(OuterText(Document(browsers[second].Get()).Get()), "Die zweite Seite.");
}

TEST(ShellWindowsWithoutAccessibilityBus, CountingRaisesNamingTheCallAndTheCause)
{
    // No fixture: the machine is installed first, then the session started.
    TestMachine machine;
    ASSERT_TRUE(machine.Install());
    std::string problem;
    std::unique_ptr<TraySession> session = TraySession::StartEntered(problem);
    ASSERT_NE(session, nullptr) << problem;
    // A display that names no accessibility bus, and no session bus to ask for one.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("AT_SPI_BUS_ADDRESS");
    CoInitialize(nullptr);
    TCppShellWindows list(nullptr);
    list.Connect();
    try {
        // get_Count must throw an Exception naming the call and the missing bus; if it returns,
        // the test fails.
        list.get_Count();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("IShellWindows.get_Count"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Barrierefreiheits-Bus"), std::string::npos) << e.what();
    }
}

} // namespace
