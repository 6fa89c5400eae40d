// The character road of the reading program through the real character server, in-process on a
// display of the test's own: placement, the voice, the commands and the unloading.
#include "AgentNotifySink.h"
#include "ChunkCases.h"
#include "PlacementCases.h"
#include "ReaderTest.h"
#include "agent/RecordingSink.h"
#include "configuration/AgentValues.h"

#include "com/ComPtr.h"
#include "com/TypeLib.h"
#include "registry/TRegistry.h"
#include "support/Programs.h"
#include "support/TraySession.h"
#include "vcl/ExtCtrls.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A stored configuration value: a number (REG_DWORD), "" for none, "text:..." for REG_SZ.
void Store(const std::string& name, const std::string& value)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
    registry.DeleteValue(name);
    if (value.empty())
        return;
    if (value.rfind("text:", 0) == 0) {
        registry.WriteString(name, value.substr(5));
        return;
    }
    // Numbers beyond 31 bits are stored as the DWORD they wrap to.
    registry.WriteInteger(name, static_cast<int>(static_cast<DWORD>(std::stoll(value))));
}

std::optional<LONG> StoredNumber(const std::string& name)
{
    TRegistry registry;
    if (!registry.OpenKey(AgentValues::KeyPath, false) || !registry.ValueExists(name))
        return std::nullopt;
    return registry.ReadInteger(name);
}

// A complete machine with the character switched on, on a session whose screen the suite names.
class AgentRoadTest : public ReaderMachineTest {
protected:
    static void StartSession(const PlacementScreen& screen)
    {
        UseOwnFolderAsBinDir();
        Session = TraySession::StartEntered(Problem, screen.xvfbScreen);
        if (Session && screen.netWorkArea)
            RunProgram({"xprop", "-display", Session->Display(), "-root", "-f", "_NET_WORKAREA", "32c",
                        "-set", "_NET_WORKAREA", screen.netWorkArea},
                       "/dev/null");
    }
    static void TearDownTestSuite()
    {
        EndApplication();
        Session.reset();
    }
    void SetUp() override
    {
        ASSERT_NE(Session, nullptr) << Problem;
        ReaderMachineTest::SetUp();
        ASSERT_TRUE(Install());
        Store(AgentValues::NoAgent.Name, "0");
    }

    // The main form with its character loaded as a reading loads it.
    TReaderForm& LoadedForm()
    {
        TReaderForm& form = CreateMainForm();
        EXPECT_FALSE(form.NoAgent);
        form.AgentLoaded = form.LoadAgent();
        EXPECT_TRUE(form.AgentLoaded) << DebugLog();
        return form;
    }

    // The character's window: a visible top-level window of the server, at the character's place.
    static QWidget* CharacterWindow(TReaderForm& form)
    {
        LONG x = 0, y = 0;
        form.Character->GetPosition(&x, &y);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !dynamic_cast<TForm*>(w) && w->pos() == QPoint(x, y) &&
                w->size() == QSize(PlacementCharacterSide, PlacementCharacterSide))
                return w;
        return nullptr;
    }
    static QMenu* OpenMenu()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
                return menu;
        return nullptr;
    }

    // Where the server put the character at the program's calls, as its notifications report it.
    static std::vector<POINT> ProgramMoves(const RecordingSink& sink)
    {
        std::vector<POINT> moves;
        for (const std::string& e : sink.Only({"Move"})) {
            long character = 0, x = 0, y = 0, cause = 0;
            if (std::sscanf(e.c_str(), "Move(%ld,%ld,%ld,%ld)", &character, &x, &y, &cause) == 4 &&
                cause == AgentCauseProgram)
                moves.push_back({static_cast<LONG>(x), static_cast<LONG>(y)});
        }
        return moves;
    }

    void RunPlacementCases(const PlacementScreen& screen)
    {
        TReaderForm& form = CreateMainForm();
        for (const PlacementCase& c : PlacementCases()) {
            if (c.screen != &screen)
                continue;
            SCOPED_TRACE(c.name);
            Store(AgentValues::AgentLastPositionX.Name, c.x);
            Store(AgentValues::AgentLastPositionY.Name, c.y);
            ReaderWatchdog dog;
            form.AgentLoaded = form.LoadAgent();
            ASSERT_TRUE(form.AgentLoaded) << DebugLog();
            // Registered before the events run: the server delivers what it posted to every sink
            // registered at delivery.
            ComPtr<RecordingSink> recorder;
            *recorder.GetAddressOf() = new RecordingSink;
            LONG recorderId = -1;
            ASSERT_EQ(form.AgentServer->Register(recorder.Get(), &recorderId), S_OK);
            LONG width = 0, height = 0;
            form.Character->GetOriginalSize(&width, &height);
            ASSERT_EQ(width, PlacementCharacterSide);
            ASSERT_EQ(height, PlacementCharacterSide);
            ASSERT_TRUE(PumpUntil([&] { return ProgramMoves(*recorder).size() >= c.positions.size(); }));
            PumpEvents();
            EXPECT_EQ(ProgramMoves(*recorder), c.positions);
            form.AgentServer->Unregister(recorderId);

            form.UnloadAgent();
            EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionX.Name), c.positions.back().x);
            EXPECT_EQ(StoredNumber(AgentValues::AgentLastPositionY.Name), c.positions.back().y);
        }
    }

    static std::unique_ptr<TraySession> Session;
    static std::string Problem;
};

