// The information and error windows: any anchor opens the window's own addresses, and "Ok"
// ends an error window with mrCancel.
#include "ReaderRunSupport.h"

#include "Fehler_agent_install.h"
#include "Fehler_agents_install.h"
#include "Fehler_sapi_install.h"
#include "Fehler_tts_install.h"
#include "Ueber.h"
#include "WebAddresses.h"
#include "vcl/Button.h"
#include "vcl/HTMLabel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>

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
WindowCase Window(const char* name, const char* caption, std::vector<std::string> addresses, bool withButton = true)
{
    WindowCase c{name, [] { return new W(nullptr); }, [](TForm* f) { return static_cast<W*>(f)->HTMLabel1; },
                 nullptr, caption, std::move(addresses)};
    if (withButton)
        c.button = [](TForm* f) { return static_cast<W*>(f)->Button1; };
    return c;
}

const WindowCase Cases[] = {
    Window<TInfo>("Info", "Info", {ProductHomePage}, false),
    Window<TFehlerMeldungSAPI>("Sapi", "SAPI nicht installiert!", {SapiDownload}),
    Window<TFehlerMeldungTTS>("Tts", "TTS nicht installiert!", {TtsDownload}),
    Window<TFehlerMeldungAGENT>("Agent", "MS Agent nicht installiert!", {AgentDownload, AgentGermanDownload}),
    Window<TFehlerMeldungAGENTS>("Agents", "mindestens eine Figur muß installiert sein.", {MerlinDownload, PeedyDownload}),
};

class WindowsTest : public ReaderRunTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        ReaderRunTest::SetUp();
        // The desktop's opener, standing in: it notes every address it is asked to open.
        const std::string bin = Dir + "/bin";
        std::filesystem::create_directories(bin);
        std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> \"" << Dir << "/opened.txt\"\n";
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    }

    std::vector<std::string> Opened() const
    {
        std::ifstream in(Dir + "/opened.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_P(WindowsTest, AnyAnchorOpensTheWindowsAddresses)
{
    const WindowCase& c = GetParam();
    Watchdog watchdog;
    std::unique_ptr<TForm> window(c.create());
    EXPECT_EQ(window->Caption(), c.caption);
    c.label(window.get())->ClickAnchor("irgendein-anker");
    ASSERT_TRUE(PumpUntil([&] { return Opened().size() >= c.addresses.size(); }));
    // The openers run as processes of their own, so the order of their notes is not theirs to
    // keep; the window asks for the addresses in the order of its table.
    std::vector<std::string> opened = Opened(), expected = c.addresses;
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
}

using ErrorWindowsTest = WindowsTest;

TEST_P(ErrorWindowsTest, OkEndsTheErrorWindowWithCancel)
{
    const WindowCase& c = GetParam();
    Watchdog watchdog;
    std::unique_ptr<TForm> window(c.create());
    TButton* ok = c.button(window.get());
    EXPECT_EQ(ok->Caption(), "Ok");
    QTimer::singleShot(0, [ok] { ok->click(); });
    EXPECT_EQ(window->ShowModal(), mrCancel);
    EXPECT_FALSE(window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, ErrorWindowsTest, ::testing::ValuesIn(Cases + 1, std::end(Cases)),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
