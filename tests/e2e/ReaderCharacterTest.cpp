// The real reading program with the character on a fresh default machine, on a 1024 x 768 display:
// the character appears, speaks every chunk with the speech tags in front, goes when the run ends
// and leaves its place in the hive; "Beenden" in its menu stops a long reading; a character file
// that is not one, and machines without the server or the characters.
#include "E2eSupport.h"
#include "configuration/AgentValues.h"

#include "agent/core/CharacterFile.h"
#include "registry/TRegistry.h"
#include "support/Files.h"
#include "support/Letters.h"
#include "support/Programs.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Patience = 90000; // ms; only a broken program takes that long

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class ReaderCharacter : public ReaderProgramTest {
protected:
    explicit ReaderCharacter(const std::string& rootName = "root") : ReaderProgramTest(rootName)
    {
        screen_ = "1024x768x24";
        without_ = {};
    }

    void Store(const std::vector<std::pair<std::string, int>>& numbers)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        for (const auto& [name, value] : numbers)
            registry.WriteInteger(name, value);
    }
    void Delete(const std::vector<std::string>& names)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        for (const std::string& name : names)
            registry.DeleteValue(name);
    }
    void StoreText(const std::string& name, const std::string& value)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        registry.WriteString(name, value);
    }
    static std::optional<int> StoredNumber(const std::string& name)
    {
        TRegistry registry;
        if (!registry.OpenKey(AgentValues::KeyPath, false) || !registry.ValueExists(name))
            return std::nullopt;
        return registry.ReadInteger(name);
    }

    std::optional<Geometry> WindowGeometry(const std::string& window) const
    {
        auto shell = session_->Xdotool({"getwindowgeometry", "--shell", window});
        if (!shell)
            return std::nullopt;
        Geometry g;
        std::istringstream values(*shell);
        for (std::string line; std::getline(values, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string name = line.substr(0, eq);
            const int value = std::stoi(line.substr(eq + 1));
            if (name == "X")
                g.x = value;
            else if (name == "Y")
                g.y = value;
            else if (name == "WIDTH")
                g.width = value;
            else if (name == "HEIGHT")
                g.height = value;
        }
        return g;
    }

    // The character's window: the reader's visible window of the character's size (its balloon
    // is a window of its own).
    std::string FindCharacter(Geometry* geometry = nullptr) const
    {
        auto found = session_->Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                        std::to_string(reader_.processId()), "--class", "^reader$"});
        if (!found)
            return "";
        std::istringstream windows(*found);
        for (std::string window; std::getline(windows, window);) {
            auto g = WindowGeometry(window);
            if (g && g->width == 128 && g->height == 128) {
                if (geometry)
                    *geometry = *g;
                return window;
            }
        }
        return "";
    }

    // A right click in the middle of the character (its window has the character's shape: the
    // corners let clicks through) opens its menu: "Info", "Einstellungen", "Beenden", then the
    // server's own "Ausblenden". The keys pick the third item as a user would; the open menu
    // holds the keyboard.
    void PickBeenden(const std::string& character)
    {
        // A click that lands while the character is still being shown opens nothing: as a user
        // would, the test clicks again.
        for (int attempt = 0; attempt < 4 && FindMenu().empty(); ++attempt) {
            ASSERT_TRUE(session_->Xdotool({"mousemove", "--window", character, "64", "64", "click", "3"}));
            WaitUntil([&] { return !FindMenu().empty(); }, 5000);
        }
        ASSERT_TRUE(WaitUntil([&] { return !FindMenu().empty(); }, Patience))
            << "the character's menu did not open";
        ASSERT_TRUE(session_->Xdotool({"key", "Down", "Down", "Down", "Return"}));
    }

    // The reader's open popup menu: the character and its balloon are utility windows, the menu
    // is the one visible window of an ordinary type.
    std::string FindMenu() const
    {
        auto found = session_->Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                        std::to_string(reader_.processId()), "--class", "^reader$"});
        std::istringstream windows(found.value_or(""));
        for (std::string window; std::getline(windows, window);) {
            const std::string out = Dir + "/xprop.out";
            if (RunProgram({"xprop", "-display", session_->Display(), "-id", window, "_NET_WM_WINDOW_TYPE"},
                           out) != 0)
                continue;
            const std::string type = ReadFile(out);
            if (type.find("_NET_WM_WINDOW_TYPE_NORMAL") != std::string::npos &&
                type.find("_NET_WM_WINDOW_TYPE_UTILITY") == std::string::npos)
                return window;
        }
        return "";
    }

    QImage Screenshot() const
    {
        const std::string file = Dir + "/screen.png";
        EXPECT_EQ(RunProgram({BinDir() + "/e2e-screenshot", file}, Dir + "/screenshot.log"), 0)
            << ReadFile(Dir + "/screenshot.log");
        return QImage(QString::fromStdString(file));
    }

    // How many pixels of the picture's rectangle are not the empty desktop's black.
    static int DrawnPixels(const QImage& picture, const Geometry& g)
    {
        int drawn = 0;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x)
                if (picture.valid(x, y) && (picture.pixel(x, y) & 0xFFFFFF) != 0)
                    ++drawn;
        return drawn;
    }
};

