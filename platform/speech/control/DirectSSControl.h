#pragma once
// The speech control: an automation object (IDispatch by the ids of DirectSSIds.h) that speaks
// through the process's speech engine and raises AudioStop on its clients' sinks, on the thread
// that created it, from within that thread's event processing.
#include "com/ConnectionPoints.h"
#include "com/ErrorInfo.h"
#include "speech/engine/SpeechModes.h"
#include "speech/engine/SpeechRanges.h"

#include <atomic>
#include <string>
#include <vector>

class QObject;
class EventRelay;

class DirectSSControl final : public IDispatch, public IConnectionPointContainer, public ISupportErrorInfo {
public:
    DirectSSControl();

    STDMETHOD(QueryInterface)(REFIID riid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetTypeInfoCount)(UINT* count) override;
    STDMETHOD(GetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHOD(Invoke)(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excepInfo, UINT* argErr) override;

    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** out) override;
    STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** out) override;

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // Raises AudioStop on every sink (runs on the creating thread).
    void RaiseAudioStop();

    // Live objects of the module, for DllCanUnloadNow.
    static std::atomic<int> Objects;

private:
    ~DirectSSControl();

    HRESULT GetProperty(DISPID member, VARIANT* result, EXCEPINFO* excepInfo);
    HRESULT PutProperty(DISPID member, const VARIANT& value, EXCEPINFO* excepInfo);
    HRESULT CallMethod(DISPID member, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);
    HRESULT Speak(const std::string& text);
    HRESULT ShowDialog(DISPID member, HWND owner, const std::string& title);
    // Reports a failure of `member` through EXCEPINFO and the thread's error object.
    HRESULT Fail(EXCEPINFO* excepInfo, const char* member, const std::string& text, HRESULT code);
    int ModeCount() const { return static_cast<int>(Modes.size()); }
    void SelectMode(int mode);

    std::atomic<ULONG> Refs{1};
    ComPtr<TConnectionPoint> Events;
    std::vector<SpeechMode> Modes;
    int CurrentMode = 0;
    SHORT Initialized = 0;
    VoiceSettings Settings;
    int Client = 0;
    EventRelay* Relay = nullptr;
};
