// What the window stores on each action: the check boxes and the language at once, the speech
// values at the close and before a test, the reset; and the debug log.
#include "SettingsTest.h"
#include "configuration/AgentValues.h"

#include "support/CaseName.h"
#include "support/Files.h"
#include "support/ModalAnswerer.h"
#include "support/Watchdog.h"

#include "speech/wrapper/Activevoiceprojectlib_tlb.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace {

// A user's pick of entry i.
void Pick(TComboBox* box, int i)
{
    box->setCurrentIndex(i);
    emit box->activated(i);
}

class ActionsTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(Install({"word", "p2tdll"}));
        TDirectSS control(nullptr);
        mode1_ = WideToAnsi(control.ModeID(1));
        mode2_ = WideToAnsi(control.ModeID(2));
        // In the order StoredConfiguration gives them.
        base_ = {{AgentValues::NoAgent, DWORD(1)},   {AgentValues::UseStandardMode, DWORD(0)},
                 {AgentValues::IsEnglish, DWORD(0)}, {AgentValues::CurrentMode, DWORD(1)},
                 {AgentValues::ModeID, mode1_},      {AgentValues::Speed, DWORD(200)},
                 {AgentValues::Pitch, DWORD(30)},    {AgentValues::VolumeL, DWORD(40)},
                 {AgentValues::VolumeR, DWORD(60)}};
    }

    std::string mode1_, mode2_;
    Values base_;
};

struct ClickCase {
    const char* name;
    Values start; // changes to Base before the start
    std::function<void(TForm1&)> action;
    Values stored; // changes to the start's values after the action
    bool languageEnabled;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

const ClickCase ClickCases[] = {
    {"TickNoAgent", {}, [](TForm1& f) { f.noAgent->click(); }, {{AgentValues::NoAgent, DWORD(0)}}, true},
    {"UntickNoAgent",
     {{AgentValues::NoAgent, DWORD(0)}},
     [](TForm1& f) { f.noAgent->click(); },
     {{AgentValues::NoAgent, DWORD(1)}},
     false},
    {"TickStandardMode",
     {},
     [](TForm1& f) { f.useStandardMode->click(); },
     {{AgentValues::UseStandardMode, DWORD(1)}},
     false},
    {"UntickStandardMode",
     {{AgentValues::UseStandardMode, DWORD(1)}},
     [](TForm1& f) { f.useStandardMode->click(); },
     {{AgentValues::UseStandardMode, DWORD(0)}},
     false},
    {"PickEnglisch",
     {{AgentValues::NoAgent, DWORD(0)}},
     [](TForm1& f) { Pick(f.Lang, 1); },
     {{AgentValues::IsEnglish, DWORD(1)}},
     true},
    {"PickDeutsch",
     {{AgentValues::NoAgent, DWORD(0)}, {AgentValues::IsEnglish, DWORD(1)}},
     [](TForm1& f) { Pick(f.Lang, 0); },
     {{AgentValues::IsEnglish, DWORD(0)}},
     true},
    {"PickVoiceStoresNothing", {}, [](TForm1& f) { Pick(f.Voices, 1); }, {}, false},
};

class ClickCases_ : public ActionsTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickCases_, StoresTheOneValueAtOnce)
{
    Watchdog watchdog;
    const ClickCase& c = GetParam();
    const Values start = With(base_, c.start);
    Configure(start);
    TForm1& form = CreateForm();

    c.action(form);

    EXPECT_EQ(StoredConfiguration(), With(start, c.stored));
    EXPECT_EQ(form.Lang->isEnabled(), c.languageEnabled);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickCases_, ::testing::ValuesIn(ClickCases), CaseName());

TEST_F(ActionsTest, UntickingNoAgentKeepsTheLanguage)
{
    Watchdog watchdog;
    Configure(With(base_, {{AgentValues::NoAgent, DWORD(0)}, {AgentValues::IsEnglish, DWORD(1)}}));
    TForm1& form = CreateForm();
    form.noAgent->click();
    EXPECT_FALSE(form.Lang->isEnabled());
    EXPECT_EQ(form.Lang->ItemIndex(), 1);
}

