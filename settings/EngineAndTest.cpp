// The engine's dialogs, the test start with its pause, and the speech reset.
#include "SettingsForm.h"

#include "base/CommandLine.h"
#include "base/Files.h"
#include "shell/ShellApi.h"
#include "speech/wrapper/Activevoiceprojectlib_tlb.h"

void TForm1::SpeedButton3Click(QObject*)
{
    SpeedButton3->SetCursor(crHourGlass);
    SpeedButton3->SetEnabled(false);
    SaveSpeechSettings(false);
    const AnsiString reader = ExtractFilePath(ParamStr(0)) + "reader.exe";
    ShellExecuteA(Handle(), "open", reader.c_str(), "-d Test", "", SW_SHOW);
    SetTestBtnBack->SetEnabled(true);
}

void TForm1::SetTestBtnBackTimer(QObject*)
{
    SetTestBtnBack->SetEnabled(false);
    SpeedButton3->SetEnabled(true);
    SpeedButton3->SetCursor(crDefault);
}

void TForm1::Reset1Click(QObject*)
{
    ResetSpeech = true;
    delete SpeechControl;
    SpeechControl = nullptr;
    // A fresh control: nothing is set on it, so its own start values are stored at the close.
    CreateSpeechControl();
    Close();
}

void TForm1::DirectSSDlgClick(QObject*)
{
    if (SpeechControl)
        SpeechControl->GeneralDlg(Handle(), nullptr);
}

void TForm1::AboutClick(QObject*)
{
    if (SpeechControl)
        SpeechControl->AboutDlg(Handle(), nullptr);
}

void TForm1::Lexicon1Click(QObject*)
{
    if (SpeechControl)
        SpeechControl->LexiconDlg(Handle(), nullptr);
}
