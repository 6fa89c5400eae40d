#pragma once
// The character server's notifications for the reading program: a picked command and the start
// or end of the character's idle state become private messages posted to the main form; every
// other notification is answered and ignored.
#include "agent/AgentServer.h"

class AgentNotifySink final : public IAgentNotifySinkEx {
public:
    // Until LoadAgent fills them, the command ids match no id the server hands out (all are
    // positive) and there is no window to post to.
    LONG InfoCommandID = 0;
    LONG StopCommandID = 0;
    LONG SettingsCommandID = 0;
    HWND NotifyWindow = nullptr;
    // One thread calls the sink (the GUI thread), so a plain counter does.
    LONG RefCount = 0;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override;

    STDMETHODIMP Command(LONG commandID, IUnknown* userInput) override;
    STDMETHODIMP ActivateInputState(LONG characterID, LONG activated) override;
    STDMETHODIMP Restart() override;
    STDMETHODIMP Shutdown() override;
    STDMETHODIMP VisibleState(LONG characterID, LONG visible, LONG cause) override;
    STDMETHODIMP Click(LONG characterID, SHORT keys, LONG x, LONG y) override;
    STDMETHODIMP DblClick(LONG characterID, SHORT keys, LONG x, LONG y) override;
    STDMETHODIMP DragStart(LONG characterID, SHORT keys, LONG x, LONG y) override;
    STDMETHODIMP DragComplete(LONG characterID, SHORT keys, LONG x, LONG y) override;
    STDMETHODIMP RequestStart(LONG requestID) override;
    STDMETHODIMP RequestComplete(LONG requestID, LONG status) override;
    STDMETHODIMP BookMark(LONG bookMarkID) override;
    STDMETHODIMP Idle(LONG characterID, LONG start) override;
    STDMETHODIMP Move(LONG characterID, LONG x, LONG y, LONG cause) override;
    STDMETHODIMP Size(LONG characterID, LONG width, LONG height) override;
    STDMETHODIMP BalloonVisibleState(LONG characterID, LONG visible) override;

    STDMETHODIMP HelpComplete(LONG characterID, LONG commandID, LONG cause) override;
    STDMETHODIMP ListeningState(LONG characterID, LONG listening, LONG cause) override;
    STDMETHODIMP DefaultCharacterChange(BSTR guid) override;
    STDMETHODIMP AgentPropertyChange() override;
    STDMETHODIMP ActiveClientChange(LONG characterID, LONG status) override;

private:
    // Only Release deletes the sink.
    ~AgentNotifySink() = default;
    void Post(UINT message) const;
};
