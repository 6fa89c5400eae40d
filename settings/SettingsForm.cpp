// The settings window: its start from the stored configuration, the voice list, storing the
// speech values and closing.
#include "SettingsForm.h"

#include "ui_SettingsForm.h"

#include "SettingsResources.h"
#include "base/AnsiString.h"
#include "configuration/AgentSettings.h"
#include "speech/wrapper/Activevoiceprojectlib_tlb.h"
#include "vcl/Resources.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    // The component pointers are copied out of the local ui so that the handlers reach them by the
    // names the header declares.
    Ui::TForm1 ui;
    LoadForm(ui);
    SearchAgent = ui.SearchAgent;
    Lang = ui.Lang;
    GroupBox1 = ui.GroupBox1;
    GroupBox2 = ui.GroupBox2;
    noAgent = ui.noAgent;
    useStandardMode = ui.useStandardMode;
    GroupBox3 = ui.GroupBox3;
    StandardAgent = ui.StandardAgent;
    AgentAtFileSystem = ui.AgentAtFileSystem;
    DirectSSDlg = ui.DirectSSDlg;
    SpeedButton1 = ui.SpeedButton1;
    SpeedButton2 = ui.SpeedButton2;
    GroupBox4 = ui.GroupBox4;
    Voices = ui.Voices;
    SpeedButton3 = ui.SpeedButton3;
    ApplicationEvents1 = ui.ApplicationEvents1;
    PopupMenu1 = ui.PopupMenu1;
    Reset1 = ui.Reset1;
    SetTestBtnBack = ui.SetTestBtnBack;
    About = ui.About;
    Lexicon1 = ui.Lexicon1;
    // Without a loadable icon resource the window keeps its default icon.
    if (HICON icon = LoadIcon(HInstance, SettingsIconName))
        setWindowIcon(IconToQIcon(icon));
}

TForm1::~TForm1() = default;

void TForm1::CreateSpeechControl()
{
    try {
        SpeechControl = new TDirectSS(this);
    } catch (const Exception&) {
        SpeechControl = nullptr;
        Application->MessageBox(
            "DirectSpeech konnte nicht erzeugt werden\nWahrscheinlich ist bei ihnen SAPI nicht installiert.",
            Application->Title, MB_OK);
        DirectSSDlg->setEnabled(false);
    }
}

void TForm1::FormCreate(QObject*)
{
    CreateSpeechControl();
    if (SpeechControl) {
        // Initialized is set before the stored values are applied to the control.
        SpeechControl->Initialized = 1;
        AgentSettings::ApplySpeechValues(*SpeechControl);
    }

    AgentSettings::SettingsFlags flags;
    // A missing key leaves both boxes as designed. noAgent is shown inverted, so a stored noAgent
    // of false checks the box, meaning the character is used.
    switch (AgentSettings::ReadSettingsFlags(flags)) {
    case AgentSettings::Outcome::KeyMissing: break;
    case AgentSettings::Outcome::Read:
        noAgent->SetChecked(!flags.NoAgent);
        useStandardMode->SetChecked(flags.UseStandardMode);
        break;
    case AgentSettings::Outcome::Unreadable:
        // The character is used and keeps its standard voice; both are stored at once.
        noAgent->SetChecked(true);
        useStandardMode->SetChecked(true);
        // False and true match the two checked boxes, because the noAgent box is inverted.
        AgentSettings::WriteFlagDefaults(false, true);
        break;
    }

    bool isEnglish = false;
    // An unreadable value also sets the list: isEnglish stays false, so item 0 is chosen.
    if (AgentSettings::ReadIsEnglish(isEnglish) != AgentSettings::Outcome::KeyMissing)
        Lang->SetItemIndex(isEnglish ? 1 : 0);

    // The language list is enabled only while the noAgent box is checked, the same rule that
    // noAgentClick applies.
    Lang->setEnabled(noAgent->Checked());
    FillVoiceList();
}

void TForm1::FillVoiceList()
{
    // Read before the null check, so a raised ModeID read leaves FormCreate even without a speech
    // control.
    const AnsiString stored = AgentSettings::ReadModeIDOrRaise();
    if (!SpeechControl)
        return;
    int selected = -1;
    // Modes count from 1 and list items from 0. If mode 3 has the stored ID, item 2 is selected;
    // with several matches the last one wins, and with none nothing is selected.
    for (int i = 1; i <= SpeechControl->ModeCount; ++i) {
        Voices->Items->Add(WideToAnsi(SpeechControl->ModeName(i)));
        if (WideToAnsi(SpeechControl->ModeID(i)) == stored)
            selected = i - 1;
    }
    if (selected >= 0)
        Voices->SetItemIndex(selected);
}

void TForm1::VoicesChange(QObject*)
{
    if (!SpeechControl)
        return;
    try {
        // The item index plus 1 gives the control's 1-based mode; with no selection (-1) this sets
        // mode 0.
        SpeechControl->CurrentMode = Voices->ItemIndex() + 1;
    } catch (const std::exception&) {
        // the control keeps its mode
    }
}

void TForm1::SaveSpeechSettings(bool reset)
{
    if (!SpeechControl)
        return;
    TDirectSS* control = SpeechControl;
    // The getters read from the control while the values are written. With reset, CurrentMode is
    // stored as 0, but ModeID is still taken from the control's current mode.
    AgentSettings::StoreSpeechValues({
        [control, reset] { return reset ? 0 : static_cast<int>(control->CurrentMode); },
        [control] { return WideToAnsi(control->ModeID(control->CurrentMode)); },
        [control] { return static_cast<int>(control->VolumeLeft); },
        [control] { return static_cast<int>(control->VolumeRight); },
        [control] { return static_cast<int>(control->Speed); },
        [control] { return static_cast<int>(control->Pitch); },
    });
}

void TForm1::FormClose(QObject*, TCloseAction&)
{
    try {
        // Unloading first stores the character's position; on failure the character is released
        // without storing it.
        UnloadAgentCharacter();
    } catch (...) {
        // The position could not be stored: that is logged, and the window closes all the same.
        Application->HandleException(this);
        ReleaseAgentCharacter();
    }
    // The speech values are saved even after a failed unload, and the control is deleted only
    // afterwards, because the getters read from it.
    SaveSpeechSettings(ResetSpeech);
    delete SpeechControl;
    SpeechControl = nullptr;
}

void TForm1::SpeedButton2Click(QObject*) { Close(); }

void TForm1::ApplicationEvents1Exception(QObject*, Exception* E)
{
    // A null exception logs an empty text.
    WriteDebugLog(E ? E->Message : AnsiString());
}
