// The foreground road's calls, as the reader makes them, from connecting the shell's window list to
// the text of the page of the browser window in front: a 100 KB page in Firefox, with a second
// browser window behind it. Runs a private desktop of its own (Xvfb, session bus, accessibility
// bus, openbox, Firefox) and a machine of its own. Prints figures; no pass or fail.
#include "Figures.h"
#include "browser/shellwrapper/CppShellWindows.h"
#include "com/BStr.h"
#include "com/ComApi.h"
#include "com/Variant.h"
#include "shell/ShellApi.h"
#include "support/BackgroundPageServer.h"
#include "support/BrowserDesktop.h"
#include "support/TestMachine.h"
#include "support/TraySession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Rounds are counted after the first call, which is timed apart, so these figures leave out that
// call's one-time cost.
constexpr int Rounds = 10;
// That is 102,400 bytes. LargePage stops adding blocks only once the page reaches this size, so
// the page ends a little above it, plus the closing tags.
constexpr size_t PageBytes = 100 * 1024;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Headings, paragraphs with links and emphasis, and lists, up to about `bytes` of HTML.
std::string LargePage(size_t bytes)
{
    const char* words[] = {"Haus",    "Baum",    "Straße", "Licht",     "Wasser", "Fenster", "über", "grün",
                           "schnell", "Mädchen", "lesen",  "schreiben", "Stadt",  "Land",    "Fluss"};
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Gross</title></head><body>";
    // The fixed seed makes every run build the same page, so figures from different runs describe
    // the same HTML.
    unsigned seed = 1;
    auto sentence = [&] {
        std::string s;
        for (int i = 0; i < 12; ++i) {
            // This is an unsigned step that wraps around, and bits 16 and up choose the word. For
            // example, seed 1 becomes 1103527590; shifted right by 16 that is 16838, and 16838 %
            // 15 = 8, which gives "schnell".
            seed = seed * 1103515245 + 12345;
            s += std::string(i ? " " : "") + words[(seed >> 16) % 15];
        }
        return s;
    };
    // The block depends on i, and the tests are tried in order: multiples of 7 give a heading,
    // then multiples of 5 a list, then multiples of 3 a paragraph with a link. For example, i=21
    // gives a heading, i=15 a list and i=9 a link paragraph.
    for (int i = 0; page.size() < bytes; ++i) {
        if (i % 7 == 0)
            page += "<h2>Abschnitt " + std::to_string(i) + "</h2>";
        else if (i % 5 == 0)
            page += "<ul><li>" + sentence() + "</li><li>" + sentence() + "</li></ul>";
        else if (i % 3 == 0)
            page += "<p>" + sentence() + " <a href=\"#a" + std::to_string(i) + "\">Verweis</a> <b>fett</b> " +
                    sentence() + ".</p>";
        else
            page += "<p>" + sentence() + ".</p>";
        page += "\n";
    }
    return page + "</body></html>";
}

// ReadForegroundBrowser's search and ReadBrowserDocument's reading of a page without frames; the
// text, or "" when no window in front was found.
std::string ForegroundText()
{
    // The list is created and connected anew in every call, so each timed round includes the
    // connect.
    TCppShellWindows list(nullptr);
    list.Connect();
    // Items that are not browsers, and windows whose handle is not the foreground window (such as
    // the browser behind), are skipped.
    for (LONG i = 0; i < list.get_Count(); ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPtr<IDispatch> item = list.Item(index);
        ComPtr<IWebBrowser2> browser;
        HWND handle = nullptr;
        if (!item || FAILED(item.As(browser)) || FAILED(browser->get_HWND(&handle)) ||
            handle != GetForegroundWindow())
            continue;
        ComPtr<IDispatch> document;
        ComPtr<IHTMLDocument2> html;
        ComPtr<IHTMLFramesCollection2> frames;
        ComPtr<IHTMLElement> body;
        LONG length = 0;
        BSTR text = nullptr;
        // If any step fails, or the page has frames (length not 0), the whole search returns ""
        // without trying the other windows.
        if (FAILED(browser->get_Document(&document)) || !document || FAILED(document.As(html)) ||
            FAILED(html->get_frames(&frames)) || FAILED(frames->get_length(&length)) || length != 0 ||
            FAILED(html->get_body(&body)) || FAILED(body->get_outerText(&text)))
            return "";
        // The BSTR is freed once it has been copied, because only the std::string leaves this
        // function.
        std::string result = BSTRToString(text);
        SysFreeString(text);
        return result;
    }
    return "";
}

} // namespace

int main()
{
    try {
        TestMachine machine;
        if (!machine.Install())
            return 1;
        std::string problem;
        // On failure this gives null, with the reason written into problem.
        auto session = TraySession::StartEntered(problem);
        if (!session) {
            std::fprintf(stderr, "foreground_bench: %s\n", problem.c_str());
            return 1;
        }
        BrowserDesktop desktop;
        const std::string large = LargePage(PageBytes);
        BackgroundPageServer server(
            {{"/klein.html", "<!DOCTYPE html><html><head><title>Klein</title></head><body><p>Hinten."
                             "</p></body></html>"},
             {"/gross.html", large}});
        // The large page is opened last; the run expects its window in front, with the small
        // page's window behind it.
        if (!desktop.OpenBrowser(server.Url("/klein.html"), "Klein", problem) ||
            !desktop.OpenBrowser(server.Url("/gross.html"), "Gross", problem)) {
            std::fprintf(stderr, "foreground_bench: %s\n", problem.c_str());
            return 1;
        }
        // COM is initialised on this thread before the first ForegroundText, which makes COM
        // calls.
        CoInitialize(nullptr);

        Clock::time_point start = Clock::now();
        // Only the length is kept, and every later round must match it.
        const size_t characters = ForegroundText().size();
        const double first = Ms(start, Clock::now());
        std::vector<double> times;
        for (int i = 0; i < Rounds; ++i) {
            start = Clock::now();
            // A different length means something else was read, so the timings would not measure
            // the same work and the run stops.
            if (ForegroundText().size() != characters) {
                std::fprintf(stderr, "foreground_bench: the text changed between rounds\n");
                return 1;
            }
            times.push_back(Ms(start, Clock::now()));
        }
        const Figures f = Summarise(times);
        std::printf("foreground page to text, %zu bytes of HTML in Firefox, %zu bytes of text:\n",
                    large.size(), characters);
        std::printf("  first (module loaded, accessibility bus connected): %.1f ms\n", first);
        std::printf("  then, %d rounds: median %.1f ms, best %.1f ms, worst %.1f ms (goal: under 300 ms)\n",
                    Rounds, f.Median, f.Min, f.Max);
        // If the first call found no text (characters is 0), the exit code is 1 even though the
        // figures were printed.
        return characters ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "foreground_bench: %s\n", e.what());
        return 1;
    }
}
