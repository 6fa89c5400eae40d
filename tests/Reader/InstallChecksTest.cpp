// The installation checks: components left out of the emulated machine, the error windows a
// reading then shows, and the file listing behind the character check.
#include "ReaderTest.h"
#include "configuration/AgentValues.h"

#include "DirectSS_TLB.h"
#include "com/Guid.h"
#include "registry/TRegistry.h"
#include "support/CaseName.h"
#include "vcl/Classes.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

const std::string SapiWindow = "SAPI nicht installiert!";
const std::string TtsWindow = "TTS nicht installiert!";
const std::string AgentWindow = "MS Agent nicht installiert!";
const std::string CharactersWindow = "mindestens eine Figur muß installiert sein.";

struct MissingCase {
    const char* name;
    std::vector<std::string> without;
    bool runTimeElsewhere; // the control registered, its run-time file not in place
    bool noAgent;
    std::vector<std::string> shown;    // error windows, in order
    std::vector<std::string> answered; // the ones that waited for "Ok"
    bool fails;                        // the engine check cannot create its control
    bool closed;                       // the main form was closed
    bool controlKept;                  // the reading's speech control exists afterwards
    // The character road: what the debug log shows of the loading (nullptr: nothing), and
    // whether the character was loaded all the same.
    const char* agentLog = nullptr;
    bool characterLoaded = false;
};

void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

// Only the first error window waits: its close of the main form ends the program, and every
// later window of the same loading closes as soon as it opens. A control that cannot be created
// fails the reading with an exception instead of a window. On the character road the loading
// goes on after a failed check: the server that is not there cannot be created (the log says
// why), the default character that is not there cannot be loaded, and with everything but the
// engine modes the character is loaded, though the closing program has it speak nothing.
const MissingCase MissingCases[] = {
    {"SapiMissing", {"sapi"}, false, true, {SapiWindow}, {SapiWindow}, true, true, false},
    {"ControlNotRegistered", {"directss"}, false, true, {}, {}, true, false, false},
    {"VoicesMissing", {"voices"}, false, true, {TtsWindow}, {TtsWindow}, false, true, true},
    {"RunTimeMissingAndNoVoices",
     {"voices"},
     true,
     true,
     {SapiWindow, TtsWindow},
     {SapiWindow},
     false,
     true,
     true},
    {"CharacterRoad",
     {"agent", "characters"},
     false,
     false,
     {AgentWindow, CharactersWindow},
     {AgentWindow},
     false,
     true,
     false,
     "Error:CreateInstance of Agent\r\nAgantWasNotLoaded\r\n"},
    {"CharacterServerMissing",
     {"agent"},
     false,
     false,
     {AgentWindow},
     {AgentWindow},
     false,
     true,
     false,
     "CoCreateInstance(AgentServer): Klasse nicht registriert (REGDB_E_CLASSNOTREG, 0x80040154)\r\n"
     "Error:CreateInstance of Agent\r\nAgantWasNotLoaded\r\n"},
    {"CharactersMissing",
     {"characters"},
     false,
     false,
     {CharactersWindow},
     {CharactersWindow},
     false,
     true,
     false,
     "Error:Load of Agent\r\nAgantWasNotLoaded\r\n"},
    {"VoicesMissingOnTheCharacterRoad",
     {"voices"},
     false,
     false,
     {TtsWindow},
     {TtsWindow},
     false,
     true,
     false,
     nullptr,
     true},
};

// Moves the speech run time out of its place and registers the control from there.
void MoveRunTimeAway(const std::string& root)
{
    const std::string elsewhere = root + "/elsewhere.dll";
    ASSERT_TRUE(QFile::rename(QString::fromStdString(root + "/windows/speech/xvoice.dll"),
                              QString::fromStdString(elsewhere)));
    TRegistry registry;
    registry.RootKey = HKEY_CLASSES_ROOT;
    ASSERT_TRUE(registry.OpenKey("CLSID\\" + GUIDToString(CLSID_DirectSS) + "\\InprocServer32", false));
    registry.WriteString("", elsewhere);
}

