#pragma once
// IAgentCommands of a character, as its QueryInterface hands it out: the client's commands of the
// character's menu, kept by the character itself.
#include "agent/server/CharacterObject.h"
#include "com/ComPtr.h"

class CommandsObject final : public TDispatchObject<IAgentCommands> {
public:
    explicit CommandsObject(CharacterObject* character);
    STDMETHOD(Add)(BSTR caption, BSTR voice, BOOL enabled, BOOL visible, LONG* commandID) override;

private:
    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;
    ComPtr<CharacterObject> character_;
};