std::unique_ptr<TraySession> AgentRoadTest::Session;
std::string AgentRoadTest::Problem;

class AgentOnWideScreen : public AgentRoadTest {
protected:
    static void SetUpTestSuite() { StartSession(WideScreen); }
};

class AgentOnNarrowScreen : public AgentRoadTest {
protected:
    static void SetUpTestSuite() { StartSession(NarrowScreen); }
};

TEST_F(AgentOnWideScreen, PlacementAndFit) { RunPlacementCases(WideScreen); }

// The tags are read at every loading; one value missing or unreadable empties all three, and a
// loading without the key keeps the tags of the last one.
TEST_F(AgentOnWideScreen, SpeechTagsInFrontOfEveryChunk)
{
    struct Case {
        const char* name;
        std::string speed, volumeL, volumeR, pitch;
        bool withoutKey;
        std::string tags;
    };
    const Case cases[] = {
        {"volumes 100 and 51", "150", "100", "51", "100", false, " \\Pit=100\\  \\Spd=150\\  \\Vol=75\\  "},
        {"volumes -3 and 0", "0", "-3", "0", "-4", false, " \\Pit=-4\\  \\Spd=0\\  \\Vol=-1\\  "},
        {"no key keeps the tags", "", "", "", "", true, " \\Pit=-4\\  \\Spd=0\\  \\Vol=-1\\  "},
        {"Pitch missing", "150", "100", "51", "", false, " "},
        {"Speed stored as text", "text:150", "100", "51", "100", false, " "},
    };
    TReaderForm& form = CreateMainForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withoutKey) {
            TRegistry registry;
            ASSERT_TRUE(registry.DeleteKey(AgentValues::KeyPath));
        } else {
            Store(AgentValues::Speed.Name, c.speed);
            Store(AgentValues::VolumeL.Name, c.volumeL);
            Store(AgentValues::VolumeR.Name, c.volumeR);
            Store(AgentValues::Pitch.Name, c.pitch);
        }
        ReaderWatchdog dog;
        form.Buffer = ShortLines(70);
        form.ReadText();
        ASSERT_TRUE(form.AgentLoaded) << DebugLog();
        EXPECT_EQ(TakeSpoken(),
                  (std::vector<std::string>{c.tags + ::Spoken(0, 51), c.tags + ::Spoken(51, 19)}));
        form.UnloadAgent();
        if (c.withoutKey) {
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, true));
        }
    }
}

// The stored engine mode goes to the character only when the standard voice is not wanted; an
// engine mode the machine does not have is logged, and the character keeps its voice.
TEST_F(AgentOnWideScreen, EngineModeOnlyWithoutTheStandardVoice)
{
    struct Case {
        const char* name;
        std::string modeId, useStandardMode;
        bool logged;
    };
    const Case cases[] = {
        {"unknown mode, own voice wanted", "text:00000000-1111-2222-3333-444444444444", "0", true},
        {"unknown mode, standard voice", "text:00000000-1111-2222-3333-444444444444", "1", false},
        {"unknown mode, flag missing", "text:00000000-1111-2222-3333-444444444444", "", false},
        {"unknown mode, flag stored as text", "text:00000000-1111-2222-3333-444444444444", "text:0", false},
        {"no mode", "", "0", false},
        {"mode stored as a number", "5", "0", false},
    };
    TReaderForm& form = CreateMainForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(AgentValues::ModeID.Name, c.modeId);
        Store(AgentValues::UseStandardMode.Name, c.useStandardMode);
        QFile::remove(QString::fromStdString(Temp + "/readerdebug.log"));
        ReaderWatchdog dog;
        form.AgentLoaded = form.LoadAgent();
        ASSERT_TRUE(form.AgentLoaded);
        EXPECT_EQ(DebugLog().find("SetTTSModeID=>Fehler\r\n") != std::string::npos, c.logged) << DebugLog();
        form.UnloadAgent();
    }
}

