// Loading: the addresses Navigate2 takes, Busy and StatusText while a page loads, a page that
// never finishes, one that cannot be loaded and the empty address.
#include "BrowserTest.h"
#include "support/CaseName.h"

#include "com/BStr.h"
#include "com/ErrorInfo.h"
#include "com/VariantHolder.h"

#include <QDir>

#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// The browser's code for a page that could not be loaded.
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = static_cast<HRESULT>(0x800C0005u);

// One address form of the same file; name only labels the row.
struct AddressCase {
    const char* name;
    // The address of the file page.html in folder (the current folder during the test).
    std::function<std::string(const std::string& folder)> address;
};

// RelativeWindowsPath uses backslashes and a step through sub and back, so the load succeeds only
// if Navigate2 accepts backslashes as separators and resolves the step through an existing folder.
const AddressCase AddressCases[] = {
    {"AbsolutePath", [](const std::string& folder) { return folder + "/page.html"; }},
    {"RelativePath", [](const std::string&) { return std::string("page.html"); }},
    {"RelativeWindowsPath", [](const std::string&) { return std::string("sub\\..\\page.html"); }},
    {"FileAddress", [](const std::string& folder) { return "file://" + folder + "/page.html"; }},
};

class AddressTest : public BrowserTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressTest, LoadsTheFile)
{
    const std::string folder = Dir + "/pages";
    // mkpath creates pages and pages/sub in one call; sub exists only for the sub\.. step of
    // RelativeWindowsPath.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/sub")));
    std::ofstream(folder + "/page.html") << "<html><body>Aus der Datei</body></html>";
    const std::string before = QDir::currentPath().toStdString();
    // Relative addresses resolve against the current folder, so the test changes into folder for
    // the load. The result is kept in loaded and the old folder restored before any assertion, so
    // a failed load cannot leave later tests in the wrong folder.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const bool loaded = Load(GetParam().address(folder));
    ASSERT_EQ(chdir(before.c_str()), 0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Status(), "Fertig");
    EXPECT_EQ(BodyText(Document().Get()), "Aus der Datei");
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressTest, ::testing::ValuesIn(AddressCases), CaseName());

using NavigationTest = BrowserTest;

TEST_F(NavigationTest, PageThatNeverFinishesStaysBusyAndIsReadAsFarAsItCame)
{
    pages_->Serve("/endless.html", {"<html><body><p>Anfang</p>", "text/html; charset=utf-8", true});
    // Busy turns true as soon as Navigate returns, before any text arrives.
    ASSERT_EQ(Navigate(pages_->Url("/endless.html")), S_OK);
    EXPECT_TRUE(Busy());
    std::string text;
    // The document may not exist yet or may not be HTML, so each failing step returns false and
    // pumping goes on until the first part of the body has been read.
    ASSERT_TRUE(PumpUntil([&] {
        ComPtr<IDispatch> document;
        ComPtr<IHTMLDocument2> html;
        if (FAILED(browser_->get_Document(&document)) || !document ||
            FAILED(document->QueryInterface(IHTMLDocument2::uuid, html.PutVoid())))
            return false;
        text = BodyText(html.Get());
        return text == "Anfang";
    })) << text;
    // The page is readable while its load still runs: Busy stays true and the status is neither
    // empty nor "Fertig".
    EXPECT_TRUE(Busy());
    EXPECT_NE(Status(), "");
    EXPECT_NE(Status(), "Fertig");
}

TEST_F(NavigationTest, AddressThatCannotBeLoadedLeavesNoDocument)
{
    // A port that was free a moment ago: nothing answers there.
    std::string address;
    {
        // The server lives only long enough to hand out an address with its port; it is gone when
        // Load runs.
        PageServer gone;
        address = gone.Url("/nichts.html");
    }
    // Load returns true here although the page failed.
    ASSERT_TRUE(Load(address));
    EXPECT_EQ(Status(), "Die Seite konnte nicht geladen werden");
    ComPtr<IDispatch> document;
    // A failed load gives get_Document the browser's not-found code and a null document, and
    // leaves an error object whose description names the address.
    EXPECT_EQ(browser_->get_Document(&document), INET_E_RESOURCE_NOT_FOUND);
    EXPECT_FALSE(document);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_NE(BSTRToString(description).find(address), std::string::npos) << BSTRToString(description);
    SysFreeString(description);
}

TEST_F(NavigationTest, EmptyAddressGivesAnEmptyPage)
{
    ASSERT_TRUE(Load(""));
    EXPECT_EQ(Status(), "Fertig");
    EXPECT_EQ(BodyText(Document().Get()), "");
}

TEST_F(NavigationTest, BeforeAnyAddressThereIsNoDocumentAndNothingLoads)
{
    EXPECT_FALSE(Busy());
    ComPtr<IDispatch> document;
    // Before any navigation get_Document succeeds with a null document.
    EXPECT_EQ(browser_->get_Document(&document), S_OK);
    EXPECT_FALSE(document);
}

TEST_F(NavigationTest, AddressThatIsNoTextIsRefused)
{
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 7;
    VariantHolder empty;
    // A number as the address is refused outright, so no load starts.
    EXPECT_EQ(browser_->Navigate2(&number, empty.In(), empty.In(), empty.In(), empty.In()), E_INVALIDARG);
    EXPECT_FALSE(Busy());
}

TEST_F(NavigationTest, StaysHiddenAndHasNoWindow)
{
    EXPECT_EQ(browser_->put_Visible(VARIANT_FALSE), S_OK);
    EXPECT_EQ(browser_->put_Visible(VARIANT_TRUE), E_NOTIMPL);
    // Preset to a non-null value so the test proves get_HWND writes a null window rather than
    // leaving the variable alone.
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(browser_->get_HWND(&window), S_OK);
    EXPECT_EQ(window, nullptr);
}

} // namespace
