// The web-page road, in-process on complete emulated machines with the real browser: what is
// read from a page, its frames and its failures, and the wait window while the page loads.
#include "ReaderTest.h"
#include "support/CaseName.h"
#include "support/PageServer.h"

#include "Wartendialog.h"
#include "vcl/ExtCtrls.h"
#include "vcl/HTMLabel.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The first line of the wait window's label; each recorded label ends with a CRLF after it, which
// is why the expected text is this plus "\r\n".
const char* const WaitFirstLine = "<FONT face=\"Tahoma\"><B><P align=\"center\">Warten Sie bitte,<br>bis "
                                  "Webseite geladen ist..</P></B></FONT>";
// Every status label during the wait is wrapped between StatusStart and StatusEnd; the loop at the
// end strips both to get the status text itself.
const std::string StatusStart = "<FONT face=\"Tahoma\"><B><P align=\"center\">";
const std::string StatusEnd = "</P></B></FONT>";

// What the wait window showed: its caption and label when it was shown, and the labels during
// the wait.
class WaitWindowWatch : public QObject {
public:
    // Starting the watch in the constructor means it has to exist before the road runs, as the
    // tests create it just before RunRoad.
    WaitWindowWatch()
    {
        // The filter sits on the whole application, so it sees Show events of every object;
        // eventFilter picks out frmWarten's own.
        qApp->installEventFilter(this);
        // Every 20 ms, while the wait window is visible, its current label is appended to Labels,
        // so a long wait gives many entries and a short one may give none.
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (frmWarten && frmWarten->isVisible())
                Labels.push_back(frmWarten->HTMLabel1->HTMLText->Text());
        });
        poll_.start(20);
    }

    std::string CaptionAtShow, LabelAtShow;
    int Shown = 0;
    std::vector<std::string> Labels;

protected:
    // Returning false lets every event go on to its target; the filter only records.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // frmWarten may be null when the event arrives, so it is checked before the comparison;
        // Show events of other widgets are ignored.
        if (event->type() == QEvent::Show && frmWarten && watched == frmWarten) {
            ++Shown;
            CaptionAtShow = frmWarten->Caption();
            LabelAtShow = frmWarten->HTMLabel1->HTMLText->Text();
        }
        return false;
    }

private:
    QTimer poll_;
};

// The debug log without the idle lines that every pass of the message loop adds.
std::string LoggedLines(const std::string& log)
{
    // Splits at CRLF and keeps each line with its CRLF. For "IdleDone\r\nA\r\nB", the lines are
    // "IdleDone\r\n", "A\r\n" and "B", and the kept text is "A\r\nB".
    std::string kept;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find("\r\n", at);
        // With no CRLF left, the rest of the log is one final line; otherwise end moves past the
        // two break characters, so the next line starts after them.
        end = end == std::string::npos ? log.size() : end + 2;
        const std::string line = log.substr(at, end - at);
        if (line != "IdleDone\r\n")
            kept += line;
        at = end;
    }
    return kept;
}

// One row per page: spoken is compared with TakeSpoken(), and logged must start the filtered debug
// log.
struct PageCase {
    const char* name;
    // The address read, from the test's servers.
    std::function<std::string(PageServer& pages)> address;
    // The buffer when nothing was read; null when the reading took it.
    const char* bufferUnread;
    std::vector<std::string> spoken;
    // A text the debug log holds; "" for no log.
    std::string logged;
};

// Frame contents come out with a leading blank and without the frameset page's own text:
// "InlineFrameOnly" gets " Innen", not "Seite". In "UnreachableFrameWithoutBlank" the middle frame
// comes from the foreign server and adds nothing between A and B.
const PageCase PageCases[] = {
    {"PlainPage", [](PageServer& p) { return p.Url("/plain.html"); }, nullptr, {"Hallo Welt"}, ""},
    {"FramesetWithFramesAAndB", [](PageServer& p) { return p.Url("/frameset.html"); }, nullptr, {" A B"}, ""},
    {"InlineFrameOnly", [](PageServer& p) { return p.Url("/inline.html"); }, nullptr, {" Innen"}, ""},
    {"UnreachableFrameWithoutBlank",
     [](PageServer& p) { return p.Url("/mixed.html"); },
     nullptr,
     {" A B"},
     ""},
    {"EmptyBody", [](PageServer& p) { return p.Url("/empty.html"); }, nullptr, {}, ""},
    {"EmptyAddress", [](PageServer&) { return std::string(); }, nullptr, {}, ""},
    {"NoHtmlDocument", [](PageServer& p) { return p.Url("/data.xml"); }, "vorher", {}, ""},
    {"AddressThatCannotBeLoaded",
     [](PageServer&) {
         // A port that was free a moment ago: nothing answers there.
         PageServer gone;
         // The address is copied out before gone is destroyed on return, so it names a port where
         // no server listens any more.
         return gone.Url("/nichts.html");
     },
     "vorher",
     {},
     "IE ???IWebBrowser2.get_Document: "},
};

