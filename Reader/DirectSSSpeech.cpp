// Speaking through the speech control, when the character is switched off.
#include "Reader1.h"

#include "SpeechText.h"
#include "base/Environment.h"
#include "com/ComApi.h"
#include "configuration/AgentSettings.h"
#include "speech/wrapper/Activevoiceprojectlib_tlb.h"

bool TReaderForm::LoadDirectSS()
{
    CheckSpeechInstalled();
    if (SpeechControlLoaded)
        return true;

    SpeechControl = new TDirectSS(this);
    SpeechControl->Visible = false;
    SpeechControl->Initialized = 1;
    SpeechControl->OnAudioStop = [this](QObject* Sender, int x, int y) { DirectSSAudioStop(Sender, x, y); };

    // The stored voice values, as one attempt: a value that is missing, unreadable or refused by
    // the control ends it, and the values set before stay set.
    AgentSettings::ApplySpeechValues(*SpeechControl);
    return true;
}

void TReaderForm::SpeakWithDirectSS(AnsiString text)
{
    if (Closing)
        return;
    SpeechDone = false;
    // The whole chunk reaches the control, however long; a zero character ends the text.
    BstrHolder speech = ChunkToBstr(text);
    SpeechControl->Speak(speech.Get());
    speech.Reset();
    WaitForSpeechDone(50);
}

void TReaderForm::DirectSSAudioStop(QObject*, int, int) { SpeechDone = true; }
