// Taking the character down when the program closes; its position is stored for the next run.
#include "Reader1.h"

#include "AgentNotifySink.h"
#include "agent/AgentServer.h"
#include "settings/AgentSettings.h"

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
    if (NotifySink) {
        if (Commands) {
            Commands->Release();
            Commands = nullptr;
        }
        if (SinkID != -1)
            AgentServer->Unregister(SinkID);
        NotifySink->Release();
        NotifySink = nullptr;
    }
    if (Character) {
        Character->StopAll(AgentStopAllTypes);
        AgentSettings::WriteLastPosition([this](LONG& x, LONG& y) { Character->GetPosition(&x, &y); });
        Character->Release();
        Character = nullptr;
        AgentServer->Unload(CharacterID);
    }
    if (AgentServer) {
        AgentServer->Release();
        AgentServer = nullptr;
    }
    AgentLoaded = false;
}
