// The settings program's character: its loading on the first press of a button, the server's
// dialogs, the open dialog, and what is stored, on a character server of the test's own.
#include "FakeAgentServer.h"
#include "SettingsTest.h"
#include "configuration/AgentValues.h"

#include "support/CaseName.h"
#include "support/Files.h"
#include "support/ModalAnswerer.h"
#include "support/OnceShown.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

enum class Press { Standard, Properties, Search, Close };

// What the open dialog is answered with: a file to choose ("" cancels), with "{file}",
// "{missing}" and "{refused}" for a character file, a name of no file and a file the server
// refuses.
struct CharacterCase {
    const char* name;
    std::optional<Values> stored;
    bool server;
    bool propertySheet;
    std::vector<Press> presses;
    std::string choose;
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    // The stored AgentFromFileSystem afterwards (nullopt: none), and whether the position was stored.
    std::optional<std::string> path;
    bool position;
    std::string log;
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

const Values Key{{AgentValues::NoAgent, DWORD(0)}, {AgentValues::UseStandardMode, DWORD(1)}};
const Values KeyWithFile{{AgentValues::NoAgent, DWORD(0)},
                         {AgentValues::UseStandardMode, DWORD(1)},
                         {AgentValues::AgentFromFileSystem, "{file}"}};
const char* const NotLoaded = "Leider konnte die Figur nicht geladen werden.";

const CharacterCase CharacterCases[] = {
    {"CloseWithoutPress", KeyWithFile, true, true, {Press::Close}, "", {}, {}, "{file}", false, ""},
    {"PropertiesTwiceUseOneCharacter",
     Key,
     true,
     true,
     {Press::Properties, Press::Properties, Press::Close},
     "",
     {"create", "Load()", "GetCharacterEx(1)", "PropertySheet", "SetPage(Output)", "SetVisible(1)",
      "PropertySheet", "SetPage(Output)", "SetVisible(1)", "GetPosition", "Unload(1)"},
     {},
     std::nullopt,
     true,
     ""},
    {"StandardKeepsTheFileCharacterLoaded",
     KeyWithFile,
     true,
     true,
     {Press::Standard, Press::Standard, Press::Close},
     "",
     {"create", "Load({file})", "GetCharacterEx(1)", "ShowDefaultCharacterProperties(0,0,1)",
      "ShowDefaultCharacterProperties(0,0,1)", "GetPosition", "Unload(1)"},
     {},
     "",
     true,
     ""},
    {"SearchCancelledReloadsTheStoredPath",
     KeyWithFile,
     true,
     true,
     {Press::Properties, Press::Search, Press::Close},
     "",
     {"create", "Load({file})", "GetCharacterEx(1)", "PropertySheet", "SetPage(Output)", "SetVisible(1)",
      "GetPosition", "Unload(1)", "create", "Load({file})", "GetCharacterEx(1)", "GetPosition", "Unload(1)"},
     {},
     "{file}",
     true,
     ""},
    {"SearchedNameOfNoFileLoadsTheDefault",
     Key,
     true,
     true,
     {Press::Search, Press::Close},
     "{missing}",
     {"create", "Load()", "GetCharacterEx(1)", "GetPosition", "Unload(1)"},
     {},
     "{missing}",
     true,
     ""},
    {"SearchedFileTheServerRefusesStaysStored",
     Key,
     true,
     true,
     {Press::Search, Press::Close},
     "{refused}",
     {"create", "Load({refused})"},
     {NotLoaded},
     "{refused}",
     false,
     ""},
    {"KeyMissingShowsNoDialogButLoads",
     std::nullopt,
     true,
     true,
     {Press::Search, Press::Standard, Press::Close},
     "{file}",
     {"create", "Load()", "GetCharacterEx(1)", "ShowDefaultCharacterProperties(0,0,1)", "Unload(1)"},
     {},
     std::nullopt,
     false,
     ""},
    {"WithoutServer",
     KeyWithFile,
     false,
     true,
     {Press::Properties, Press::Standard, Press::Search, Press::Close},
     "",
     {},
     {NotLoaded},
     "",
     false,
     "Agent nicht installiertAgent nicht installiertAgent nicht installiert"},
    {"WithoutPropertySheet",
     Key,
     true,
     false,
     {Press::Properties, Press::Close},
     "",
     {"create", "Load()", "GetCharacterEx(1)", "PropertySheet", "GetPosition", "Unload(1)"},
     {"Evtl. ist der MS-Agent bei Ihnen nicht installiert!"},
     std::nullopt,
     true,
     ""},
};

class CharacterTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The machine's own character server is left out: the test's one stands in.
        ASSERT_TRUE(Install({"word", "p2tdll", "agent", "characters"}));
        Application->Title = "Tonwick - Settings";
        chars_ = Root + "/windows/msagent/chars";
        QDir().mkpath(QString::fromStdString(chars_));
        WriteFile(chars_ + "/Figur.acs", "ACS");
        WriteFile(chars_ + "/kaputt.acs", "nichts");
    }

    std::string Resolve(const std::string& text) const
    {
        std::string out = text;
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"{file}", chars_ + "/Figur.acs"},
              {"{missing}", chars_ + "/Fehlt.acs"},
              {"{refused}", chars_ + "/kaputt.acs"}})
            for (size_t at; (at = out.find(mark)) != std::string::npos;)
                out.replace(at, mark.size(), value);
        return out;
    }
    std::optional<Values> Resolve(const std::optional<Values>& values) const
    {
        if (!values)
            return std::nullopt;
        Values out = *values;
        for (StoredValue& v : out)
            if (auto* text = std::get_if<std::string>(&v.value))
                *text = Resolve(*text);
        return out;
    }

    // Answers the open dialog once with `choose` ("" cancels), noting where it started.
    std::unique_ptr<OnceShown> AnswerOpenDialog(const std::string& choose)
    {
        return std::make_unique<OnceShown>([] { return FindShown<QFileDialog>("SearchAgent"); },
                                           [this, choose](QWidget* w) {
                                               auto* dialog = static_cast<QFileDialog*>(w);
                                               dialogFolder_ =
                                                   dialog->directory().absolutePath().toStdString();
                                               dialogTitle_ = dialog->windowTitle().toStdString();
                                               dialogFilters_ = dialog->nameFilters().join('|').toStdString();
                                               dialogSelected_ =
                                                   dialog->selectedFiles().join('|').toStdString();
                                               ++dialogsShown_;
                                               if (choose.empty()) {
                                                   dialog->reject();
                                               } else {
                                                   // Typed as a user does, whatever the dialog's
                                                   // folder view has loaded by now.
                                                   auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                                                   ASSERT_NE(name, nullptr);
                                                   name->setText(QString::fromStdString(choose));
                                                   static_cast<QDialog*>(dialog)->accept();
                                               }
                                           });
    }

    std::string chars_;
    std::string dialogFolder_, dialogTitle_, dialogFilters_, dialogSelected_;
    int dialogsShown_ = 0;
};