TEST_F(ActionsTest, WithoutTheKeyTheBoxesWorkAndNothingIsStored)
{
    Watchdog watchdog;
    Configure(std::nullopt);
    TForm1& form = CreateForm();
    form.noAgent->click();
    EXPECT_TRUE(form.Lang->isEnabled());
    Pick(form.Lang, 1);
    form.useStandardMode->click();
    form.noAgent->click();
    EXPECT_FALSE(form.Lang->isEnabled());
    form.Close();
    EXPECT_EQ(StoredConfiguration(), std::nullopt);
}

struct CloseCase {
    const char* name;
    std::function<void(TForm1&)> before;
    int currentMode; // 1 or 2: the stored identifier is that mode's
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

const CloseCase CloseCases[] = {
    {"WithoutChange", [](TForm1&) {}, 1},
    {"AfterPickingAVoice", [](TForm1& f) { Pick(f.Voices, 1); }, 2},
    {"AfterTheEngineDialogsValues", [](TForm1& f) { f.SpeechControl->Speed = 300; }, 1},
};

class CloseCases_ : public ActionsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseCases_, ClosingStoresTheControlsSpeechValues)
{
    Watchdog watchdog;
    const CloseCase& c = GetParam();
    // A stale identifier shows that the values are written again.
    Configure(With(base_, {{AgentValues::ModeID, "veraltet"}}));
    TForm1& form = CreateForm();
    c.before(form);
    const int speed = form.SpeechControl->Speed;

    form.Close();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(StoredConfiguration(), With(base_, {{AgentValues::CurrentMode, DWORD(c.currentMode)},
                                                  {AgentValues::ModeID, c.currentMode == 1 ? mode1_ : mode2_},
                                                  {AgentValues::Speed, DWORD(speed)}}));
    EXPECT_EQ(form.SpeechControl, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Closes, CloseCases_, ::testing::ValuesIn(CloseCases), CaseName());

TEST_F(ActionsTest, ResetStoresCurrentModeZeroWithAFreshControlsValuesAndEnds)
{
    Watchdog watchdog;
    Configure(With(base_, {{AgentValues::CurrentMode, DWORD(2)},
                           {AgentValues::ModeID, mode2_},
                           {AgentValues::NoAgent, DWORD(0)}}));
    TForm1& form = CreateForm();
    form.useStandardMode->click();
    form.Reset1->Click();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(StoredConfiguration(), With(base_, {{AgentValues::NoAgent, DWORD(0)},
                                                  {AgentValues::UseStandardMode, DWORD(1)},
                                                  {AgentValues::CurrentMode, DWORD(0)},
                                                  {AgentValues::ModeID, mode1_},
                                                  {AgentValues::Speed, DWORD(175)},
                                                  {AgentValues::Pitch, DWORD(50)},
                                                  {AgentValues::VolumeL, DWORD(100)},
                                                  {AgentValues::VolumeR, DWORD(100)}}));
}

TEST_F(ActionsTest, SavingEndsAtTheFirstValueTheControlCannotGiveAndKeepsWhatWasWritten)
{
    Watchdog watchdog;
    // Without engine modes the control has no identifier for its mode 0.
    WriteFile(Root + "/windows/speech/voices.txt", "");
    Configure(base_);
    TForm1& form = CreateForm();
    ASSERT_EQ(form.SpeechControl->ModeCount, 0);
    form.Close();
    EXPECT_EQ(StoredConfiguration(), With(base_, {{AgentValues::CurrentMode, DWORD(0)}}));
}

TEST_F(ActionsTest, LogTextsRunTogetherAndTheFirstWriteOfARunStartsAnew)
{
    WriteFile(Temp + "/SetReaderdebug.log", "vom letzten Lauf");
    WriteDebugLog("Erste Meldung.");
    WriteDebugLog("Zweite Meldung.");
    EXPECT_EQ(SettingsLog(), "Erste Meldung.Zweite Meldung.");
}

TEST_F(ActionsTest, ExceptionsOfHandlersGoToTheLogWithoutAMessage)
{
    Watchdog watchdog;
    Configure(base_);
    ModalAnswerer answerer;
    TForm1& form = CreateForm();
    for (const char* text : {"eins", "zwei"}) {
        try {
            throw Exception(text);
        } catch (...) {
            Application->HandleException(&form);
        }
    }
    EXPECT_EQ(SettingsLog(), "einszwei");
    EXPECT_TRUE(answerer.Shown.empty());
}

} // namespace
