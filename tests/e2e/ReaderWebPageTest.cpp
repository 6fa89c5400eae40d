// The real reading program's web-page road on a fresh emulated machine with speech capture: an
// HTML file or a file: address is loaded in the hidden browser and its text, or its frames'
// texts, spoken.
#include "E2eSupport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ms; only a broken program takes that long. One reading of the sanitizer build on a machine busy
// with the whole suite can take well over a minute: the web engine starts in every run.
constexpr int Patience = 300000;

struct Case {
    const char* name;
    const char* option;
    const char* page; // the file the reader is given, among those of WritePages
    bool asAddress;   // given as a file: address
    std::string spoken;
};

const Case Cases[] = {
    {"HtmlFile", "-html", "Seite mit Blanks.html", false, "Grüße\n\naus der Datei."},
    {"FramesetFile", "-html", "rahmen.html", false, " A B"},
    {"FileAddress", "-wget", "Seite mit Blanks.html", true, "Grüße\n\naus der Datei."},
};

// Each case is a test of its own: one reader run, with its own web engine, under its own bound.
class ReaderWebPage : public ReaderProgramTest, public ::testing::WithParamInterface<Case> {
protected:
    void WritePages() const
    {
        WriteScratchFile("Seite mit Blanks.html", "<html><head><meta charset=\"utf-8\"></head><body>"
                                                  "<h1>Grüße</h1><p>aus der Datei.</p></body></html>");
        WriteScratchFile("a.html", "<html><body>A</body></html>");
        WriteScratchFile("b.html", "<html><body>B</body></html>");
        WriteScratchFile("rahmen.html", "<html><frameset cols=\"50%,50%\"><frame src=\"a.html\" "
                                        "name=\"A\"><frame src=\"b.html\" name=\"B\"></frameset></html>");
    }
};

TEST_P(ReaderWebPage, PageOrItsFramesAreRead)
{
    const Case& c = GetParam();
    WritePages();
    const QString page = QString::fromStdString(Dir) + "/" + c.page;
    RunReader({c.option, c.asAddress ? "file://" + page : page}, Patience);
    EXPECT_EQ(Spoken(), std::vector<std::string>{c.spoken});
}

INSTANTIATE_TEST_SUITE_P(Pages, ReaderWebPage, ::testing::ValuesIn(Cases), CaseName());

} // namespace
