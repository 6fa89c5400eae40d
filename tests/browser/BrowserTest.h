#pragma once
// The browser in process: the real module on a machine set up by tonwick-setup, pages from a web
// server of the test's own, and small readers of what the interfaces give.
#include "support/PageServer.h"
#include "support/TestApplication.h"
#include "support/TestMachine.h"
#include "support/Watchdog.h"

#include "browser/BrowserApi.h"
#include "com/ComPtr.h"

#include <memory>
#include <string>
#include <vector>

class BrowserTest : public ApplicationTest, public TestMachine {
protected:
    void SetUp() override;
    void TearDown() override;

    // Navigate2 with the address as a VT_BSTR and the other arguments omitted.
    HRESULT Navigate(const std::string& address);
    // Navigates and waits until the browser is no longer busy; false when it still is.
    bool Load(const std::string& address);
    bool Busy();
    std::string Status();
    // The browser's document as an HTML document; a test failure when it is none.
    ComPtr<IHTMLDocument2> Document();

    ComPtr<IWebBrowser2> browser_;
    // The test's pages, and pages of another origin (a second port).
    std::unique_ptr<PageServer> pages_, foreign_;

private:
    Watchdog watchdog_{120000};
};

// The outer text of a document's body; "<hr 0x...>" when a call fails, "<no body>" without one.
std::string BodyText(IHTMLDocument2* document);
// The text of each frame of the document, by the same rules ("<hr 0x...>" for a failing step).
std::vector<std::string> FrameTexts(IHTMLDocument2* document);
// "<hr 0x80070005>" and the like.
std::string Failed(HRESULT hr);