// A second loading while the character is loaded runs the checks and changes nothing.
TEST_F(AgentOnWideScreen, SecondLoadingKeepsTheCharacter)
{
    TReaderForm& form = LoadedForm();
    IAgentCharacterEx* character = form.Character;
    AgentNotifySink* sink = form.NotifySink;
    const LONG sinkId = form.SinkID, characterId = form.CharacterID;
    EXPECT_NE(sinkId, -1);
    EXPECT_TRUE(form.LoadAgent());
    EXPECT_EQ(form.Character, character);
    EXPECT_EQ(form.NotifySink, sink);
    EXPECT_EQ(form.SinkID, sinkId);
    EXPECT_EQ(form.CharacterID, characterId);
    EXPECT_EQ(sink->NotifyWindow, form.Handle());
    // Three commands with ids of their own.
    EXPECT_NE(sink->InfoCommandID, 0);
    EXPECT_NE(sink->SettingsCommandID, 0);
    EXPECT_NE(sink->StopCommandID, 0);
    EXPECT_NE(sink->InfoCommandID, sink->StopCommandID);
    EXPECT_NE(sink->SettingsCommandID, sink->StopCommandID);
    form.UnloadAgent();
    EXPECT_EQ(form.Character, nullptr);
    EXPECT_EQ(form.NotifySink, nullptr);
    EXPECT_EQ(form.AgentServer, nullptr);
    EXPECT_FALSE(form.AgentLoaded);
}

// The character's menu as a right click opens it: the three commands in the program's language,
// then the server's own item; picking one reaches the main form as its message.
TEST_F(AgentOnWideScreen, CommandsInTheMenuInTheProgramsLanguage)
{
    struct Case {
        bool english;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {false, {"Info", "Einstellungen", "Beenden", "", "Ausblenden"}},
        {true, {"Info", "Settings", "End", "", "Ausblenden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english ? "English" : "German");
        Store(AgentValues::IsEnglish.Name, c.english ? "1" : "0");
        TReaderForm& form = LoadedForm();
        ASSERT_EQ(form.IsEnglish, c.english);
        ReaderWatchdog dog;
        QWidget* character = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (character = CharacterWindow(form)) != nullptr; }));
        const QPoint inside = character->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, inside, character->mapToGlobal(inside), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(character, &press);
        QMenu* menu = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (menu = OpenMenu()) != nullptr; }));
        std::vector<std::string> captions;
        for (QAction* a : menu->actions())
            captions.push_back(a->isSeparator() ? "" : a->text().toStdString());
        EXPECT_EQ(captions, c.captions);

        // "Beenden": a stop request, the character stopped and hidden.
        menu->actions()[2]->trigger();
        ASSERT_TRUE(PumpUntil([&] { return form.Closing; }));
        EXPECT_EQ(form.Source, rsStopRequested);
        EXPECT_TRUE(form.EndTimer->Enabled());
        form.EndTimer->SetEnabled(false);
        menu->close();
        form.UnloadAgent();
        delete &form;
        ReaderForm = nullptr;
    }
}

// Without the key at the end, the unloading stores nothing and still takes the character down.
TEST_F(AgentOnWideScreen, UnloadingWithoutTheKeyStoresNothing)
{
    TReaderForm& form = LoadedForm();
    {
        TRegistry registry;
        ASSERT_TRUE(registry.DeleteKey(AgentValues::KeyPath));
    }
    form.UnloadAgent();
    EXPECT_FALSE(form.AgentLoaded);
    EXPECT_EQ(form.Character, nullptr);
    TRegistry registry;
    EXPECT_FALSE(registry.KeyExists(AgentValues::KeyPath));
}

TEST_F(AgentOnNarrowScreen, PlacementAndFit) { RunPlacementCases(NarrowScreen); }

} // namespace
