#pragma once
// The settings window TForm1: the shared configuration shown and edited, the speech control
// behind it, the test start and the character of the settings program.
#include "vcl/Forms.h"

#include "vcl/AppEvnts.h"
#include "vcl/CheckBox.h"
#include "vcl/ComboBox.h"
#include "vcl/ExtCtrls.h"
#include "vcl/GroupBox.h"
#include "vcl/Menus.h"
#include "vcl/OpenDialog.h"
#include "vcl/SpeedButton.h"

class TDirectSS;
struct IAgentCharacterEx;

class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    // The components by their names.
    TOpenDialog* SearchAgent = nullptr;
    TAdvComboBox* Lang = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TdxfCheckBox* noAgent = nullptr;
    TdxfCheckBox* useStandardMode = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TSpeedButton* StandardAgent = nullptr;
    TSpeedButton* AgentAtFileSystem = nullptr;
    TSpeedButton* DirectSSDlg = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TGroupBox* GroupBox4 = nullptr;
    TAdvComboBox* Voices = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TApplicationEvents* ApplicationEvents1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Reset1 = nullptr;
    TTimer* SetTestBtnBack = nullptr;
    TMenuItem* About = nullptr;
    TMenuItem* Lexicon1 = nullptr;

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
