// Speaking through the Agent character: one chunk after the other with the voice tags in front.
#include "Reader1.h"

#include "SpeechText.h"
#include "agent/AgentServer.h"

void TReaderForm::SpeakWithAgent(AnsiString text)
{
    if (Closing)
        return;
    AnsiString composed = PitchTag + SpeedTag + VolumeTag + " " + text;

    BOOL visible = FALSE;
    Character->GetVisible(&visible);
    if (!visible)
        Character->Show(FALSE, &RequestID);
    {
        BstrHolder animation = ChunkToBstr("ReadContinued");
        Character->Play(animation.Get(), &RequestID);
    }

    // The whole composed text reaches the character, however long.
    BstrHolder speech = ChunkToBstr(composed);
    SpeechDone = false;
    Character->Speak(speech.Get(), nullptr, &RequestID);
    speech.Reset();
    WaitForSpeechDone(50);
}