TEST_F(ReaderCharacter, AppearsSpeaksWithItsTagsAndKeepsItsPlace)
{
    Store({{AgentValues::NoAgent.Name, 0},
           {AgentValues::Speed.Name, 150},
           {AgentValues::VolumeL.Name, 100},
           {AgentValues::VolumeR.Name, 51},
           {AgentValues::Pitch.Name, 100}});
    Delete({AgentValues::AgentLastPositionX.Name, AgentValues::AgentLastPositionY.Name}); // placed by default
    const std::string filler = Letters(601);
    StartReader({"-d", QString::fromStdString("Guten Tag.\nWie geht es dir?\n" + filler)});

    Geometry place;
    ASSERT_TRUE(WaitUntil([&] { return !FindCharacter(&place).empty(); }, Patience))
        << "the character did not appear";
    // Without a window manager the work area is the whole screen: the bottom right corner.
    EXPECT_EQ(place.x, 1024 - 128);
    EXPECT_EQ(place.y, 768 - 128);
    // Once it has come in (its first frames are small), most of its square is drawn, and
    // nothing elsewhere.
    QImage picture;
    int drawn = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            picture = Screenshot();
            return (drawn = DrawnPixels(picture, place)) > 128 * 128 / 4;
        },
        Patience, {}, 200))
        << "the character is not drawn where its window is: " << drawn << " pixels";
    EXPECT_EQ(DrawnPixels(picture, {0, 0, 128, 128}), 0);

    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end by itself";
    EXPECT_TRUE(FindCharacter().empty());
    const std::string tags = " \\Pit=100\\  \\Spd=150\\  \\Vol=75\\  ";
    EXPECT_EQ(Spoken(), (std::vector<std::string>{tags + "Guten Tag. ", tags + "Wie geht es dir? ",
                                                  tags + filler + " "}));
    EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionX.Name), place.x);
    EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionY.Name), place.y);
}

// The next run puts the character where the last one left it.
TEST_F(ReaderCharacter, StoredPlaceIsUsedByTheNextRun)
{
    Store({{AgentValues::NoAgent.Name, 0},
           {AgentValues::AgentLastPositionX.Name, 200},
           {AgentValues::AgentLastPositionY.Name, 150}});
    StartReader({"-d", "Hier bin ich."});
    Geometry place;
    ASSERT_TRUE(WaitUntil([&] { return !FindCharacter(&place).empty(); }, Patience))
        << "the character did not appear";
    EXPECT_EQ(place.x, 200);
    EXPECT_EQ(place.y, 150);
    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end by itself";
    EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionX.Name), 200);
    EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionY.Name), 150);
}

// Where the user drags the character during a reading is where the next run puts it.
TEST_F(ReaderCharacter, DraggedPlaceIsStoredForTheNextRun)
{
    Store({{AgentValues::NoAgent.Name, 0}});
    std::string text;
    for (int i = 1; i <= 3000; ++i)
        text += "Zeile Nummer " + std::to_string(i) + ".\n";
    StartReader({"-d", QString::fromStdString(text)});
    std::string character;
    ASSERT_TRUE(WaitUntil([&] { return !(character = FindCharacter()).empty(); }, Patience))
        << "the character did not appear";
    ASSERT_TRUE(WaitUntil([&] { return !Spoken().empty(); }, Patience)) << "the reading did not start";

    ASSERT_TRUE(session_->Xdotool({"mousemove", "--window", character, "64", "64", "mousedown", "1"}));
    ASSERT_TRUE(session_->Xdotool({"mousemove", "--sync", "300", "200"}));
    ASSERT_TRUE(session_->Xdotool({"mousemove", "--sync", "320", "210"}));
    ASSERT_TRUE(session_->Xdotool({"mouseup", "1"}));
    Geometry place;
    EXPECT_TRUE(WaitUntil(
        [&] {
            place = WindowGeometry(character).value_or(Geometry{});
            return place.x == 320 - 64 && place.y == 210 - 64;
        },
        Patience))
        << "the character is at " << place.x << ", " << place.y;
    ASSERT_NO_FATAL_FAILURE(PickBeenden(character));
    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end after Beenden";
    EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionX.Name), 320 - 64);
    EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionY.Name), 210 - 64);

    StartReader({"-d", "Wieder da."});
    ASSERT_TRUE(WaitUntil([&] { return !FindCharacter(&place).empty(); }, Patience))
        << "the character did not appear again";
    EXPECT_EQ(place.x, 320 - 64);
    EXPECT_EQ(place.y, 210 - 64);
    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end by itself";
}

