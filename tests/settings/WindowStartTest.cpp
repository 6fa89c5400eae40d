// The window after its start: the boxes, the language, the voices and the speech control as the
// stored configuration says, and what the start stores.
#include "SettingsTest.h"
#include "configuration/AgentValues.h"

#include "support/CaseName.h"
#include "support/Files.h"
#include "support/ModalAnswerer.h"
#include "support/Watchdog.h"

#include "speech/wrapper/Activevoiceprojectlib_tlb.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cctype>

namespace {

// The identifiers of the default machine's two modes; a test's values name them as "{mode1}",
// "{mode2}" and "{mode2 lower}".
struct ModeIds {
    std::string mode1, mode2;
};

// Both identifiers come from a speech control created without an owner, as ModeID(1) and
// ModeID(2), converted to narrow text.
ModeIds MachineModeIds()
{
    TDirectSS control(nullptr);
    return {WideToAnsi(control.ModeID(1)), WideToAnsi(control.ModeID(2))};
}

// A placeholder is replaced only when the whole text equals it, and DWORD values are left as they
// are. "{mode2 lower}" gives mode 2's identifier in lower case. The cast to unsigned char keeps
// tolower defined for bytes above 127.
Values Resolve(Values values, const ModeIds& ids)
{
    for (StoredValue& v : values)
        if (auto* text = std::get_if<std::string>(&v.value)) {
            if (*text == "{mode1}")
                *text = ids.mode1;
            else if (*text == "{mode2}")
                *text = ids.mode2;
            else if (*text == "{mode2 lower}") {
                *text = ids.mode2;
                std::transform(text->begin(), text->end(), text->begin(),
                               [](unsigned char c) { return std::tolower(c); });
            }
        }
    return values;
}

class WindowStartTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(Install({"word", "p2tdll"}));
    }
};

// One start configuration and what the window must show afterwards. An ItemIndex of -1 means
// nothing is selected.
struct StartCase {
    const char* name;
    std::optional<Values> stored;
    bool noAgent, useStandardMode;
    int language; // Lang's ItemIndex
    bool languageEnabled;
    int voice; // Voices' ItemIndex
    // What the start stored; nullopt: nothing.
    std::optional<Values> storedAfter;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// The noAgent box shows the inverse of the stored NoAgent: 0 gives checked and 1 gives unchecked.
// IsEnglish 2 selects English like 1, while the text "1" selects German, so text is not read as a
// number. When NoAgent is text, UseStandardMode is missing or the key is empty, the start rewrites
// the key as listed. An empty key gets no IsEnglish.
const StartCase StartCases[] = {
    {"KeyMissing", std::nullopt, false, false, -1, false, -1, std::nullopt},
    {"AllStored",
     Values{{AgentValues::NoAgent, DWORD(0)},
            {AgentValues::UseStandardMode, DWORD(0)},
            {AgentValues::IsEnglish, DWORD(1)},
            {AgentValues::ModeID, "{mode2}"}},
     true, false, 1, true, 1, std::nullopt},
    {"WithoutCharacter",
     Values{{AgentValues::NoAgent, DWORD(1)},
            {AgentValues::UseStandardMode, DWORD(1)},
            {AgentValues::IsEnglish, DWORD(0)},
            {AgentValues::ModeID, "{mode1}"}},
     false, true, 0, false, 0, std::nullopt},
    {"IsEnglishTwo",
     Values{{AgentValues::NoAgent, DWORD(0)},
            {AgentValues::UseStandardMode, DWORD(1)},
            {AgentValues::IsEnglish, DWORD(2)}},
     true, true, 1, true, -1, std::nullopt},
    {"IsEnglishAsText",
     Values{{AgentValues::NoAgent, DWORD(0)},
            {AgentValues::UseStandardMode, DWORD(1)},
            {AgentValues::IsEnglish, std::string("1")}},
     true, true, 0, true, -1, std::nullopt},
    {"ModeIdInOtherCase",
     Values{{AgentValues::NoAgent, DWORD(0)},
            {AgentValues::UseStandardMode, DWORD(1)},
            {AgentValues::IsEnglish, DWORD(0)},
            {AgentValues::ModeID, "{mode2 lower}"}},
     true, true, 0, true, -1, std::nullopt},
    {"NoAgentAsText",
     Values{{AgentValues::NoAgent, std::string("0")},
            {AgentValues::UseStandardMode, DWORD(0)},
            {AgentValues::IsEnglish, DWORD(0)}},
     true, true, 0, true, -1,
     Values{{AgentValues::NoAgent, DWORD(0)},
            {AgentValues::UseStandardMode, DWORD(1)},
            {AgentValues::IsEnglish, DWORD(0)}}},
    {"UseStandardModeMissing", Values{{AgentValues::NoAgent, DWORD(1)}, {AgentValues::IsEnglish, DWORD(1)}},
     true, true, 1, true, -1,
     Values{{AgentValues::NoAgent, DWORD(0)},
            {AgentValues::UseStandardMode, DWORD(1)},
            {AgentValues::IsEnglish, DWORD(1)}}},
    {"EmptyKey", Values{}, true, true, 0, true, -1,
     Values{{AgentValues::NoAgent, DWORD(0)}, {AgentValues::UseStandardMode, DWORD(1)}}},
};

class WindowStartCases : public WindowStartTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WindowStartCases, ShowsTheStoredState)
{
    Watchdog watchdog;
    const StartCase& c = GetParam();
    const ModeIds ids = MachineModeIds();
    // Placeholders are resolved before writing. A null stored configuration leaves the key
    // deleted.
    Configure(c.stored ? std::optional<Values>(Resolve(*c.stored, ids)) : std::nullopt);
    // Taken before the form exists, so any write made during the start changes the identity.
    const std::string hive = HiveIdentity();

