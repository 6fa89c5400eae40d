#pragma once
// The settings window TForm1: the shared configuration shown and edited, the speech control
// behind it, the test start and the character of the settings program.
#include "vcl/Forms.h"

#include "ui_SettingsForm.h"

class TDirectSS;
struct IAgentCharacterEx;

class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    Ui::TForm1 ui;
    // The components by their names.
    TOpenDialog* const& SearchAgent = ui.SearchAgent;
    TAdvComboBox* const& Lang = ui.Lang;
    TGroupBox* const& GroupBox1 = ui.GroupBox1;
    TGroupBox* const& GroupBox2 = ui.GroupBox2;
    TdxfCheckBox* const& noAgent = ui.noAgent;
    TdxfCheckBox* const& useStandardMode = ui.useStandardMode;
    TGroupBox* const& GroupBox3 = ui.GroupBox3;
    TSpeedButton* const& StandardAgent = ui.StandardAgent;
    TSpeedButton* const& AgentAtFileSystem = ui.AgentAtFileSystem;
    TSpeedButton* const& DirectSSDlg = ui.DirectSSDlg;
    TSpeedButton* const& SpeedButton1 = ui.SpeedButton1;
    TSpeedButton* const& SpeedButton2 = ui.SpeedButton2;
    TGroupBox* const& GroupBox4 = ui.GroupBox4;
    TAdvComboBox* const& Voices = ui.Voices;
    TSpeedButton* const& SpeedButton3 = ui.SpeedButton3;
    TApplicationEvents* const& ApplicationEvents1 = ui.ApplicationEvents1;
    TPopupMenu* const& PopupMenu1 = ui.PopupMenu1;
    TMenuItem* const& Reset1 = ui.Reset1;
    TTimer* const& SetTestBtnBack = ui.SetTestBtnBack;
    TMenuItem* const& About = ui.About;
    TMenuItem* const& Lexicon1 = ui.Lexicon1;

    // The hidden speech control; null when it could not be created.
    TDirectSS* SpeechControl = nullptr;
    // Set by the speech reset: the save at close then stores CurrentMode 0.
    bool ResetSpeech = false;

    // The character of this program (AgentCharacter.cpp).
    bool AgentLoaded = false;
    LONG CharacterID = 0;
    LONG RequestID = 0;
    IAgentCharacterEx* Character = nullptr;

    void FillVoiceList();
    void SaveSpeechSettings(bool reset);

    bool LoadAgentCharacter();
    // Stores the position, then takes the character down; a position that cannot be stored
    // raises, and the character stays loaded.
    void UnloadAgentCharacter();
    // Takes the character down without storing anything.
    void ReleaseAgentCharacter();
    void ShowStandardCharacterDialog();
    void ShowCharacterProperties();

public slots:
    // Window, voices, storing (SettingsForm.cpp).
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void SpeedButton2Click(QObject* Sender);
    void VoicesChange(QObject* Sender);
    void ApplicationEvents1Exception(QObject* Sender, Exception* E);

    // Engine dialogs, test start and reset (EngineAndTest.cpp).
    void SpeedButton3Click(QObject* Sender);
    void SetTestBtnBackTimer(QObject* Sender);
    void Reset1Click(QObject* Sender);
    void DirectSSDlgClick(QObject* Sender);
    void AboutClick(QObject* Sender);
    void Lexicon1Click(QObject* Sender);

    // The character (AgentCharacter.cpp).
    void SpeedButton1Click(QObject* Sender);
    void StandardAgentClick(QObject* Sender);
    void AgentAtFileSystemClick(QObject* Sender);

    // Check boxes and language (Preferences.cpp).
    void noAgentClick(QObject* Sender);
    void useStandardModeClick(QObject* Sender);
    void Language(QObject* Sender);

private:
    // Creates the speech control; on failure shows the message, disables DirectSSDlg and
    // leaves SpeechControl null.
    void CreateSpeechControl();
};

extern TForm1* Form1;

// Appends the text, without a line break, to SetReaderdebug.log in the TEMP folder; the first
// write of the process starts the file anew (SettingsDebugLog.cpp).
void WriteDebugLog(const AnsiString& text);
