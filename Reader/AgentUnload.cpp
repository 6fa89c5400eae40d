// Taking the character down when the program closes; its position is stored for the next run.
#include "Reader1.h"

#include "AgentNotifySink.h"
#include "agent/AgentServer.h"
#include "configuration/AgentSettings.h"

void TReaderForm::UnloadAgent()
{
    if (!AgentLoaded) {
        // A server whose character could not be loaded is still held.
        if (AgentServer) {
            AgentServer->Release();
            AgentServer = nullptr;
        }
        return;
    }
    ReleaseNotifySink();
    if (Character) {
        Character->StopAll(AgentStopAllTypes);
        AgentSettings::WriteLastPosition([this](LONG& x, LONG& y) { Character->GetPosition(&x, &y); });
    }
    ReleaseAgent();
}

void TReaderForm::ReleaseNotifySink()
{
    if (!NotifySink)
        return;
    if (Commands) {
        Commands->Release();
        Commands = nullptr;
    }
    if (SinkID != -1 && AgentServer)
        AgentServer->Unregister(SinkID);
    NotifySink->Release();
    NotifySink = nullptr;
}

void TReaderForm::ReleaseAgent()
{
    ReleaseNotifySink();
    if (Character) {
        Character->Release();
        Character = nullptr;
        if (AgentServer)
            AgentServer->Unload(CharacterID);
    }
    if (AgentServer) {
        AgentServer->Release();
        AgentServer = nullptr;
    }
    AgentLoaded = false;
}