// A registry that cannot be written at the end of the run (a link planted where the hive's writers
// take their lock): the failure is logged, the character goes and the program ends all the same,
// at the end of its reading as after "Beenden" in the character's menu.
TEST_F(ReaderCharacter, UnwritablePlaceIsLoggedAndTheProgramStillEnds)
{
    for (const bool beenden : {false, true}) {
        SCOPED_TRACE(beenden ? "Beenden" : "end of the reading");
        Store({{AgentValues::NoAgent.Name, 0},
               {AgentValues::AgentLastPositionX.Name, 200},
               {AgentValues::AgentLastPositionY.Name, 150}});
        QFile::remove(QString::fromStdString(Temp + "/readerdebug.log"));
        const QString lock = QString::fromStdString(Root + "/registry/user.reg.lock");
        QFile::remove(lock);
        ASSERT_TRUE(QFile::link(QString::fromStdString(Dir + "/planted"), lock));
        std::string text = "Hier bin ich.";
        for (int i = 1; beenden && i <= 3000; ++i)
            text += "\nZeile Nummer " + std::to_string(i) + ".";
        StartReader({"-d", QString::fromStdString(text)});
        std::string character;
        ASSERT_TRUE(WaitUntil([&] { return !(character = FindCharacter()).empty(); }, Patience))
            << "the character did not appear";
        if (beenden) {
            ASSERT_TRUE(WaitUntil([&] { return !Spoken().empty(); }, Patience))
                << "the reading did not start";
            ASSERT_NO_FATAL_FAILURE(PickBeenden(character));
        }
        ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end by itself";
        EXPECT_NE(DebugLog().find("Fehler beim Schreiben des Wertes 'AgentLastPositionX'\r\n"),
                  std::string::npos)
            << DebugLog();
        QFile::remove(lock);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir + "/planted")));
        EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionX.Name), 200);
        EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionY.Name), 150);
    }
}

// "Beenden" in the character's menu while a long text is read: the rest is not spoken and the
// program ends.
TEST_F(ReaderCharacter, BeendenInItsMenuStopsTheReading)
{
    Store({{AgentValues::NoAgent.Name, 0}});
    Delete({AgentValues::Pitch.Name}); // no speech tags
    std::vector<std::string> lines;
    std::string text;
    for (int i = 1; i <= 3000; ++i) {
        lines.push_back("Zeile Nummer " + std::to_string(i) + ".");
        text += lines.back() + "\n";
    }
    StartReader({"-d", QString::fromStdString(text)});
    std::string character;
    ASSERT_TRUE(WaitUntil([&] { return !(character = FindCharacter()).empty(); }, Patience))
        << "the character did not appear";
    ASSERT_TRUE(WaitUntil([&] { return !Spoken().empty(); }, Patience)) << "the reading did not start";

    ASSERT_NO_FATAL_FAILURE(PickBeenden(character));

    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end after Beenden";
    const std::vector<std::string> spoken = Spoken();
    ASSERT_LT(spoken.size(), lines.size());
    for (std::size_t i = 0; i < spoken.size(); ++i)
        EXPECT_EQ(spoken[i], " " + lines[i] + " ");
}