class CharacterCases_ : public CharacterTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterCases_, LoadsOnDemandAndStoresWhatTheButtonsSay)
{
    Watchdog watchdog;
    const CharacterCase& c = GetParam();
    Configure(Resolve(c.stored));
    std::unique_ptr<FakeAgentServerClass> server;
    if (c.server)
        server =
            std::make_unique<FakeAgentServerClass>(FakeAgentBehaviour{"kaputt", c.propertySheet, 12, -34});
    FakeAgentServerClass::Calls.clear();
    ModalAnswerer answerer("OK", 1000);
    TForm1& form = CreateForm();

    for (Press press : c.presses) {
        std::unique_ptr<OnceShown> answer;
        switch (press) {
        case Press::Standard: form.StandardAgent->Click(); break;
        case Press::Properties: form.SpeedButton1->Click(); break;
        case Press::Search:
            answer = AnswerOpenDialog(Resolve(c.choose));
            form.AgentAtFileSystem->Click();
            break;
        case Press::Close: form.Close(); break;
        }
    }

    std::vector<std::string> calls;
    for (const std::string& call : c.calls)
        calls.push_back(Resolve(call));
    EXPECT_EQ(FakeAgentServerClass::Calls, calls);
    std::vector<std::string> messages;
    for (const ShownWindow& w : answerer.Shown)
        if (w.caption == "Tonwick - Settings")
            messages.push_back(w.text);
    EXPECT_EQ(messages, c.messages);
    const auto path = StoredOf(AgentValues::AgentFromFileSystem);
    EXPECT_EQ(path, c.path ? std::optional<Stored>(Resolve(*c.path)) : std::nullopt);
    if (c.position) {
        EXPECT_EQ(StoredOf(AgentValues::AgentLastPositionX), Stored(DWORD(12)));
        EXPECT_EQ(StoredOf(AgentValues::AgentLastPositionY), Stored(DWORD(-34)));
    } else {
        EXPECT_EQ(StoredOf(AgentValues::AgentLastPositionX), std::nullopt);
    }
    EXPECT_EQ(SettingsLog(), c.log);
    ASSERT_EQ(c.presses.back(), Press::Close);
    EXPECT_FALSE(form.AgentLoaded);
    EXPECT_EQ(FakeAgentServerClass::LiveServers, 0);
    EXPECT_EQ(FakeAgentServerClass::LiveCharacters, 0);
}

