/*
 * Adds the client's menu commands to the character that handed this object out; the character
 * keeps them.
 */
#include "agent/server/CommandsObject.h"

#include "agent/server/AgentTypeInfo.h"

CommandsObject::CommandsObject(CharacterObject* character) : character_(character) {}

HRESULT CommandsObject::InterfaceTypeInfo(ITypeInfo** info)
{
    return AgentTypeInfo(IID_IAgentCommands, info);
}

STDMETHODIMP CommandsObject::Add(BSTR caption, BSTR, BOOL enabled, BOOL visible, LONG* commandID)
{
    if (!commandID)
        return E_POINTER;
    *commandID = 0;
    AnsiString text = BSTRToString(caption);
    // An empty caption is refused before the character sees it.
    if (text.empty())
        return E_INVALIDARG;
    LONG id = character_->AddCommand(text, enabled != FALSE, visible != FALSE);
    // An id of 0 from the character means it refused the command.
    if (id == 0)
        return E_UNEXPECTED;
    *commandID = id;
    return S_OK;
}
