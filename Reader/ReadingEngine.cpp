// Reading a text aloud: make the engine ready, clean the text, speak it in chunks, wait for the end.
#include "Reader1.h"

#include "TextChunks.h"
#include "base/Environment.h"

int TReaderForm::ReplaceAll(AnsiString& text, const AnsiString& pattern, const AnsiString& replacement,
                            bool all)
{
    return ::ReplaceAll(text, pattern, replacement, all);
}

void TReaderForm::ReadText()
{
    if (Closing)
        return;

    // The engine is made ready at every reading, with its installation checks.
    if (NoAgent)
        SpeechControlLoaded = LoadDirectSS();
    else
        AgentLoaded = LoadAgent();
    if (!NoAgent && !AgentLoaded) {
        WriteDebugLog("AgantWasNotLoaded");
        Buffer = "";
        return;
    }
    if (NoAgent && !SpeechControlLoaded) {
        WriteDebugLog("DSSWasNotLoaded");
        Buffer = "";
        return;
    }

    ReplaceAll(Buffer, "|", " ", true);
    if (Buffer.empty())
        return;

    auto speak = [this](AnsiString chunk) {
        if (AgentLoaded)
            SpeakWithAgent(std::move(chunk));
        else if (SpeechControlLoaded)
            SpeakWithDirectSS(std::move(chunk));
    };
    SpeakInChunks(Buffer, speak);
    if (Closing)
        return;

    Application->ProcessMessages();
    Buffer = "";
    if (!WaitForSpeechDone(500))
        return;

    // An automation reading ends here, the program keeps serving.
    if (Source == rsAutomation)
        EndTimerTimer(nullptr);
}

bool TReaderForm::WaitForSpeechDone(DWORD stepMs)
{
    while (!SpeechDone) {
        if (Closing)
            return false;
        Sleep(stepMs);
        Application->ProcessMessages();
    }
    return true;
}
