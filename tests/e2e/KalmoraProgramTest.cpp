// The real settings program on a fresh machine under a private display, used as a user would:
// its window as the screen shows it, the test start with speech capture, and the reset.
#include "configuration/AgentValues.h"
#include "support/Files.h"
#include "support/Programs.h"
#include "support/TestMachine.h"
#include "support/TraySession.h"
#include "support/WaitUntil.h"

#include "registry/Registry.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

namespace {

// A control's place in the window's client area.
struct ControlBox {
    const char* name;
    int x, y, width, height;
};

// Where the window's controls stand (group box contents at their group box's place).
const ControlBox Boxes[] = {
    {"noAgent", 16 + 8, 8 + 15, 160, 18},
    {"useStandardMode", 16 + 8, 8 + 39, 249, 18},
    {"GroupBox1", 16, 80, 265, 49},
    {"Lang", 24, 96, 249, 21},
    {"Voices", 16 + 8, 136 + 20, 249, 21},
    {"StandardAgent", 16 + 8, 192 + 16, 121, 81},
    {"AgentAtFileSystem", 16 + 136, 192 + 16, 121, 81},
    {"SpeedButton1", 16 + 8, 192 + 104, 121, 89},
    {"DirectSSDlg", 16 + 136, 192 + 104, 121, 89},
    {"SpeedButton3", 16 + 8, 192 + 200, 121, 33},
    {"SpeedButton2", 16 + 136, 192 + 200, 121, 33},
};

QPoint Centre(const char* name)
{
    for (const ControlBox& b : Boxes)
        if (std::string(b.name) == name)
            return {b.x + b.width / 2, b.y + b.height / 2};
    ADD_FAILURE() << "no control " << name;
    return {};
}

class KalmoraProgramTest : public ::testing::Test, public TestMachine {
protected:
    void SetUp() override
    {
        UseOwnFolderAsBinDir();
        std::string problem;
        session_ = TraySession::StartEntered(problem);
        ASSERT_NE(session_, nullptr) << problem;
        static int argc = 1;
        static char* argv[] = {program_invocation_short_name, nullptr};
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
        ASSERT_TRUE(Install({"word", "p2tdll"}));
    }
    void TearDown() override
    {
        if (kalmora_.state() != QProcess::NotRunning) {
            kalmora_.kill();
            kalmora_.waitForFinished();
        }
    }

    static void Store(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, AgentValues::KeyPath, 0, KEY_WRITE, &key), ERROR_SUCCESS);
        RegSetValueExA(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    static std::optional<DWORD> StoredNumber(const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, AgentValues::KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0, value = 0, size = sizeof value;
        const LONG rc = RegQueryValueExA(key, name, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS || type != REG_DWORD)
            return std::nullopt;
        return value;
    }

    // Starts the program and waits for its window; "" when it did not come.
    std::string StartKalmora()
    {
        kalmora_.setProcessEnvironment(Environment());
        kalmora_.setProcessChannelMode(QProcess::ForwardedChannels);
        kalmora_.start(QString::fromStdString(BinDir() + "/Kalmora"), {});
        if (!kalmora_.waitForStarted(10000))
            return "";
        std::string window;
        WaitUntil([&] {
            auto found = session_->Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                            std::to_string(kalmora_.processId()), "--name",
                                            "^Tonwick - Einstellungen$"});
            window = found && !found->empty() ? found->substr(0, found->find('\n')) : "";
            return !window.empty();
        });
        return window;
    }

    bool ClickAt(const std::string& window, QPoint at, int button = 1)
    {
        return session_
            ->Xdotool({"mousemove", "--window", window, std::to_string(at.x()), std::to_string(at.y()),
                       "click", std::to_string(button)})
            .has_value();
    }

    // The capture's files of each reading program's process.
    std::set<std::string> SpeakingProcesses() const
    {
        std::set<std::string> pids;
        for (const std::string& name : FolderEntries(Capture))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".txt")
                pids.insert(name.substr(0, name.find('-')));
        return pids;
    }
    std::string CapturedWave() const
    {
        for (const std::string& name : FolderEntries(Capture))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".wav")
                return ReadFile(Capture + "/" + name);
        return "";
    }

    std::unique_ptr<TraySession> session_;
    QProcess kalmora_;
};