class BrowserSourceTest : public ReaderMachineTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override
    {
        ReaderMachineTest::SetUp();
        // Two servers: mixed.html embeds other.html through foreign_'s address, so that frame
        // comes from a different server than the frameset.
        pages_ = std::make_unique<PageServer>();
        foreign_ = std::make_unique<PageServer>();
        const std::string foreign = foreign_->Url("/other.html");
        foreign_->Serve("/other.html", {"<html><body>Fremd</body></html>"});
        pages_->Serve("/plain.html", {"<html><body>Hallo Welt</body></html>"});
        pages_->Serve("/empty.html", {"<html><body></body></html>"});
        pages_->Serve("/a.html", {"<html><body>A</body></html>"});
        pages_->Serve("/b.html", {"<html><body>B</body></html>"});
        pages_->Serve("/inner.html", {"<html><body>Innen</body></html>"});
        pages_->Serve("/frameset.html", {"<html><frameset cols=\"50%,50%\"><frame src=\"a.html\" name=\"A\">"
                                         "<frame src=\"b.html\" name=\"B\"></frameset></html>"});
        pages_->Serve("/inline.html",
                      {"<html><body>Seite<iframe src=\"inner.html\"></iframe></body></html>"});
        pages_->Serve("/mixed.html", {"<html><frameset rows=\"*,*,*\"><frame src=\"a.html\"><frame src=\"" +
                                      foreign + "\"><frame src=\"b.html\"></frameset></html>"});
        // The second field gives the content type; served as XML, the page is not an HTML document
        // and the buffer stays "vorher".
        pages_->Serve("/data.xml", {"<?xml version=\"1.0\"?><daten>Text</daten>", "application/xml"});
        // The third field is set only for the page used by the test of a page that never finishes
        // loading.
        pages_->Serve("/endless.html", {"<html><body><p>Anfang</p>", "text/html; charset=utf-8", true});
    }
    void TearDown() override
    {
        // The servers are stopped before the machine's teardown.
        pages_.reset();
        foreign_.reset();
        ReaderMachineTest::TearDown();
    }

    // The start timer's road for rsWebPage; the end timer must follow it.
    void RunRoad(TReaderForm& form, const std::string& address)
    {
        // StartTimer runs the whole road before it returns, so the checks below see the finished
        // reading.
        form.Source = rsWebPage;
        form.HtmlSource = address;
        form.StartTimer(nullptr);
        // Every road enables the end timer when it returns; disabling it here keeps it from firing
        // later in the test.
        EXPECT_TRUE(form.EndTimer->Enabled());
        form.EndTimer->SetEnabled(false);
        // The wait window is gone once the road has returned.
        EXPECT_EQ(frmWarten, nullptr);
    }

    std::unique_ptr<PageServer> pages_, foreign_;
};

TEST_P(BrowserSourceTest, ReadsWhatThePageGives)
{
    const PageCase& c = GetParam();
    ASSERT_TRUE(Install({"agent"}));
    TReaderForm& form = CreateMainForm();
    ReaderWatchdog dog;
    WaitWindowWatch watch;
    // Set so that rows with bufferUnread can show that a failed reading left the buffer alone.
    form.Buffer = "vorher";
    RunRoad(form, c.address(*pages_));
    if (c.bufferUnread) {
        EXPECT_EQ(form.Buffer, c.bufferUnread);
    }
    EXPECT_EQ(TakeSpoken(), c.spoken);
    const std::string logged = LoggedLines(DebugLog());
    if (c.logged.empty()) {
        EXPECT_EQ(logged, "");
    } else {
        // rfind with position 0 matches only at the start, so this checks that the log begins with
        // the expected text.
        EXPECT_EQ(logged.rfind(c.logged, 0), 0u) << logged;
    }
    // The wait window is shown exactly once for every row, even for an empty address or a failed
    // load.
    EXPECT_EQ(watch.Shown, 1);
    EXPECT_EQ(watch.CaptionAtShow, "Warte auf IE");
    EXPECT_EQ(watch.LabelAtShow, std::string(WaitFirstLine) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Pages, BrowserSourceTest, ::testing::ValuesIn(PageCases), CaseName());

using WebPageRoadTest = BrowserSourceTest;

// The whole wait of 200 passes: the status line at every pass, then the text as far as it came.
TEST_F(WebPageRoadTest, PageThatNeverFinishesIsReadAsFarAsItCame)
{
    ASSERT_TRUE(Install({"agent"}));
    TReaderForm& form = CreateMainForm();
    // A longer watchdog than the other tests, since this road waits its full length.
    ReaderWatchdog dog(90000);
    WaitWindowWatch watch;
    RunRoad(form, pages_->Url("/endless.html"));
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Anfang"});
    ASSERT_FALSE(watch.Labels.empty());
    // Each sampled label must be a full status line: CRLF at the end, the wrapper around it, and a
    // status that is neither empty nor "Fertig".
    for (std::string label : watch.Labels) {
        ASSERT_EQ(label.substr(label.size() - 2), "\r\n");
        label.resize(label.size() - 2);
        ASSERT_EQ(label.rfind(StatusStart, 0), 0u) << label;
        ASSERT_EQ(label.substr(label.size() - StatusEnd.size()), StatusEnd) << label;
        const std::string status =
            label.substr(StatusStart.size(), label.size() - StatusStart.size() - StatusEnd.size());
        EXPECT_NE(status, "");
        EXPECT_NE(status, "Fertig");
    }
}

TEST_F(WebPageRoadTest, WithoutBrowserNothingIsShownNorLogged)
{
    ASSERT_TRUE(Install({"browser", "agent"}));
    TReaderForm& form = CreateMainForm();
    WaitWindowWatch watch;
    form.Buffer = "vorher";
    RunRoad(form, pages_->Url("/plain.html"));
    // Without a shown wait window, no label or caption is recorded at all.
    EXPECT_EQ(watch.Shown, 0);
    EXPECT_EQ(form.Buffer, "vorher");
    EXPECT_TRUE(TakeSpoken().empty());
    EXPECT_EQ(LoggedLines(DebugLog()), "");
}

} // namespace
