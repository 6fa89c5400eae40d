// The real reading program's foreground road on a desktop with Firefox ESR, a window manager and
// the accessibility bus: the page of the browser window in front is read, and nothing else.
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

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
           body + "</body></html>";
}

const std::map<std::string, std::string> Pages = {
    {"/erste.html", Page("Erste", "<p>Die erste Seite wird nicht gelesen.</p>")},
    {"/zweite.html", Page("Zweite", "<h1>Grüße</h1><p>Die zweite Seite mit <a href=\"#x\">Verweis</a>.</p>")},
    {"/rahmen.html", "<!DOCTYPE html><html><head><title>Rahmen</title></head><frameset cols=\"50%,50%\">"
                     "<frame src=\"a.html\"><frame src=\"b.html\"></frameset></html>"},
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
        Desktop = std::make_unique<BrowserDesktop>();
        Server = std::make_unique<BackgroundPageServer>(Pages);
    }

    void TearDown() override
    {
        ReaderProgramTest::TearDown();
        Desktop.reset();
    }

    uint32_t Open(const std::string& path, const std::string& title)
    {
        std::string problem;
        const uint32_t window = Desktop->OpenBrowser(Server->Url(path), title, problem);
        EXPECT_NE(window, 0u) << problem;
        return window;
    }

    // Runs the reader until it ends by itself.
    void RunReader(const QStringList& arguments)
    {
        StartReader(arguments);
        ASSERT_TRUE(Reader.waitForFinished(Patience)) << "the reader did not end by itself";
        EXPECT_EQ(Reader.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Reader.exitCode(), 0);
    }

    std::unique_ptr<BrowserDesktop> Desktop;
    std::unique_ptr<BackgroundPageServer> Server;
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
        ASSERT_TRUE(Desktop->Activate(second));
        TakeSpoken();
        RunReader(c.arguments);
        EXPECT_EQ(Spoken(), std::vector<std::string>{"Grüße\nDie zweite Seite mit Verweis."});
        EXPECT_EQ(Desktop->ActiveWindow(), second) << "the reader took the foreground";
    }
}

TEST_F(ReaderForeground, ANonBrowserWindowInFrontReadsNothing)
{
    ASSERT_NE(Open("/zweite.html", "Zweite"), 0u);
    const uint32_t other = Desktop->OpenOtherWindow("Kein Browser");
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(Desktop->Activate(other));
    RunReader({"-e"});
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(DebugLog().find("ShellWindows:"), std::string::npos) << DebugLog();
}

TEST_F(ReaderForeground, APageWithFramesReadsTheFramesTexts)
{
    const uint32_t frames = Open("/rahmen.html", "Rahmen");
    ASSERT_NE(frames, 0u);
    ASSERT_TRUE(Desktop->Activate(frames));
    RunReader({"-e"});
    EXPECT_EQ(Spoken(), std::vector<std::string>{" A B"});
}

// A machine without the shell's window list: the search cannot start, which the debug log says;
// nothing is read.
TEST_F(ReaderForeground, WithoutTheWindowListTheLogSaysSo)
{
    const uint32_t window = Open("/zweite.html", "Zweite");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Desktop->Activate(window));
    std::filesystem::remove_all(Root);
    ASSERT_TRUE(Install({"shellwindows"}));
    RunReader({"-e"});
    EXPECT_TRUE(Spoken().empty());
    EXPECT_NE(DebugLog().find("ShellWindows:Verbindung zu ShellWindows"), std::string::npos) << DebugLog();
}

} // namespace