TEST_F(KalmoraProgramTest, TheWindowShowsEveryControlInItsPlaceAndBeendenStores)
{
    const std::string window = StartKalmora();
    ASSERT_NE(window, "");
    auto geometry = session_->Xdotool({"getwindowgeometry", window});
    ASSERT_TRUE(geometry);
    EXPECT_NE(geometry->find("Geometry: 297x445"), std::string::npos) << *geometry;

    // Give the window time to be drawn, then look at it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(std::stoul(window)).toImage();
    ASSERT_EQ(shot.size(), QSize(297, 445));
    shot.save(QString::fromStdString(KALMORA_SCREENSHOT));

    const QRgb background = shot.pixel(150, 76); // between the first two frames
    auto drawn = [&](const ControlBox& b) {
        int differing = 0;
        for (int y = b.y + 2; y < b.y + b.height - 2; ++y)
            for (int x = b.x + 2; x < b.x + b.width - 2; ++x)
                differing += shot.pixel(x, y) != background;
        return differing;
    };
    for (const ControlBox& b : Boxes)
        EXPECT_GT(drawn(b), 40) << b.name << " shows nothing at its place";
    EXPECT_EQ(drawn({"gap", 16, 434, 265, 10}), 0) << "something below the last frame";
    EXPECT_EQ(drawn({"gap", 282, 0, 14, 445}), 0) << "something right of the frames";

    ASSERT_TRUE(ClickAt(window, Centre("SpeedButton2")));
    ASSERT_EQ(WaitForExit(kalmora_, Patience), 0);
    EXPECT_EQ(StoredNumber(AgentValues::CurrentMode.Name), 1u);
    EXPECT_EQ(StoredNumber(AgentValues::Speed.Name), 175u);
}

TEST_F(KalmoraProgramTest, TestStartsOneReaderThatSpeaksTestWithTheStoredVoice)
{
    // Both flags readable: the reader speaks through the speech control, as stored.
    Store(AgentValues::NoAgent.Name, 1);
    Store(AgentValues::UseStandardMode.Name, 1);
    Store(AgentValues::CurrentMode.Name, 2);
    const std::string window = StartKalmora();
    ASSERT_NE(window, "");
    ASSERT_TRUE(ClickAt(window, Centre("SpeedButton3")));
    ASSERT_TRUE(ClickAt(window, Centre("SpeedButton3"))); // within the pause

    ASSERT_TRUE(WaitUntil([&] { return !Spoken().empty(); }, 3 * Patience));
    // Longer than the pause: a second reader would have started by now.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Test"});
    EXPECT_EQ(SpeakingProcesses().size(), 1u);
    const std::string spokenByTheTest = CapturedWave();
    ASSERT_FALSE(spokenByTheTest.empty());

    // The same text read by the reader with the stored voice sounds the same, with the other voice not.
    for (const DWORD mode : {2u, 1u}) {
        for (const std::string& name : FolderEntries(Capture))
            std::remove((Capture + "/" + name).c_str());
        Store(AgentValues::CurrentMode.Name, mode);
        ASSERT_EQ(RunProgram({BinDir() + "/reader", "-d", "Test"}, Dir + "/reader.log", 3 * Patience), 0)
            << ReadFile(Dir + "/reader.log");
        if (mode == 2)
            EXPECT_EQ(CapturedWave(), spokenByTheTest);
        else
            EXPECT_NE(CapturedWave(), spokenByTheTest);
    }
}