    TForm1& form = CreateForm();

    EXPECT_EQ(form.noAgent->Checked(), c.noAgent);
    EXPECT_EQ(form.useStandardMode->Checked(), c.useStandardMode);
    EXPECT_EQ(form.Lang->ItemIndex(), c.language);
    EXPECT_EQ(form.Lang->isEnabled(), c.languageEnabled);
    // The default machine always offers two voices, whatever is stored.
    EXPECT_EQ(form.Voices->Items->Count(), 2);
    EXPECT_EQ(form.Voices->ItemIndex(), c.voice);
    if (c.storedAfter) {
        // The whole key is compared in table order, so a value stored with the wrong type, or one
        // that is extra, fails here.
        EXPECT_EQ(StoredConfiguration(), Resolve(*c.storedAfter, ids));
    } else {
        // Without an expected rewrite the hive must be untouched, and the key must still exist
        // exactly when it existed before.
        EXPECT_EQ(HiveIdentity(), hive) << "the start stored something";
        EXPECT_EQ(StoredConfiguration().has_value(), c.stored.has_value());
    }
    EXPECT_EQ(SettingsLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Configurations, WindowStartCases, ::testing::ValuesIn(StartCases), CaseName());

struct SpeechCase {
    const char* name;
    std::optional<Values> stored;
    int currentMode, speed, volumeLeft, volumeRight, pitch;
};

void PrintTo(const SpeechCase& c, std::ostream* os) { *os << c.name; }

// A fresh control: mode 1, speed 175, volumes 100, pitch 50.
const SpeechCase SpeechCases[] = {
    {"KeyMissing", std::nullopt, 1, 175, 100, 100, 50},
    {"AllStored",
     Values{{AgentValues::CurrentMode, DWORD(2)},
            {AgentValues::Speed, DWORD(200)},
            {AgentValues::VolumeL, DWORD(40)},
            {AgentValues::VolumeR, DWORD(60)},
            {AgentValues::Pitch, DWORD(30)}},
     2, 200, 40, 60, 30},
    {"VolumeLAsText",
     Values{{AgentValues::CurrentMode, DWORD(2)},
            {AgentValues::Speed, DWORD(200)},
            {AgentValues::VolumeL, std::string("40")},
            {AgentValues::VolumeR, DWORD(60)},
            {AgentValues::Pitch, DWORD(30)}},
     2, 200, 100, 100, 50},
    {"SpeedRefusedByTheControl",
     Values{{AgentValues::CurrentMode, DWORD(2)},
            {AgentValues::Speed, DWORD(999)},
            {AgentValues::VolumeL, DWORD(40)},
            {AgentValues::VolumeR, DWORD(60)},
            {AgentValues::Pitch, DWORD(30)}},
     2, 175, 100, 100, 50},
    {"CurrentModeMissing", Values{{AgentValues::Speed, DWORD(200)}, {AgentValues::Pitch, DWORD(30)}}, 1, 175,
     100, 100, 50},
};

class SpeechStartCases : public WindowStartTest, public ::testing::WithParamInterface<SpeechCase> {};

// Stored values are applied in order and the first one that fails stops the rest, leaving those at
// the fresh defaults. With VolumeL as text, Speed 200 is kept while VolumeR and Pitch stay at 100
// and 50 despite being stored. A refused speed of 999, or a missing CurrentMode, leaves every
// later value at its default.
TEST_P(SpeechStartCases, AppliesTheStoredValuesUpToTheFirstFailure)
{
    Watchdog watchdog;
    const SpeechCase& c = GetParam();
    Configure(c.stored);
    TForm1& form = CreateForm();
    ASSERT_NE(form.SpeechControl, nullptr);
    EXPECT_EQ(form.SpeechControl->Initialized, 1);
    EXPECT_EQ(form.SpeechControl->CurrentMode, c.currentMode);
    EXPECT_EQ(form.SpeechControl->Speed, c.speed);
    EXPECT_EQ(form.SpeechControl->VolumeLeft, c.volumeLeft);
    EXPECT_EQ(form.SpeechControl->VolumeRight, c.volumeRight);
    EXPECT_EQ(form.SpeechControl->Pitch, c.pitch);
}

INSTANTIATE_TEST_SUITE_P(Configurations, SpeechStartCases, ::testing::ValuesIn(SpeechCases), CaseName());

// A ModeID stored as a DWORD fills no voices. The log names ModeID in a single line that has no
// line break.
TEST_F(WindowStartTest, ModeIdOfAnotherTypeLeavesTheVoicesEmptyAndIsLogged)
{
    Watchdog watchdog;
    Configure(Values{{AgentValues::NoAgent, DWORD(0)},
                     {AgentValues::UseStandardMode, DWORD(1)},
                     {AgentValues::ModeID, DWORD(3)}});
    TForm1& form = CreateForm();
    EXPECT_EQ(form.Voices->Items->Count(), 0);
    EXPECT_NE(SettingsLog(), "");
    EXPECT_NE(SettingsLog().find("ModeID"), std::string::npos) << SettingsLog();
    EXPECT_EQ(SettingsLog().find('\n'), std::string::npos);
}

TEST_F(WindowStartTest, OfTwoModesWithTheStoredIdentifierTheLaterIsSelected)
{
    Watchdog watchdog;
    // Three voices, two of them German. The stored mode 1 identifier ends up selecting index 2,
    // the later German entry.
    WriteFile(Root + "/windows/speech/voices.txt", "de\tDeutsch A\nen\tEnglish\nde\tDeutsch B\n");
    const std::string id = MachineModeIds().mode1;
    Configure(Values{{AgentValues::NoAgent, DWORD(0)},
                     {AgentValues::UseStandardMode, DWORD(1)},
                     {AgentValues::ModeID, id}});
    TForm1& form = CreateForm();
    ASSERT_EQ(form.Voices->Items->Count(), 3);
    EXPECT_EQ(form.Voices->Items->Strings(2), "Deutsch B");
    EXPECT_EQ(form.Voices->ItemIndex(), 2);
}

// Installs nothing in SetUp, so each test picks the components it installs.
class BareMachineTest : public SettingsTest {
protected:
    void SetUp() override { SettingsTest::SetUp(); }
};

TEST_F(BareMachineTest, WithoutEngineModesTheVoiceListIsEmpty)
{
    Watchdog watchdog;
    ASSERT_TRUE(Install({"word", "p2tdll", "voices"}));
    TForm1& form = CreateForm();
    ASSERT_NE(form.SpeechControl, nullptr);
    EXPECT_EQ(form.Voices->Items->Count(), 0);
}

TEST_F(BareMachineTest, WithoutTheSpeechControlTheMessageIsShownAndTheFlagsStillWork)
{
    Watchdog watchdog;
    ASSERT_TRUE(Install({"word", "p2tdll", "sapi", "directss"}));
    Configure(Values{{AgentValues::NoAgent, DWORD(1)}, {AgentValues::UseStandardMode, DWORD(1)}});
    Application->Title = "Tonwick - Settings";
    // Shown records the modal messages that come up while the form is created, and they are
    // checked below.
    ModalAnswerer answerer("OK", 50);
    TForm1& form = CreateForm();

    ASSERT_EQ(answerer.Shown.size(), 1u);
    // The caption comes from the Application title set just above.
    EXPECT_EQ(answerer.Shown[0].caption, "Tonwick - Settings");
    EXPECT_EQ(
        answerer.Shown[0].text,
        "DirectSpeech konnte nicht erzeugt werden\nWahrscheinlich ist bei ihnen SAPI nicht installiert.");
    EXPECT_EQ(form.SpeechControl, nullptr);
    EXPECT_FALSE(form.DirectSSDlg->isEnabled());
    EXPECT_EQ(form.Voices->Items->Count(), 0);

    // Without a speech control the flag boxes still store their values: unchecking noAgent stores
    // NoAgent 0.
    form.noAgent->click();
    EXPECT_EQ(StoredOf(AgentValues::NoAgent), Stored(DWORD(0)));
    // The identity is taken after that write, so only what the dialog click and Close store can
    // change it.
    const std::string hive = HiveIdentity();
    form.DirectSSDlgClick(nullptr);
    form.Close();
    EXPECT_EQ(HiveIdentity(), hive) << "speech values stored without a control";
}

} // namespace
