#pragma once
// The client wrapper of the speech control DirectSS (class CLSID_DirectSS), in the shape of a
// generated control wrapper: properties by dispatch id, methods, and the event OnAudioStop.
#include "DirectSS_TLB.h"
#include "vcl/OleCtrls.h"

#include <functional>

class TDirectSS;

// A property of the control reached by its dispatch id: reads and assignments go to the control.
template <class T>
class TDirectSSProperty {
public:
    TDirectSSProperty(TDirectSS* control, DISPID id) : control_(control), id_(id) {}
    TDirectSSProperty(const TDirectSSProperty&) = delete;
    operator T() const;
    TDirectSSProperty& operator=(T value);
    TDirectSSProperty& operator=(const TDirectSSProperty& other) { return *this = static_cast<T>(other); }

private:
    TDirectSS* control_;
    DISPID id_;
};

class TDirectSS : public TOleControl {
public:
    // Sender is the control; x and y are the two halves of the end time (not used by clients).
    using TAudioStopEvent = std::function<void(QObject* Sender, int x, int y)>;

    // Creates the control; raises EOleSysError naming DirectSS when it is not installed.
    explicit TDirectSS(TComponent* Owner);

    TDirectSSProperty<SHORT> Initialized{this, DISPID_DirectSS_Initialized};
    TDirectSSProperty<int> Pitch{this, DISPID_DirectSS_Pitch};
    TDirectSSProperty<int> Speed{this, DISPID_DirectSS_Speed};
    TDirectSSProperty<int> VolumeLeft{this, DISPID_DirectSS_VolumeLeft};
    TDirectSSProperty<int> VolumeRight{this, DISPID_DirectSS_VolumeRight};
    TDirectSSProperty<int> CurrentMode{this, DISPID_DirectSS_CurrentMode};
    // Read only: assigning raises.
    TDirectSSProperty<int> ModeCount{this, DISPID_DirectSS_ModeCount};
    // The control is never shown; the flag is kept and has no effect.
    bool Visible = true;

    // The same as functions.
    SHORT Get_Initialized() { return GetSmallintProp(DISPID_DirectSS_Initialized); }
    void Set_Initialized(SHORT v) { SetSmallintProp(DISPID_DirectSS_Initialized, v); }
    int Get_Pitch() { return GetIntegerProp(DISPID_DirectSS_Pitch); }
    void Set_Pitch(int v) { SetIntegerProp(DISPID_DirectSS_Pitch, v); }
    int Get_Speed() { return GetIntegerProp(DISPID_DirectSS_Speed); }
    void Set_Speed(int v) { SetIntegerProp(DISPID_DirectSS_Speed, v); }
    int Get_VolumeLeft() { return GetIntegerProp(DISPID_DirectSS_VolumeLeft); }
    void Set_VolumeLeft(int v) { SetIntegerProp(DISPID_DirectSS_VolumeLeft, v); }
    int Get_VolumeRight() { return GetIntegerProp(DISPID_DirectSS_VolumeRight); }
    void Set_VolumeRight(int v) { SetIntegerProp(DISPID_DirectSS_VolumeRight, v); }
    int Get_CurrentMode() { return GetIntegerProp(DISPID_DirectSS_CurrentMode); }
    void Set_CurrentMode(int v) { SetIntegerProp(DISPID_DirectSS_CurrentMode, v); }
    int Get_ModeCount() { return GetIntegerProp(DISPID_DirectSS_ModeCount); }

    // Speaks the text (returns at once; the end arrives as OnAudioStop). Reports nothing.
    void Speak(BSTR text);
    void Speak(const WideString& text);
    // Mode i (1 to ModeCount): its display name and its identifier without braces. Raise when
    // the control refuses (e.g. i out of range).
    WideString ModeName(int i);
    WideString ModeID(int i);
    // The engine's dialogs over the owner window; a null title takes the engine's own. Report nothing.
    void GeneralDlg(HWND owner, BSTR title = nullptr);
    void AboutDlg(HWND owner, BSTR title = nullptr);
    void LexiconDlg(HWND owner, BSTR title = nullptr);

    // Raised on the creating (GUI) thread, inside its event processing, when a text's audio ended.
    TAudioStopEvent OnAudioStop;

protected:
    void InvokeEvent(DISPID id, DISPPARAMS* params) override;

private:
    WideString ModeText(DISPID id, int i);
    void Dialog(DISPID id, HWND owner, BSTR title);
};

template <class T>
TDirectSSProperty<T>::operator T() const
{
    if constexpr (sizeof(T) == sizeof(SHORT))
        return control_->GetSmallintProp(id_);
    else
        return control_->GetIntegerProp(id_);
}

template <class T>
TDirectSSProperty<T>& TDirectSSProperty<T>::operator=(T value)
{
    if constexpr (sizeof(T) == sizeof(SHORT))
        control_->SetSmallintProp(id_, value);
    else
        control_->SetIntegerProp(id_, value);
    return *this;
}
