/*
 * Implements the sink the character server calls back. Release deletes the object when its count
 * reaches zero. IDispatch is answered from the registered type library's type info for
 * IAgentNotifySink. Of the notifications only Command and Idle do anything: each posts a private
 * message to NotifyWindow and returns S_OK. LoadAgent fills the command ids and the window after
 * registering the sink, and every other notification returns S_OK and does nothing.
 */
#include "AgentNotifySink.h"

#include "Reader1.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/TypeLib.h"
#include "vcl/Messages.h"

STDMETHODIMP AgentNotifySink::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The server calls the sink through IAgentNotifySink only.
    if (riid == IID_IUnknown || riid == IID_IAgentNotifySink) {
        *object = static_cast<IAgentNotifySink*>(this);
        // The reference added on success belongs to the caller, who must release it.
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) AgentNotifySink::AddRef() { return static_cast<ULONG>(++RefCount); }

STDMETHODIMP_(ULONG) AgentNotifySink::Release()
{
    // At zero the object is deleted, so nothing after the delete may read a member; that is why 0
    // is returned as a constant.
    if (--RefCount == 0) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(RefCount);
}

STDMETHODIMP AgentNotifySink::GetTypeInfoCount(UINT* count)
{
    // There is one type info, the one GetTypeInfo serves at index 0.
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP AgentNotifySink::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return TYPE_E_ELEMENTNOTFOUND;
    // The mask keeps the primary language id, and only neutral (0) and English (9) pass. For
    // example 0x0409 and 0x0809 are accepted, while 0x0407 gives DISP_E_UNKNOWNLCID.
    const LCID language = lcid & 0x3FF;
    if (language != 0x00 && language != 0x09)
        return DISP_E_UNKNOWNLCID;
    ComPtr<ITypeLib> library;
    // The library is loaded again on every call and the ComPtr releases it at scope end. A failure
    // is returned unchanged to the caller.
    HRESULT result = LoadRegTypeLib(LIBID_AgentServerObjects, AgentServerObjectsMajorVersion,
                                    AgentServerObjectsMinorVersion, language, &library);
    if (FAILED(result))
        return result;
    return library->GetTypeInfoOfGuid(IID_IAgentNotifySink, info);
}

STDMETHODIMP AgentNotifySink::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids)
{
    // IDispatch requires IID_NULL here; any other interface id is refused before any lookup.
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    ComPtr<ITypeInfo> info;
    // Names are resolved against the same type info as Invoke uses, so an unsupported LCID fails
    // here in the same way.
    HRESULT result = GetTypeInfo(0, lcid, &info);
    if (FAILED(result))
        return result;
    return info->GetIDsOfNames(names, count, ids);
}

STDMETHODIMP AgentNotifySink::Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    ComPtr<ITypeInfo> info;
    HRESULT hr = GetTypeInfo(0, lcid, &info);
    if (FAILED(hr))
        return hr;
    SetErrorInfo(0, nullptr);
    // The type info dispatches the call to this object's own notification methods through its
    // IAgentNotifySink pointer.
    return info->Invoke(static_cast<IAgentNotifySink*>(this), member, flags, params, result, excepInfo,
                        argErr);
}

STDMETHODIMP AgentNotifySink::Command(LONG commandID, IUnknown*)
{
    // An id that matches none of the three fields is ignored, and the answer is S_OK either way.
    if (commandID == InfoCommandID)
        Post(WM_READER_SHOWINFO);
    else if (commandID == StopCommandID)
        Post(WM_READER_STOP);
    else if (commandID == SettingsCommandID)
        Post(WM_READER_SETTINGS);
    return S_OK;
}

STDMETHODIMP AgentNotifySink::Idle(LONG, LONG start)
{
    // Any nonzero start counts as the beginning of the idle state.
    Post(start != 0 ? WM_READER_IDLE_START : WM_READER_IDLE_END);
    return S_OK;
}

// Posting returns at once and its result is ignored, so the form handles the message later from
// its own queue, not inside the server's callback.
void AgentNotifySink::Post(UINT message) const { PostMessage(NotifyWindow, message, 0, 0); }

// From here on, every notification only answers S_OK.
STDMETHODIMP AgentNotifySink::ActivateInputState(LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::Restart() { return S_OK; }
STDMETHODIMP AgentNotifySink::Shutdown() { return S_OK; }
STDMETHODIMP AgentNotifySink::VisibleState(LONG, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::Click(LONG, SHORT, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::DblClick(LONG, SHORT, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::DragStart(LONG, SHORT, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::DragComplete(LONG, SHORT, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::RequestStart(LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::RequestComplete(LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::BookMark(LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::Move(LONG, LONG, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::Size(LONG, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::BalloonVisibleState(LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::HelpComplete(LONG, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::ListeningState(LONG, LONG, LONG) { return S_OK; }
STDMETHODIMP AgentNotifySink::DefaultCharacterChange(BSTR) { return S_OK; }
STDMETHODIMP AgentNotifySink::AgentPropertyChange() { return S_OK; }
STDMETHODIMP AgentNotifySink::ActiveClientChange(LONG, LONG) { return S_OK; }
