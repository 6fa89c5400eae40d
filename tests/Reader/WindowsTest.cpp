// The information and error windows: any anchor opens the window's own addresses, and "Ok"
// ends an error window with mrCancel.
#include "ReaderTest.h"

#include "Fehler_agent_install.h"
#include "Fehler_agents_install.h"
#include "Fehler_sapi_install.h"
#include "Fehler_tts_install.h"
#include "Ueber.h"
#include "WebAddresses.h"
#include "support/CaseName.h"
#include "vcl/Button.h"
#include "vcl/HTMLabel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct WindowCase {
    const char* name;
    std::function<TForm*()> create;
    std::function<THTMLabel*(TForm*)> label;
    std::function<TButton*(TForm*)> button; // null for the information window
    const char* caption;
    std::vector<std::string> addresses;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

template <class W>
WindowCase Window(const char* name, const char* caption, std::vector<std::string> addresses,
                  bool withButton = true)
{
    WindowCase c{name,
                 [] { return new W(nullptr); },
                 [](TForm* f) { return static_cast<W*>(f)->HTMLabel1; },
                 nullptr,
                 caption,
                 std::move(addresses)};
    if (withButton)
        c.button = [](TForm* f) { return static_cast<W*>(f)->Button1; };
    return c;
}

const WindowCase Cases[] = {
    Window<TInfo>("Info", "Info", {ProductHomePage}, false),
    Window<TFehlerMeldungSAPI>("Sapi", "SAPI nicht installiert!", {SapiDownload}),
    Window<TFehlerMeldungTTS>("Tts", "TTS nicht installiert!", {TtsDownload}),
    Window<TFehlerMeldungAGENT>("Agent", "MS Agent nicht installiert!", {AgentDownload, AgentGermanDownload}),
    Window<TFehlerMeldungAGENTS>("Agents", "mindestens eine Figur muß installiert sein.",
                                 {MerlinDownload, PeedyDownload}),
};

class WindowsTest : public ReaderRunTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        ReaderRunTest::SetUp();
        // The desktop's opener, standing in: it notes every address it is asked to open.
        const std::string bin = Dir + "/bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$$ $1\" >> \"" << Dir << "/opened.txt\"\n";
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    }

    // The addresses the openers were asked for, in the order the openers were started. They run
    // as processes of their own and may note their addresses in any order, but each notes its
    // process id, and the ids count up in the order of the starts (and begin again from the
    // bottom after the highest).
    std::vector<std::string> Opened() const
    {
        std::ifstream in(Dir + "/opened.txt");
        std::vector<std::pair<long, std::string>> notes;
        // A line is counted once its line break is there: an opener may still be writing it.
        for (std::string line; std::getline(in, line) && !in.eof();) {
            const size_t blank = line.find(' ');
            notes.emplace_back(std::stol(line.substr(0, blank)), line.substr(blank + 1));
        }
        const long half = HighestProcessId() / 2;
        std::sort(notes.begin(), notes.end(), [half](const auto& a, const auto& b) {
            return a.first < b.first ? b.first - a.first < half : a.first - b.first >= half;
        });
        std::vector<std::string> addresses;
        for (auto& note : notes)
            addresses.push_back(std::move(note.second));
        return addresses;
    }

    static long HighestProcessId()
    {
        long highest = 32768;
        std::ifstream("/proc/sys/kernel/pid_max") >> highest;
        return highest;
    }
};

TEST_P(WindowsTest, AnyAnchorOpensTheWindowsAddresses)
{
    const WindowCase& c = GetParam();
    ReaderWatchdog watchdog;
    std::unique_ptr<TForm> window(c.create());
    EXPECT_EQ(window->Caption(), c.caption);
    c.label(window.get())->ClickAnchor("irgendein-anker");
    ASSERT_TRUE(PumpUntil([&] { return Opened().size() >= c.addresses.size(); }));
    EXPECT_EQ(Opened(), c.addresses);
}

using ErrorWindowsTest = WindowsTest;

TEST_P(ErrorWindowsTest, OkEndsTheErrorWindowWithCancel)
{
    const WindowCase& c = GetParam();
    ReaderWatchdog watchdog;
    std::unique_ptr<TForm> window(c.create());
    TButton* ok = c.button(window.get());
    EXPECT_EQ(ok->Caption(), "Ok");
    QTimer::singleShot(0, [ok] { ok->click(); });
    EXPECT_EQ(window->ShowModal(), mrCancel);
    EXPECT_FALSE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsTest, ::testing::ValuesIn(Cases), CaseName());
INSTANTIATE_TEST_SUITE_P(Cases, ErrorWindowsTest, ::testing::ValuesIn(Cases + 1, std::end(Cases)),
                         CaseName());

} // namespace
