// Reading through the speech control, in-process, on a complete emulated machine: what the
// speech engine receives, chunk by chunk.
#include "ChunkCases.h"
#include "ReaderTest.h"
#include "configuration/AgentValues.h"

#include "registry/TRegistry.h"
#include "speech/wrapper/Activevoiceprojectlib_tlb.h"
#include "vcl/ExtCtrls.h"

namespace {

// Every test here runs on a machine installed without the "agent" component.
class ReadingEngineTest : public ReaderMachineTest {
protected:
    void SetUp() override
    {
        ReaderMachineTest::SetUp();
        ASSERT_TRUE(Install({"agent"}));
    }
};

TEST_F(ReadingEngineTest, EngineReceivesTheChunks)
{
    TReaderForm& form = CreateMainForm();
    ASSERT_TRUE(form.NoAgent);
    // Any error window gets "Ok" after 50 ms, so a failing case still ends, and its caption is
    // recorded.
    ModalAnswerer answerer("Ok", 50);
    for (const ChunkCase& c : ChunkCases()) {
        SCOPED_TRACE(c.name);
        // A new watchdog per case gives each reading its own time limit.
        ReaderWatchdog dog;
        form.Buffer = c.text;
        form.ReadText();
        EXPECT_EQ(TakeSpoken(), c.chunks);
        // A reading that has finished leaves the buffer empty.
        EXPECT_EQ(form.Buffer, "");
    }
    EXPECT_TRUE(answerer.Shown.empty());
    EXPECT_FALSE(form.Closing);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(ReadingEngineTest, ZeroCharacterEndsAShortText)
{
    TReaderForm& form = CreateMainForm();
    ReaderWatchdog dog;
    // The zero is appended as a char, so it stays inside the string. The test expects the reading
    // to stop there and the '|' to come out as a space.
    form.Buffer = std::string("Bis hier|", 9) + '\0' + "und nicht weiter";
    form.ReadText();
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Bis hier "});
}

TEST_F(ReadingEngineTest, EmptyTextLoadsTheControlAndEndsAtOnce)
{
    TReaderForm& form = CreateMainForm();
    form.Source = rsAutomation;
    form.EndTimer->SetEnabled(true); // the automation end step would disable it
    form.Buffer = "";
    form.ReadText();
    EXPECT_TRUE(form.SpeechControlLoaded);
    EXPECT_TRUE(form.EndTimer->Enabled());
    // Turned off so that it does not fire during the rest of the test.
    form.EndTimer->SetEnabled(false);
    EXPECT_TRUE(TakeSpoken().empty());
}

TEST_F(ReadingEngineTest, ClosingSkipsLoadingAndSpeaking)
{
    TReaderForm& form = CreateMainForm();
    form.Closing = true;
    form.Buffer = "Nichts davon.";
    form.ReadText();
    EXPECT_EQ(form.Buffer, "Nichts davon.");
    EXPECT_FALSE(form.SpeechControlLoaded);
    EXPECT_EQ(form.SpeechControl, nullptr);

    // Preset to true: a closing form's SpeakWithDirectSS has to leave it unchanged and send
    // nothing to the engine.
    form.SpeechDone = true;
    form.SpeakWithDirectSS("Nichts.");
    EXPECT_TRUE(form.SpeechDone);
    EXPECT_TRUE(TakeSpoken().empty());
}

// The stored voice values are one attempt: without VolumeL, CurrentMode and Speed are applied
// and the rest keep the control's start values. A second loading keeps the control.
TEST_F(ReadingEngineTest, StoredValuesApplyUpToTheFirstMissingOne)
{
    {
        // The block ends the registry object's life before the form reads the values.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        registry.WriteInteger(AgentValues::CurrentMode.Name, 1);
        registry.WriteInteger(AgentValues::Speed.Name, 210);
        registry.DeleteValue(AgentValues::VolumeL.Name);
        registry.WriteInteger(AgentValues::VolumeR.Name, 10);
        registry.WriteInteger(AgentValues::Pitch.Name, 10);
    }
    TReaderForm& form = CreateMainForm();
    // A control made directly, so its start values can be compared with the values that are not
    // applied.
    TDirectSS fresh(&form);
    ASSERT_TRUE(form.LoadDirectSS());
    TDirectSS* control = form.SpeechControl;
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Get_CurrentMode(), 1);
    EXPECT_EQ(control->Get_Speed(), 210);
    EXPECT_EQ(control->Get_VolumeLeft(), fresh.Get_VolumeLeft());
    EXPECT_EQ(control->Get_VolumeRight(), fresh.Get_VolumeRight());
    EXPECT_EQ(control->Get_Pitch(), fresh.Get_Pitch());

    // With SpeechControlLoaded set, a second load returns true, reuses the same control and adds
    // no component.
    form.SpeechControlLoaded = true;
    int components = form.ComponentCount();
    EXPECT_TRUE(form.LoadDirectSS());
    EXPECT_EQ(form.SpeechControl, control);
    EXPECT_EQ(form.ComponentCount(), components);
}

} // namespace