TEST_F(KalmoraProgramTest, TheResetStoresCurrentModeZeroAndEndsTheProgram)
{
    Store(AgentValues::CurrentMode.Name, 2);
    const std::string window = StartKalmora();
    ASSERT_NE(window, "");
    ASSERT_TRUE(ClickAt(window, Centre("DirectSSDlg"), 3));
    // The menu is a popup of the program's own; its first item is the reset.
    ASSERT_TRUE(WaitUntil([&] {
        auto found = session_->Xdotool(
            {"search", "--all", "--onlyvisible", "--pid", std::to_string(kalmora_.processId())});
        return found && found->find('\n') != found->rfind('\n');
    }));
    ASSERT_TRUE(session_->Xdotool({"key", "Down", "Return"}));
    ASSERT_EQ(WaitForExit(kalmora_, Patience), 0);
    EXPECT_EQ(StoredNumber(AgentValues::CurrentMode.Name), 0u);
    EXPECT_EQ(StoredNumber(AgentValues::Speed.Name), 175u);
}

TEST_F(KalmoraProgramTest, FigurSuchenWithACorruptCharacterFileSaysSo)
{
    const std::string corrupt = Root + "/windows/msagent/chars/kaputt.acs";
    WriteFile(corrupt, "TWAGENT\x1a nur der Anfang einer Figur");
    const std::string window = StartKalmora();
    ASSERT_NE(window, "");
    ASSERT_TRUE(ClickAt(window, Centre("AgentAtFileSystem")));

    // The open dialog starts in the character folder.
    std::string dialog;
    ASSERT_TRUE(WaitUntil([&] {
        auto found =
            session_->Xdotool({"search", "--all", "--onlyvisible", "--pid",
                               std::to_string(kalmora_.processId()), "--name", "^Microsoft® Agent Dateien$"});
        dialog = found && !found->empty() ? found->substr(0, found->find('\n')) : "";
        return !dialog.empty();
    }));
    // The file is chosen by its name, typed as a user types into the dialog: into its name field,
    // which has the focus once the dialog is ready.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(session_->Xdotool({"windowfocus", "--sync", dialog}));
    ASSERT_TRUE(session_->Xdotool({"type", "--delay", "20", "kaputt.acs"}));
    ASSERT_TRUE(session_->Xdotool({"key", "Return"}));

    // The message box, captioned with the application's title.
    auto messageBox = [&] {
        auto found =
            session_->Xdotool({"search", "--all", "--onlyvisible", "--pid",
                               std::to_string(kalmora_.processId()), "--name", "^Tonwick - Settings$"});
        for (size_t at = 0; found && at < found->size();) {
            const size_t end = found->find('\n', at);
            const std::string id = found->substr(at, end - at);
            if (!id.empty() && id != window)
                return id;
            at = end == std::string::npos ? found->size() : end + 1;
        }
        return std::string();
    };
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = messageBox()).empty(); }));
    // The chosen file stays stored although the server refused it.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, AgentValues::KeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
    char path[1024] = {};
    DWORD type = 0, size = sizeof path - 1;
    RegQueryValueExA(key, AgentValues::AgentFromFileSystem.Name, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    EXPECT_EQ(std::string(path), corrupt);

    // Its one button, OK, at the bottom right.
    auto boxGeometry = session_->Xdotool({"getwindowgeometry", "--shell", box});
    ASSERT_TRUE(boxGeometry);
    auto number = [&](const std::string& name) {
        const size_t at = boxGeometry->find(name + "=");
        return at == std::string::npos ? 0 : std::stoi(boxGeometry->substr(at + name.size() + 1));
    };
    ASSERT_TRUE(ClickAt(box, QPoint(number("WIDTH") - 50, number("HEIGHT") - 20))) << *boxGeometry;
    ASSERT_TRUE(WaitUntil([&] { return messageBox().empty(); }));
    ASSERT_TRUE(ClickAt(window, Centre("SpeedButton2")));
    ASSERT_EQ(WaitForExit(kalmora_, Patience), 0);
}

} // namespace