INSTANTIATE_TEST_SUITE_P(Presses, CharacterCases_, ::testing::ValuesIn(CharacterCases), CaseName());

TEST_F(CharacterTest, TheOpenDialogStartsInTheCharacterFolderThenAtTheStoredFile)
{
    Watchdog watchdog;
    Configure(Key);
    FakeAgentServerClass server(FakeAgentBehaviour{});
    TForm1& form = CreateForm();

    auto answer = AnswerOpenDialog(chars_ + "/Figur.acs");
    form.AgentAtFileSystem->Click();
    ASSERT_EQ(dialogsShown_, 1);
    EXPECT_EQ(dialogFolder_, QDir(QString::fromStdString(chars_)).absolutePath().toStdString());
    EXPECT_EQ(dialogTitle_, "Microsoft® Agent Dateien");
    EXPECT_EQ(dialogFilters_, "MSAgent Files (*.acs)");
    EXPECT_EQ(StoredOf(AgentValues::AgentFromFileSystem), Stored(chars_ + "/Figur.acs"));

    answer = AnswerOpenDialog("");
    form.AgentAtFileSystem->Click();
    ASSERT_EQ(dialogsShown_, 2);
    EXPECT_EQ(dialogSelected_, chars_ + "/Figur.acs");
    form.Close();
}

TEST_F(CharacterTest, AnUnreadablePathKeepsTheDialogsLastName)
{
    Watchdog watchdog;
    Configure(Key);
    FakeAgentServerClass server(FakeAgentBehaviour{});
    TForm1& form = CreateForm();

    auto answer = AnswerOpenDialog(chars_ + "/kaputt.acs");
    form.AgentAtFileSystem->Click();
    Configure(With(Key, {{AgentValues::AgentFromFileSystem, DWORD(1)}}));
    answer = AnswerOpenDialog("");
    form.AgentAtFileSystem->Click();
    ASSERT_EQ(dialogsShown_, 2);
    EXPECT_EQ(dialogSelected_, chars_ + "/kaputt.acs");
    // The unreadable path loads the default character.
    EXPECT_EQ(FakeAgentServerClass::Calls.back(), "GetCharacterEx(1)");
    EXPECT_EQ(FakeAgentServerClass::Calls[FakeAgentServerClass::Calls.size() - 2], "Load()");
    form.Close();
}

TEST_F(CharacterTest, ATypedNameWithoutExtensionGetsTheDefaultOne)
{
    Watchdog watchdog;
    Configure(Key);
    FakeAgentServerClass server(FakeAgentBehaviour{});
    TForm1& form = CreateForm();
    auto answer = AnswerOpenDialog(chars_ + "/Neu");
    form.AgentAtFileSystem->Click();
    EXPECT_EQ(StoredOf(AgentValues::AgentFromFileSystem), Stored(chars_ + "/Neu.acs"));
    form.Close();
}

// The machine's own server, in the process as the program has it.
class CharacterServerTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(Install({"word", "p2tdll"}));
        Application->Title = "Tonwick - Settings";
    }
};

TEST_F(CharacterServerTest, TheButtonsOpenTheServersDialogs)
{
    Watchdog watchdog;
    Configure(Values{{AgentValues::NoAgent, DWORD(0)},
                     {AgentValues::UseStandardMode, DWORD(1)},
                     {AgentValues::AgentFromFileSystem, "alt.acs"}});
    ModalAnswerer answerer("", 300);
    TForm1& form = CreateForm();

    form.SpeedButton1->Click();
    form.StandardAgent->Click();
    EXPECT_TRUE(form.AgentLoaded);
    EXPECT_EQ(answerer.AnsweredCaptions(),
              (std::vector<std::string>{"Eigenschaften der Figuren", "Standard-Figur"}));
    EXPECT_EQ(StoredOf(AgentValues::AgentFromFileSystem), Stored(std::string()));
    EXPECT_EQ(SettingsLog(), "");
    form.Close();
    EXPECT_FALSE(form.AgentLoaded);
}

