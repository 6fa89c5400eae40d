// The real reading program's foreground road on a desktop with Firefox ESR, a window manager and
// the accessibility bus: the page of the browser window in front is read, whole at the first
// reading, and nothing else. The reader starts on pages as a user sees them, loaded and shown,
// that nobody has asked the accessibility bus about before.
#include "E2eSupport.h"
#include "support/BackgroundPageServer.h"
#include "support/BrowserDesktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Patience = 90000; // ms; only a broken program takes that long

// The page takes its title once it has loaded: its window's title shows then what a user sees.
std::string Head(const std::string& title)
{
    return "<head><meta charset=\"utf-8\"><title>Laedt</title><script>addEventListener(\"load\", () => "
           "setTimeout(() => { document.title = \"" +
           title + "\"; }, 0));</script></head>";
}

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html>" + Head(title) + "<body>" + body + "</body></html>";
}

const std::map<std::string, std::string> Pages = {
    {"/erste.html", Page("Erste", "<p>Die erste Seite wird nicht gelesen.</p>")},
    {"/zweite.html", Page("Zweite", "<h1>Grüße</h1><p>Die zweite Seite mit <a href=\"#x\">Verweis</a>.</p>")},
    {"/bloecke.html",
     Page("Bloecke",
          "<h1>Überschrift der Seite</h1><p>Der erste Absatz.</p>"
          "<p>Ein Absatz mit einem <a href=\"#ziel\">Verweis</a> mitten im Satz.</p>"
          "<ul><li>Erster Punkt</li><li>Zweiter Punkt</li></ul>"
          "<table><tr><th>Name</th><th>Wert</th></tr><tr><td>Zelle eins</td><td>Zelle zwei</td></tr>"
          "</table><p id=\"skript\"></p><script>document.getElementById(\"skript\").textContent = "
          "\"Vom Skript geschrieben.\";</script><p id=\"ziel\">Die letzte Zeile.</p>")},
    {"/rahmen.html",
     "<!DOCTYPE html><html>" + Head("Rahmen") +
         "<frameset cols=\"50%,50%\"><frame src=\"a.html\"><frame src=\"b.html\"></frameset></html>"},
    {"/a.html", Page("A", "A")},
    {"/b.html", Page("B", "B")},
};

class ReaderForeground : public ReaderProgramTest {
protected:
    void SetUp() override
    {
        ReaderProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        desktop_ = std::make_unique<BrowserDesktop>();
        server_ = std::make_unique<BackgroundPageServer>(Pages);
    }

    void TearDown() override
    {
        ReaderProgramTest::TearDown();
        desktop_.reset();
    }

    uint32_t Open(const std::string& path, const std::string& title)
    {
        std::string problem;
        const uint32_t window =
            desktop_->OpenBrowser(server_->Url(path), title, problem, BrowserDesktop::Wait::Shown);
        EXPECT_NE(window, 0u) << problem;
        return window;
    }

    std::unique_ptr<BrowserDesktop> desktop_;
    std::unique_ptr<BackgroundPageServer> server_;
};

TEST_F(ReaderForeground, OnlyThePageOfTheBrowserWindowInFrontIsRead)
{
    const uint32_t first = Open("/erste.html", "Erste");
    const uint32_t second = Open("/zweite.html", "Zweite");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    struct Case {
        const char* name;
        QStringList arguments;
    };
    const Case cases[] = {{"-e", {"-e"}}, {"no switch", {}}, {"an unknown switch", {"-x"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(desktop_->Activate(second));
        TakeSpoken();
        RunReader(c.arguments, Patience);
        EXPECT_EQ(Spoken(), std::vector<std::string>{"Grüße\nDie zweite Seite mit Verweis."});
        EXPECT_EQ(desktop_->ActiveWindow(), second) << "the reader took the foreground";
    }
}

// The first reading of a page: every block of it, the text a script wrote included.
TEST_F(ReaderForeground, TheFirstReadingReadsTheWholePage)
{
    const uint32_t window = Open("/bloecke.html", "Bloecke");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(desktop_->Activate(window));
    RunReader({"-e"}, Patience);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Überschrift der Seite\nDer erste Absatz.\n"
                                                 "Ein Absatz mit einem Verweis mitten im Satz.\n"
                                                 "• Erster Punkt\n• Zweiter Punkt\n"
                                                 "Name\nWert\nZelle eins\nZelle zwei\n"
                                                 "Vom Skript geschrieben.\nDie letzte Zeile."});
}

TEST_F(ReaderForeground, ANonBrowserWindowInFrontReadsNothing)
{
    ASSERT_NE(Open("/zweite.html", "Zweite"), 0u);
    const uint32_t other = desktop_->OpenOtherWindow("Kein Browser");
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(desktop_->Activate(other));
    RunReader({"-e"}, Patience);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(DebugLog().find("ShellWindows:"), std::string::npos) << DebugLog();
}

TEST_F(ReaderForeground, APageWithFramesReadsTheFramesTexts)
{
    const uint32_t frames = Open("/rahmen.html", "Rahmen");
    ASSERT_NE(frames, 0u);
    ASSERT_TRUE(desktop_->Activate(frames));
    RunReader({"-e"}, Patience);
    EXPECT_EQ(Spoken(), std::vector<std::string>{" A B"});
}

// A machine without the shell's window list: the search cannot start, which the debug log says;
// nothing is read.
TEST_F(ReaderForeground, WithoutTheWindowListTheLogSaysSo)
{
    const uint32_t window = Open("/zweite.html", "Zweite");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(desktop_->Activate(window));
    std::filesystem::remove_all(Root);
    ASSERT_TRUE(Install({"shellwindows"}));
    RunReader({"-e"}, Patience);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_NE(DebugLog().find("ShellWindows:Verbindung zu ShellWindows"), std::string::npos) << DebugLog();
}

} // namespace
