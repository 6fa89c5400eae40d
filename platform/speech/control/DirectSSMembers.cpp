// The members of the control's dual interface: its properties, modes and dialogs. Clients reach
// them by dispatch id through the type information of IDirectSS (DirectSS.typelib).
#include "speech/control/DirectSSControl.h"

#include "base/Trace.h"
#include "com/ErrorInfo.h"
#include "com/TypeInfoCache.h"
#include "speech/control/EngineDialogs.h"

// Looks up the IDirectSS type info through a function-local cache that is built once, on the first
// call. A failure is logged only when the caller passed an out pointer, and the result is returned
// unchanged.
HRESULT DirectSSControl::InterfaceTypeInfo(ITypeInfo** info)
{
    // The library is part of this module.
    static TTypeInfoCache types(reinterpret_cast<const void*>(&DirectSSControl::EngineStarted));
    HRESULT hr = types.Get(IID_IDirectSS, info);
    if (FAILED(hr) && info)
        TW_WARN(speech, "the type library of the speech control cannot be loaded (0x%08X)", unsigned(hr));
    return hr;
}

// Builds "member: text", for example "Pitch: ...", and records it as the error description for
// IDirectSS. It returns `code`, so callers can return this result directly.
HRESULT DirectSSControl::Fail(const char* member, const std::string& text, HRESULT code)
{
    return SetErrorDescription(code, "DirectSS", std::string(member) + ": " + text, IID_IDirectSS);
}

// Both bounds are inclusive. A value outside them leaves `field` untouched and fails with
// E_INVALIDARG, so a property set through here never holds an out-of-range value.
HRESULT DirectSSControl::PutInRange(const char* member, LONG value, int min, int max, int& field)
{
    if (value < min || value > max)
        return Fail(member,
                    "der Wert " + std::to_string(value) + " liegt nicht im Bereich " + std::to_string(min) +
                        " bis " + std::to_string(max),
                    E_INVALIDARG);
    field = value;
    return S_OK;
}

namespace {

// A null out pointer yields E_POINTER; otherwise the value is converted to the out type with
// static_cast.
template <class T, class V>
HRESULT Give(T* out, V value)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<T>(value);
    return S_OK;
}

// The client's 64-bit handle is narrowed through intptr_t to a pointer-sized HWND.
HWND WindowOf(LONGLONG window) { return reinterpret_cast<HWND>(static_cast<intptr_t>(window)); }

} // namespace

STDMETHODIMP DirectSSControl::get_Initialized(SHORT* value) { return Give(value, initialized_); }
// Stores any value without checking it.
STDMETHODIMP DirectSSControl::put_Initialized(SHORT value)
{
    initialized_ = value;
    return S_OK;
}

STDMETHODIMP DirectSSControl::get_Pitch(LONG* value) { return Give(value, settings_.Pitch); }
STDMETHODIMP DirectSSControl::put_Pitch(LONG value)
{
    return PutInRange("Pitch", value, PitchMin, PitchMax, settings_.Pitch);
}

STDMETHODIMP DirectSSControl::get_Speed(LONG* value) { return Give(value, settings_.Speed); }
STDMETHODIMP DirectSSControl::put_Speed(LONG value)
{
    return PutInRange("Speed", value, SpeedMin, SpeedMax, settings_.Speed);
}

STDMETHODIMP DirectSSControl::get_VolumeRight(LONG* value) { return Give(value, settings_.VolumeRight); }
STDMETHODIMP DirectSSControl::put_VolumeRight(LONG value)
{
    return PutInRange("VolumeRight", value, VolumeMin, VolumeMax, settings_.VolumeRight);
}

STDMETHODIMP DirectSSControl::get_VolumeLeft(LONG* value) { return Give(value, settings_.VolumeLeft); }
STDMETHODIMP DirectSSControl::put_VolumeLeft(LONG value)
{
    return PutInRange("VolumeLeft", value, VolumeMin, VolumeMax, settings_.VolumeLeft);
}

STDMETHODIMP DirectSSControl::get_ModeCount(LONG* value) { return Give(value, ModeCount()); }

STDMETHODIMP DirectSSControl::get_CurrentMode(LONG* value) { return Give(value, currentMode_); }
// Accepts 0 to ModeCount inclusive. 0 is the state in which GeneralDlg passes no mode name, and
// the switch itself is left to SelectMode.
STDMETHODIMP DirectSSControl::put_CurrentMode(LONG value)
{
    if (value < 0 || value > ModeCount())
        return Fail("CurrentMode",
                    "der Modus " + std::to_string(value) + " liegt nicht im Bereich 0 bis " +
                        std::to_string(ModeCount()),
                    E_INVALIDARG);
    SelectMode(value);
    return S_OK;
}

// Mode numbers are 1-based, and 0 means the current mode. With three modes and current mode 2,
// mode 0 gives modes_[1]. Mode 0 while no mode is selected, or mode 4, fails with E_INVALIDARG.
HRESULT DirectSSControl::GetMode(const char* member, LONG mode, const SpeechMode*& found)
{
    int number = mode == 0 ? currentMode_ : mode;
    if (number < 1 || number > ModeCount())
        return Fail(member,
                    "der Modus " + std::to_string(mode) + " liegt nicht im Bereich 1 bis " +
                        std::to_string(ModeCount()),
                    E_INVALIDARG);
    found = &modes_[number - 1];
    return S_OK;
}

STDMETHODIMP DirectSSControl::ModeName(LONG mode, BSTR* name)
{
    const SpeechMode* m = nullptr;
    // A null out pointer fails with E_POINTER without setting error info.
    HRESULT hr = name ? GetMode("ModeName", mode, m) : E_POINTER;
    if (SUCCEEDED(hr))
        *name = StringToOleStr(m->Name);
    return hr;
}

STDMETHODIMP DirectSSControl::ModeID(LONG mode, BSTR* id)
{
    const SpeechMode* m = nullptr;
    HRESULT hr = id ? GetMode("ModeID", mode, m) : E_POINTER;
    if (SUCCEEDED(hr))
        *id = StringToOleStr(m->Id);
    return hr;
}

STDMETHODIMP DirectSSControl::GeneralDlg(LONGLONG window, BSTR title)
{
    // With no mode selected, the dialog receives an empty name and shows its default label.
    std::string modeName = currentMode_ > 0 ? modes_[currentMode_ - 1].Name : std::string();
    // settings_ is passed by reference, so OK in the dialog changes the control's settings
    // directly. E_FAIL means only that no dialog could be shown.
    return ShowVoiceDialog(WindowOf(window), BSTRToString(title), modeName, settings_) ? S_OK : E_FAIL;
}

STDMETHODIMP DirectSSControl::AboutDlg(LONGLONG window, BSTR title)
{
    return ShowAboutDialog(WindowOf(window), BSTRToString(title), modes_) ? S_OK : E_FAIL;
}

STDMETHODIMP DirectSSControl::LexiconDlg(LONGLONG window, BSTR title)
{
    return ShowLexiconDialog(WindowOf(window), BSTRToString(title)) ? S_OK : E_FAIL;
}