// Whichever button loaded the character, nobody moved it: the place the user gave it stays
// stored. Without a stored place it is stored as the default place.
struct PlaceCase {
    const char* name;
    Press press;
    std::optional<DWORD> x, y; // stored before; nullopt: none
    DWORD storedX, storedY;    // stored after the close
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

const PlaceCase PlaceCases[] = {
    {"Properties", Press::Properties, 200, 150, 200, 150},
    {"Standard", Press::Standard, 200, 150, 200, 150},
    {"SearchCancelled", Press::Search, 200, 150, 200, 150},
    {"BeyondTheScreen", Press::Properties, DWORD(-1), 5000, DWORD(-1), 5000},
    {"NoStoredPlace", Press::Properties, std::nullopt, std::nullopt, 0, 0},
    {"HalfAPlace", Press::Properties, 200, std::nullopt, 0, 0},
};

class PlaceCases_ : public CharacterServerTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceCases_, TheCloseKeepsTheStoredPlace)
{
    const PlaceCase& c = GetParam();
    Watchdog watchdog;
    Values stored{{AgentValues::NoAgent, DWORD(0)}, {AgentValues::UseStandardMode, DWORD(1)}};
    if (c.x)
        stored.push_back({AgentValues::AgentLastPositionX, *c.x});
    if (c.y)
        stored.push_back({AgentValues::AgentLastPositionY, *c.y});
    Configure(stored);
    ModalAnswerer answerer("", 300);
    std::unique_ptr<OnceShown> cancel;
    TForm1& form = CreateForm();
    switch (c.press) {
    case Press::Properties: form.SpeedButton1->Click(); break;
    case Press::Standard: form.StandardAgent->Click(); break;
    case Press::Search:
        cancel = std::make_unique<OnceShown>([] { return FindShown<QFileDialog>("SearchAgent"); },
                                             [](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
        form.AgentAtFileSystem->Click();
        break;
    case Press::Close: break;
    }
    ASSERT_TRUE(form.AgentLoaded);
    form.Close();
    EXPECT_FALSE(form.AgentLoaded);
    EXPECT_EQ(StoredOf(AgentValues::AgentLastPositionX), Stored(c.storedX));
    EXPECT_EQ(StoredOf(AgentValues::AgentLastPositionY), Stored(c.storedY));
}

INSTANTIATE_TEST_SUITE_P(Settings, PlaceCases_, ::testing::ValuesIn(PlaceCases), CaseName());

// A registry that cannot be written when the window closes: the failure is logged, and every way
// of closing still takes the character down and closes the window.
struct UnwritableCloseCase {
    const char* name;
    std::function<void(TForm1&)> close;
};

void PrintTo(const UnwritableCloseCase& c, std::ostream* os) { *os << c.name; }

const UnwritableCloseCase UnwritableCloseCases[] = {
    {"Beenden", [](TForm1& form) { form.SpeedButton2->Click(); }},
    {"CloseBox", [](TForm1& form) { form.close(); }},
    {"Reset", [](TForm1& form) { form.Reset1->Click(); }},
};

class UnwritableClose : public CharacterServerTest,
                        public ::testing::WithParamInterface<UnwritableCloseCase> {};

TEST_P(UnwritableClose, IsLoggedAndTheWindowClosesAllTheSame)
{
    Watchdog watchdog;
    Configure(Values{{AgentValues::NoAgent, DWORD(0)},
                     {AgentValues::UseStandardMode, DWORD(1)},
                     {AgentValues::AgentLastPositionX, DWORD(200)},
                     {AgentValues::AgentLastPositionY, DWORD(150)}});
    ModalAnswerer answerer("", 300);
    TForm1& form = CreateForm();
    form.Show();
    form.SpeedButton1->Click();
    ASSERT_TRUE(form.AgentLoaded);

    // A link planted where the writers take their lock: no writer follows it.
    const std::string lock = Root + "/registry/user.reg.lock";
    QFile::remove(QString::fromStdString(lock));
    ASSERT_TRUE(QFile::link(QString::fromStdString(Dir + "/planted"), QString::fromStdString(lock)));
    GetParam().close(form);

    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(form.AgentLoaded);
    EXPECT_EQ(form.SpeechControl, nullptr);
    EXPECT_EQ(SettingsLog(), "Fehler beim Schreiben des Wertes 'AgentLastPositionX'");
    EXPECT_EQ(StoredOf(AgentValues::AgentLastPositionX), Stored(DWORD(200)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir + "/planted")));
}

INSTANTIATE_TEST_SUITE_P(Settings, UnwritableClose, ::testing::ValuesIn(UnwritableCloseCases), CaseName());

} // namespace
