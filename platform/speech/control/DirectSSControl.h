#pragma once
// The speech control: an automation object with the dual interface IDirectSS (dispatched through
// the type library embedded in the module) that speaks through the process's speech engine and
// raises AudioStop on its clients' sinks, on the thread that created it, from within that
// thread's event processing.
#include "DirectSS_TLB.h"
#include "com/ConnectionPoints.h"
#include "com/DispatchObject.h"
#include "com/ErrorInfo.h"
#include "speech/engine/SpeechEngine.h"
#include "speech/engine/SpeechModes.h"
#include "speech/engine/SpeechRanges.h"

#include <atomic>
#include <string>
#include <vector>

class EventRelay;

class DirectSSControl final
    : public TDispatchObject<IDirectSS, IConnectionPointContainer, ISupportErrorInfo> {
public:
    DirectSSControl();

    STDMETHOD(get_Initialized)(SHORT* value) override;
    STDMETHOD(put_Initialized)(SHORT value) override;
    STDMETHOD(get_Pitch)(LONG* value) override;
    STDMETHOD(put_Pitch)(LONG value) override;
    STDMETHOD(get_Speed)(LONG* value) override;
    STDMETHOD(put_Speed)(LONG value) override;
    STDMETHOD(get_VolumeRight)(LONG* value) override;
    STDMETHOD(put_VolumeRight)(LONG value) override;
    STDMETHOD(get_ModeCount)(LONG* value) override;
    STDMETHOD(get_CurrentMode)(LONG* value) override;
    STDMETHOD(put_CurrentMode)(LONG value) override;
    STDMETHOD(get_VolumeLeft)(LONG* value) override;
    STDMETHOD(put_VolumeLeft)(LONG value) override;
    STDMETHOD(Speak)(BSTR text) override;
    STDMETHOD(ModeName)(LONG mode, BSTR* name) override;
    STDMETHOD(ModeID)(LONG mode, BSTR* id) override;
    STDMETHOD(GeneralDlg)(LONGLONG window, BSTR title) override;
    STDMETHOD(AboutDlg)(LONGLONG window, BSTR title) override;
    STDMETHOD(LexiconDlg)(LONGLONG window, BSTR title) override;

    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** out) override;
    STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** out) override;

    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // Raises AudioStop on every sink (runs on the creating thread).
    void RaiseAudioStop();

    // Whether a control has been made in this process: the engine's worker thread then runs for
    // the rest of it, so the module stays loaded.
    static bool EngineStarted() { return Started; }

private:
    ~DirectSSControl() override;

    HRESULT InterfaceTypeInfo(ITypeInfo** info) override;
    // A property value within [min, max], else a failure naming the property.
    HRESULT PutInRange(const char* member, LONG value, int min, int max, int& field);
    HRESULT GetMode(const char* member, LONG mode, const SpeechMode*& found);
    // Reports a failure of `member` through the thread's error object; returns code.
    HRESULT Fail(const char* member, const std::string& text, HRESULT code);
    int ModeCount() const { return static_cast<int>(modes_.size()); }
    void SelectMode(int mode);

    static std::atomic<bool> Started;

    ComPtr<TConnectionPoint> events_;
    std::vector<SpeechMode> modes_;
    int currentMode_ = 0;
    SHORT initialized_ = 0;
    VoiceSettings settings_;
    // Where the texts go (capture folder, word list): taken from the environment when the control
    // is made, so a later change of the environment does not move them.
    SpeechTarget target_;
    int client_ = 0;
    EventRelay* relay_ = nullptr;
};
