// Speaking through the Agent character: the installation checks and the server, then one chunk
// after the other with the voice tags in front.
#include "Reader1.h"

#include "Fehler_agent_install.h"
#include "Fehler_agents_install.h"
#include "InstallChecks.h"
#include "SpeechText.h"
#include "agent/AgentServer.h"
#include "base/Environment.h"
#include "com/ComApi.h"

bool TReaderForm::LoadAgent()
{
    if (!AgentInstalled())
        ShowMissingComponent(FehlerMeldungAGENT, *this);
    CheckSpeechInstalled();
    if (!CharactersInstalled())
        ShowMissingComponent(FehlerMeldungAGENTS, *this);

    if (AgentLoaded)
        return true;
    SinkID = -1;

    IAgentEx* server = nullptr;
    HRESULT result = CoCreateInstance(CLSID_AgentServer, nullptr, CLSCTX_SERVER, IID_IAgentEx,
                                      reinterpret_cast<void**>(&server));
    if (FAILED(result) || server == nullptr) {
        WriteDebugLog("Error:CreateInstance of Agent");
        return false;
    }
    // Loading, placing and showing the character come with the character server itself, which
    // this machine does not have yet: without a character there is nothing to speak with.
    server->Release();
    return false;
}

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