// A character file that is not one: the loading fails, nothing is spoken, the program ends.
TEST_F(ReaderCharacter, CorruptCharacterFileIsNotLoaded)
{
    struct Case {
        const char* name;
        bool configured; // AgentFromFileSystem names the file; else every installed one is broken
        QByteArray bytes;
    };
    const Case cases[] = {
        {"random bytes named by the configuration", true, QByteArray("\x13\x37 keine Figur \xff\x00", 18)},
        {"every installed character truncated", false, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store({{AgentValues::NoAgent.Name, 0}});
        QFile::remove(QString::fromStdString(Temp + "/readerdebug.log"));
        const QString chars = QString::fromStdString(Root + "/windows/msagent/chars");
        if (c.configured) {
            const std::string file = Dir + "/kaputt.acs";
            QFile out(QString::fromStdString(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
            out.close();
            StoreText(AgentValues::AgentFromFileSystem.Name, file);
        } else {
            for (const QString& name : QDir(chars).entryList({"*.acs"}, QDir::Files)) {
                const QString path = chars + "/" + name;
                QFile in(path);
                ASSERT_TRUE(in.open(QIODevice::ReadOnly));
                const QByteArray head = in.read(40);
                in.close();
                QFile::remove(path); // an installed link is replaced, its target left alone
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(head);
            }
            StoreText(AgentValues::AgentFromFileSystem.Name, "");
        }
        RunReader({"-d", "Das hört niemand."}, Patience);
        EXPECT_TRUE(Spoken().empty());
        EXPECT_NE(DebugLog().find("Error:Load of Agent\r\nAgantWasNotLoaded\r\n"), std::string::npos)
            << DebugLog();
    }
}

// A character file whose voice has a variant the engine lacks, far longer than any of its own:
// the character reads with its language's voice.
TEST_F(ReaderCharacter, AVoiceWithALongVariantReadsWithTheLanguagesVoice)
{
    CharacterData data = ReadCharacterFile(Root + "/windows/msagent/chars/alma.acs");
    data.Voice = "de+" + std::string(60, 'x');
    const std::string file = Dir + "/variante.acs";
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(WriteCharacter(data));
    out.close();
    Store({{AgentValues::NoAgent.Name, 0}});
    StoreText(AgentValues::AgentFromFileSystem.Name, file);
    RunReader({"-d", "Hallo Welt."}, Patience);
    EXPECT_EQ(Spoken(), std::vector<std::string>{" Hallo Welt."});
}

// A machine whose root has a long path: the character is found and reads.
class ReaderCharacterOnALongRoot : public ReaderCharacter {
protected:
    ReaderCharacterOnALongRoot() : ReaderCharacter(std::string(150, 'r')) {}
};

TEST_F(ReaderCharacterOnALongRoot, Reads)
{
    ASSERT_GT(Root.size(), 150u);
    Store({{AgentValues::NoAgent.Name, 0}});
    RunReader({"-d", "Hallo Welt."}, Patience);
    EXPECT_EQ(Spoken(), std::vector<std::string>{" Hallo Welt."});
}

// Machines without the server or the characters, with the character switched on: the first
// missing component's window waits for the user; the program then ends without speaking.
TEST_F(ReaderCharacter, MissingServerOrCharactersShowTheirWindowsInOrder)
{
    const std::string agentWindow = "MS Agent nicht installiert!";
    const std::string charactersWindow = "mindestens eine Figur muß installiert sein.";
    struct Case {
        std::vector<std::string> without;
        std::vector<std::string> windows; // in the order of the checks
        const char* log;
    };
    const Case cases[] = {
        {{"agent"}, {agentWindow}, "Error:CreateInstance of Agent\r\nAgantWasNotLoaded\r\n"},
        {{"characters"}, {charactersWindow}, "Error:Load of Agent\r\nAgantWasNotLoaded\r\n"},
        {{"agent", "characters"},
         {agentWindow, charactersWindow},
         "Error:CreateInstance of Agent\r\nAgantWasNotLoaded\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without.size() == 2 ? "both" : c.without[0]);
        QDir(QString::fromStdString(Root)).removeRecursively();
        QDir(QString::fromStdString(Capture)).removeRecursively();
        QFile::remove(QString::fromStdString(Temp + "/readerdebug.log"));
        ASSERT_TRUE(Install(c.without));
        Store({{AgentValues::NoAgent.Name, 0}});
        StartReader({"-d", "Das hört niemand."});

        // Every window title seen, in order; the first window is answered with its button.
        std::vector<std::string> seen;
        const int exitCode = WaitForExit(
            reader_, Patience,
            [&] {
                auto found = session_->Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                                std::to_string(reader_.processId()), "--name", "."});
                std::istringstream windows(found.value_or(""));
                for (std::string window; std::getline(windows, window);) {
                    auto name = session_->Xdotool({"getwindowname", window});
                    if (!name)
                        continue;
                    std::string title = name->substr(0, name->find('\n'));
                    if (seen.empty() || seen.back() != title)
                        seen.push_back(title);
                    if (title == c.windows.front()) {
                        // Its "Ok" button, at (144, 104) of the 355 x 150 window, 75 x 25.
                        if (auto g = WindowGeometry(window))
                            session_->Xdotool({"mousemove", "--window", window,
                                               std::to_string(g->width * 181 / 355),
                                               std::to_string(g->height * 116 / 150), "click", "1"});
                    }
                }
            },
            300);
        ASSERT_EQ(exitCode, 0) << "the program did not end after its window";
        // A later window closes as soon as it opens and may come and go between two looks.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), c.windows.front());
        std::size_t next = 0;
        for (const std::string& title : seen) {
            while (next < c.windows.size() && c.windows[next] != title)
                ++next;
            EXPECT_LT(next, c.windows.size()) << "unexpected or out of order: " << title;
        }
        EXPECT_TRUE(Spoken().empty());
        EXPECT_NE(DebugLog().find(c.log), std::string::npos) << DebugLog();
    }
}

} // namespace
