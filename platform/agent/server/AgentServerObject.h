#pragma once
// The server: loads characters from their files, keeps the registered sinks, and shows its own
// dialogs (the default character, and through IAgentPropertySheet its settings).
#include "agent/AgentServer.h"
#include "agent/server/AgentHub.h"
#include "com/DispatchObject.h"

#include <map>
#include <memory>

class CharacterObject;

class AgentServerObject final : public TDispatchObject<IAgentEx> {
public:
    AgentServerObject();

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;

    STDMETHOD(Load)(VARIANT loadKey, LONG* characterID, LONG* requestID) override;
    STDMETHOD(Unload)(LONG characterID) override;
    STDMETHOD(GetCharacterEx)(LONG characterID, IAgentCharacterEx** character) override;
    STDMETHOD(Register)(IUnknown* notifySink, LONG* sinkID) override;
    STDMETHOD(Unregister)(LONG sinkID) override;
    STDMETHOD(ShowDefaultCharacterProperties)(SHORT x, SHORT y, BOOL useDefaultPosition) override;

    // Whether a server has been made in this process: its windows and the engine then stay.
    static bool Started() { return Made; }

private:
    ~AgentServerObject() override;
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;

    static bool Made;
    std::shared_ptr<AgentHub> hub_;
    std::map<LONG, ComPtr<CharacterObject>> characters_;
    LONG lastCharacter_ = 0;
    // Receives the server's own posted notifications (those of Load).
    std::unique_ptr<QObject> context_;
};