class MissingComponentTest : public ReaderMachineTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingComponentTest, ShowsItsWindowAndClosesTheProgramWithoutSpeaking)
{
    const MissingCase& c = GetParam();
    ASSERT_TRUE(Install(c.without));
    if (c.runTimeElsewhere) {
        ASSERT_NO_FATAL_FAILURE(MoveRunTimeAway(Root));
    }
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        registry.WriteInteger(AgentValues::NoAgent.Name, c.noAgent ? 1 : 0);
    }
    TReaderForm& form = CreateMainForm();
    ASSERT_EQ(form.NoAgent, c.noAgent);
    ModalAnswerer answerer("Ok", 50);
    ReaderWatchdog dog;
    const std::string text = "Ein Satz, der nicht gesprochen wird.";
    form.Buffer = text;
    if (c.fails)
        EXPECT_THROW(form.ReadText(), Exception);
    else
        form.ReadText();

    EXPECT_EQ(answerer.Captions(), c.shown);
    EXPECT_EQ(answerer.AnsweredCaptions(), c.answered);
    EXPECT_EQ(form.Closing, c.closed);
    EXPECT_EQ(Application->Terminated(), c.closed);
    EXPECT_EQ(form.SpeechControl != nullptr, c.controlKept);
    EXPECT_TRUE(TakeSpoken().empty());
    if (c.fails) {
        EXPECT_FALSE(form.SpeechControlLoaded);
        EXPECT_EQ(form.Buffer, text);
    }
    if (!c.noAgent) {
        EXPECT_EQ(form.AgentLoaded, c.characterLoaded);
        if (c.agentLog) {
            EXPECT_NE(DebugLog().find(c.agentLog), std::string::npos) << DebugLog();
        } else {
            EXPECT_EQ(DebugLog().find("Agent"), std::string::npos) << DebugLog();
        }
        if (!c.characterLoaded) {
            EXPECT_EQ(form.Buffer, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reader, MissingComponentTest, ::testing::ValuesIn(MissingCases), CaseName());

// The close of a failed check came before the character was loaded: the end of the program gives
// the character back without storing its place, also when the registry cannot be written.
struct LoadedAfterCloseCase {
    const char* name;
    bool lockPlanted; // a link planted where the hive's writers take their lock
};

void PrintTo(const LoadedAfterCloseCase& c, std::ostream* out) { *out << c.name; }

class LoadedAfterClose : public ReaderMachineTest,
                         public ::testing::WithParamInterface<LoadedAfterCloseCase> {};

TEST_P(LoadedAfterClose, TheEndStoresNoPlace)
{
    ASSERT_TRUE(Install({"voices"}));
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        registry.WriteInteger(AgentValues::NoAgent.Name, 0);
        // No place stored: the character is placed by default, and nothing is stored afterwards.
        registry.DeleteValue(AgentValues::AgentLastPositionX.Name);
        registry.DeleteValue(AgentValues::AgentLastPositionY.Name);
    }
    TReaderForm& form = CreateMainForm();
    ModalAnswerer answerer("Ok", 50);
    ReaderWatchdog dog;
    form.Buffer = "Ein Satz, der nicht gesprochen wird.";
    form.ReadText();
    ASSERT_TRUE(form.Closing);
    ASSERT_TRUE(form.AgentLoaded);
    if (GetParam().lockPlanted) {
        const QString lock = QString::fromStdString(Root + "/registry/user.reg.lock");
        QFile::remove(lock);
        ASSERT_TRUE(QFile::link(QString::fromStdString(Dir + "/planted"), lock));
    }

    delete &form;
    EXPECT_EQ(ReaderForm, nullptr);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
    EXPECT_FALSE(registry.ValueExists(AgentValues::AgentLastPositionX.Name));
    EXPECT_FALSE(registry.ValueExists(AgentValues::AgentLastPositionY.Name));
    EXPECT_EQ(DebugLog().find("AgentLastPosition"), std::string::npos) << DebugLog();
}

INSTANTIATE_TEST_SUITE_P(Reader, LoadedAfterClose,
                         ::testing::Values(LoadedAfterCloseCase{"Writable", false},
                                           LoadedAfterCloseCase{"LockPlanted", true}),
                         CaseName());

class FileChecksTest : public ReaderMachineTest {
protected:
    void SetUp() override
    {
        ReaderMachineTest::SetUp();
        EnterEmpty();
    }

    // A fresh characters folder holding the named files and folders (a trailing '/').
    void Characters(const std::vector<std::string>& entries)
    {
        QDir chars(QString::fromStdString(Root + "/windows/msagent/chars"));
        chars.removeRecursively();
        if (entries.empty())
            return;
        chars.mkpath(".");
        for (const std::string& entry : entries) {
            QString name = QString::fromStdString(entry);
            if (name.endsWith('/'))
                chars.mkpath(name);
            else
                QFile(chars.filePath(name)).open(QIODevice::WriteOnly);
        }
    }
};

TEST_F(FileChecksTest, CharactersCountFilesAndFoldersMatchingTheMask)
{
    TReaderForm& form = CreateMainForm();
    const struct {
        std::vector<std::string> entries;
        bool installed;
    } cases[] = {
        {{"merlin.acs"}, true}, {{"x.acd/"}, true}, {{"readme.txt"}, false}, {{}, false}, // no folder at all
    };
    for (const auto& c : cases) {
        Characters(c.entries);
        EXPECT_EQ(form.CharactersInstalled(), c.installed)
            << (c.entries.empty() ? "no folder" : c.entries[0]);
    }
}

TEST_F(FileChecksTest, ListFilesCutsExtensionsOnRequest)
{
    TReaderForm& form = CreateMainForm();
    Characters({"merlin.acs", "archive.tar.gz", "ohne"});
    // The folder without a trailing separator: ListFiles adds one before the mask.
    const AnsiString folder = Root + "/windows/msagent/chars";
    const struct {
        bool withoutExtension;
        std::vector<std::string> names;
    } cases[] = {
        {true, {"archive.tar", "merlin", "ohne"}},
        {false, {"archive.tar.gz", "merlin.acs", "ohne"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        form.ListFiles(folder, "*e*", &list, c.withoutExtension); // not "." and ".."
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i)
            names.push_back(list[i]);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
    }
    form.ListFiles(folder, "*e*", nullptr, false); // no list: nothing happens
}

// The Windows folder is read into 144 characters; it is the machine's drive folder, so a root of
// any length is found.
TEST_F(FileChecksTest, ARootOfAnyLengthIsFound)
{
    TReaderForm& form = CreateMainForm();
    for (bool longRoot : {false, true}) {
        std::string root = Root + (longRoot ? "/" + std::string(200, 'w') : std::string("/kurz"));
        qputenv("TONWICK_ROOT", QByteArray::fromStdString(root));
        QDir().mkpath(QString::fromStdString(root + "/windows/speech"));
        QFile(QString::fromStdString(root + "/windows/speech/xvoice.dll")).open(QIODevice::WriteOnly);
        EXPECT_TRUE(form.SapiInstalled()) << root.size();
    }
}

} // namespace
