// The test start: the speech values stored, then the reading program started beside the
// settings program, and the button paused for four seconds. This test program lies in a folder of
// its own beside a stand-in reader that notes its starts.
#include "SettingsTest.h"
#include "configuration/AgentValues.h"

#include "support/Files.h"
#include "support/Watchdog.h"

#include "speech/wrapper/Activevoiceprojectlib_tlb.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class TestStartTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(Install({"word", "p2tdll"}));
        TDirectSS control(nullptr);
        mode2_ = WideToAnsi(control.ModeID(2));
        Configure(Values{{AgentValues::NoAgent, DWORD(1)}, {AgentValues::CurrentMode, DWORD(1)}});
    }
    std::string mode2_;
};

void Pick(TComboBox* box, int i)
{
    box->setCurrentIndex(i);
    emit box->activated(i);
}

TEST_F(TestStartTest, TestStoresTheValuesStartsTheReaderAndPausesFourSeconds)
{
    Watchdog watchdog;
    const std::string starts = Dir + "/starts";
    setenv("READER_STARTS", starts.c_str(), 1);

    TForm1& form = CreateForm();
    Pick(form.Voices, 1);
    form.SpeedButton3->Click();

    EXPECT_EQ(StoredOf(AgentValues::CurrentMode), Stored(DWORD(2)));
    EXPECT_EQ(StoredOf(AgentValues::ModeID), Stored(mode2_));
    EXPECT_FALSE(form.SpeedButton3->isEnabled());
    EXPECT_EQ(form.SpeedButton3->Cursor(), crHourGlass);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(starts) == "-d Test\n"; })) << ReadFile(starts);

    form.SpeedButton3->Click(); // still paused
    ASSERT_TRUE(PumpUntil([&] { return form.SpeedButton3->isEnabled(); }, 10000));
    EXPECT_EQ(form.SpeedButton3->Cursor(), crDefault);
    EXPECT_FALSE(form.SetTestBtnBack->Enabled());
    EXPECT_EQ(ReadFile(starts), "-d Test\n");

    form.SpeedButton3->Click();
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(starts) == "-d Test\n-d Test\n"; })) << ReadFile(starts);
}

} // namespace
