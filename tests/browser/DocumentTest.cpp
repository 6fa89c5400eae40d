// A page's document, frames and texts as the browser gives them.
#include "BrowserTest.h"
#include "support/CaseName.h"

#include "com/VariantHolder.h"

namespace {

// The text expected for a frame from the other origin: reading its document fails with access
// denied.
const std::string Denied = Failed(E_ACCESSDENIED);

// A page to load, the outer text expected for its body, and the text of each of its frames in
// order.
struct DocumentCase {
    const char* name;
    const char* path;
    std::string bodyText;
    std::vector<std::string> frameTexts;
};

// Framesets have no body, so their body text is empty. The hidden div and the script add no text,
// and the two paragraphs come out with a blank line between them.
const DocumentCase DocumentCases[] = {
    {"Plain", "/plain.html", "Hallo Welt\n\nGrößere Übung", {}},
    {"EmptyBody", "/empty.html", "", {}},
    {"HiddenText", "/hidden.html", "sichtbar", {}},
    {"Frameset", "/frameset.html", "", {"A", "B"}},
    {"InlineFrame", "/inline.html", "Seite", {"Innen"}},
    {"ForeignFrame", "/foreign.html", "Hier", {Denied}},
    {"FramesetWithForeignFrame", "/mixed.html", "", {"A", Denied, "B"}},
};

// SetUp serves the pages of every case, so each parameter only has to load its own path.
class DocumentTest : public BrowserTest, public ::testing::WithParamInterface<DocumentCase> {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // The foreign address is built first because it is put into foreign.html and mixed.html.
        const std::string foreign = foreign_->Url("/other.html");
        foreign_->Serve("/other.html", {"<html><body>Fremd</body></html>"});
        pages_->Serve("/plain.html", {"<html><body><p>Hallo Welt</p><p>Größere Übung</p></body></html>"});
        pages_->Serve("/empty.html", {"<html><body></body></html>"});
        pages_->Serve("/hidden.html", {"<html><body>sichtbar<div style=\"display:none\">verborgen</div>"
                                       "<script>var x = 1;</script></body></html>"});
        pages_->Serve("/a.html", {"<html><body>A</body></html>"});
        pages_->Serve("/b.html", {"<html><body>B</body></html>"});
        pages_->Serve("/inner.html", {"<html><body>Innen</body></html>"});
        pages_->Serve("/frameset.html", {"<html><frameset cols=\"50%,50%\"><frame src=\"a.html\" name=\"A\">"
                                         "<frame src=\"b.html\" name=\"B\"></frameset></html>"});
        pages_->Serve("/inline.html",
                      {"<html><body>Seite<iframe src=\"inner.html\"></iframe></body></html>"});
        pages_->Serve("/foreign.html",
                      {"<html><body>Hier<iframe src=\"" + foreign + "\"></iframe></body></html>"});
        // The frames come in the order A, foreign, B, which is the order of the expected list for
        // this case.
        pages_->Serve("/mixed.html", {"<html><frameset rows=\"*,*,*\"><frame src=\"a.html\"><frame src=\"" +
                                      foreign + "\"><frame src=\"b.html\"></frameset></html>"});
    }
};

TEST_P(DocumentTest, TextsOfBodyAndFrames)
{
    const DocumentCase& c = GetParam();
    ASSERT_TRUE(Load(pages_->Url(c.path)));
    ComPtr<IHTMLDocument2> document = Document();
    ASSERT_TRUE(document);
    EXPECT_EQ(BodyText(document.Get()), c.bodyText);
    EXPECT_EQ(FrameTexts(document.Get()), c.frameTexts);
}

// Makes one test from each entry of DocumentCases.
INSTANTIATE_TEST_SUITE_P(Pages, DocumentTest, ::testing::ValuesIn(DocumentCases), CaseName());

// Uses the pages served by DocumentTest's SetUp, but its tests take no parameter.
class FrameAccessTest : public DocumentTest {};

TEST_F(FrameAccessTest, IndexBeyondTheFramesFails)
{
    ASSERT_TRUE(Load(pages_->Url("/inline.html")));
    ComPtr<IHTMLDocument2> document = Document();
    ASSERT_TRUE(document);
    ComPtr<IHTMLFramesCollection2> frames;
    ASSERT_EQ(document->get_frames(&frames), S_OK);
    // -1 and 1 both lie outside inline.html's single frame, which has index 0.
    for (LONG index : {-1, 1}) {
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = index;
        VariantHolder item;
        EXPECT_TRUE(FAILED(frames->item(&at, &item))) << index;
        // A failed item call leaves the out variant empty.
        EXPECT_EQ(item->vt, VT_EMPTY) << index;
    }
}

TEST_F(FrameAccessTest, DocumentThatIsNotHtmlHasNoHtmlInterface)
{
    // The second value gives the content type, so this page is served as XML.
    pages_->Serve("/data.xml", {"<?xml version=\"1.0\"?><daten>Text</daten>", "application/xml"});
    ASSERT_TRUE(Load(pages_->Url("/data.xml")));
    ComPtr<IDispatch> document;
    ASSERT_EQ(browser_->get_Document(&document), S_OK);
    ASSERT_TRUE(document);
    ComPtr<IHTMLDocument2> html;
    // The document itself exists, but it answers E_NOINTERFACE when asked for IHTMLDocument2.
    EXPECT_EQ(document->QueryInterface(IHTMLDocument2::uuid, html.PutVoid()), E_NOINTERFACE);
}

} // namespace
