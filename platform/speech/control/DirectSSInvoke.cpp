// The control's dispatch interface: properties and methods by dispatch id.
#include "speech/control/DirectSSControl.h"

#include "com/ComApi.h"
#include "speech/control/DirectSSIds.h"
#include "speech/control/EngineDialogs.h"

#include <cstring>
#include <strings.h>

namespace {

// The name and id table serves GetIDsOfNames, MemberName and Invoke's check for known members.
struct Member {
    const char* Name;
    DISPID Id;
};
const Member Members[] = {
    {"Initialized", DISPID_DirectSS_Initialized}, {"Pitch", DISPID_DirectSS_Pitch},
    {"Speed", DISPID_DirectSS_Speed},             {"VolumeRight", DISPID_DirectSS_VolumeRight},
    {"ModeCount", DISPID_DirectSS_ModeCount},     {"CurrentMode", DISPID_DirectSS_CurrentMode},
    {"VolumeLeft", DISPID_DirectSS_VolumeLeft},   {"Speak", DISPID_DirectSS_Speak},
    {"ModeName", DISPID_DirectSS_ModeName},       {"ModeID", DISPID_DirectSS_ModeID},
    {"GeneralDlg", DISPID_DirectSS_GeneralDlg},   {"AboutDlg", DISPID_DirectSS_AboutDlg},
    {"LexiconDlg", DISPID_DirectSS_LexiconDlg},
};

// A linear search that gives "?" for an unknown id, so Fail always has a name to print.
const char* MemberName(DISPID id)
{
    for (const Member& m : Members)
        if (m.Id == id)
            return m.Name;
    return "?";
}

// This relies on every property id (2 to 72) lying below Speak's 101 and every method id being 101
// or above. A property with an id of 101 or more would be dispatched as a method.
bool IsProperty(DISPID id)
{
    return id < DISPID_DirectSS_Speak;
}

// The argument at position `index` in call order (Invoke passes the last one first).
HRESULT Arg(DISPPARAMS* params, UINT index, VARTYPE vt, VARIANT& out, UINT* argErr)
{
    // out is initialised before any return, so it never holds leftover contents.
    VariantInit(&out);
    if (!params || index >= params->cArgs)
        return DISP_E_PARAMNOTFOUND;
    // Invoke stores arguments in reverse order. With cArgs 2, index 0 reads rgvarg[1] and index 1
    // reads rgvarg[0].
    UINT pos = params->cArgs - 1 - index;
    // On a failed conversion, argErr receives the rgvarg position, which is how IDispatch reports
    // a bad argument.
    HRESULT hr = VariantChangeType(&out, &params->rgvarg[pos], 0, vt);
    if (FAILED(hr) && argErr)
        *argErr = pos;
    return hr;
}

// The limits for the numeric voice properties. Initialized and CurrentMode are not listed;
// PutProperty handles them separately.
struct RangeCheck {
    DISPID Id;
    int Min, Max;
};
const RangeCheck Ranges[] = {
    {DISPID_DirectSS_Speed, SpeedMin, SpeedMax},
    {DISPID_DirectSS_Pitch, PitchMin, PitchMax},
    {DISPID_DirectSS_VolumeLeft, VolumeMin, VolumeMax},
    {DISPID_DirectSS_VolumeRight, VolumeMin, VolumeMax},
};

} // namespace

// A count of 0 tells clients no type information is offered here, so they go through GetIDsOfNames
// and Invoke.
STDMETHODIMP DirectSSControl::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP DirectSSControl::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

// Only names[0], the member name, is looked up, ignoring case. Argument names always get
// DISPID_UNKNOWN. For {"speak", "text"} the ids are {101, DISPID_UNKNOWN} and the result is
// DISP_E_UNKNOWNNAME.
STDMETHODIMP DirectSSControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        AnsiString name = OleStrToString(names[i]);
        if (i == 0) {
            for (const Member& m : Members)
                if (strcasecmp(m.Name, name.c_str()) == 0)
                    ids[i] = m.Id;
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

STDMETHODIMP DirectSSControl::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excepInfo, UINT* argErr)
{
    // Clearing the thread's error object keeps an earlier failure from being attributed to this
    // call. Fail sets a new one when needed.
    SetErrorInfo(0, nullptr);
    if (result)
        VariantInit(result);
    bool known = false;
    for (const Member& m : Members)
        known = known || m.Id == member;
    if (!known)
        return DISP_E_MEMBERNOTFOUND;

    if (IsProperty(member)) {
        // A put takes the value from rgvarg[0] and requires exactly one argument.
        if (flags & DISPATCH_PROPERTYPUT) {
            if (!params || params->cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            return PutProperty(member, params->rgvarg[0], excepInfo);
        }
        // Method syntax also reads a property. Null params counts as no arguments, and any
        // argument makes the call fail.
        if (flags & DISPATCH_PROPERTYGET || flags & DISPATCH_METHOD) {
            if (params && params->cArgs != 0)
                return DISP_E_BADPARAMCOUNT;
            return GetProperty(member, result, excepInfo);
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    // Methods answer only DISPATCH_METHOD, so a property get on Speak fails with member not found.
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    return CallMethod(member, params, result, excepInfo, argErr);
}

HRESULT DirectSSControl::GetProperty(DISPID member, VARIANT* result, EXCEPINFO*)
{
    // Without a result variant the read succeeds and delivers nothing.
    if (!result)
        return S_OK;
    // VT_I4 is the default type; Initialized switches to VT_I2 to match its declared type.
    result->vt = VT_I4;
    switch (member) {
    case DISPID_DirectSS_Initialized:
        result->vt = VT_I2;
        result->iVal = Initialized;
        break;
    case DISPID_DirectSS_Pitch: result->lVal = Settings.Pitch; break;
    case DISPID_DirectSS_Speed: result->lVal = Settings.Speed; break;
    case DISPID_DirectSS_VolumeLeft: result->lVal = Settings.VolumeLeft; break;
    case DISPID_DirectSS_VolumeRight: result->lVal = Settings.VolumeRight; break;
    case DISPID_DirectSS_ModeCount: result->lVal = ModeCount(); break;
    case DISPID_DirectSS_CurrentMode: result->lVal = CurrentMode; break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

HRESULT DirectSSControl::PutProperty(DISPID member, const VARIANT& value, EXCEPINFO* excepInfo)
{
    const char* name = MemberName(member);
    // ModeCount is read-only. A put reports the failure through Fail.
    if (member == DISPID_DirectSS_ModeCount)
        return Fail(excepInfo, name, "die Eigenschaft kann nur gelesen werden", DISP_E_MEMBERNOTFOUND);
    VARIANT v;
    VariantInit(&v);
    // VariantChangeType accepts any variant convertible to the property's integer type; anything
    // else fails before a field changes.
    HRESULT hr = VariantChangeType(&v, &value, 0, member == DISPID_DirectSS_Initialized ? VT_I2 : VT_I4);
    if (FAILED(hr))
        return Fail(excepInfo, name, "der Wert ist keine Zahl dieses Typs", hr);
    // Initialized is stored with no range check.
    if (member == DISPID_DirectSS_Initialized) {
        Initialized = v.iVal;
        return S_OK;
    }
    int n = v.lVal;
    // With 3 modes, the values 0 to 3 are accepted and 0 selects the default mode. A value of 4
    // fails with the message naming the range 0 bis 3.
    if (member == DISPID_DirectSS_CurrentMode) {
        if (n < 0 || n > ModeCount())
            return Fail(excepInfo, name,
                        "der Modus " + std::to_string(n) + " liegt nicht im Bereich 0 bis " + std::to_string(ModeCount()),
                        E_INVALIDARG);
        SelectMode(n);
        return S_OK;
    }
    // A value outside its range is refused before any field is written, so the old setting stays.
    for (const RangeCheck& r : Ranges)
        if (r.Id == member && (n < r.Min || n > r.Max))
            return Fail(excepInfo, name,
                        "der Wert " + std::to_string(n) + " liegt nicht im Bereich " + std::to_string(r.Min) + " bis " +
                            std::to_string(r.Max),
                        E_INVALIDARG);
    switch (member) {
    case DISPID_DirectSS_Pitch: Settings.Pitch = n; break;
    case DISPID_DirectSS_Speed: Settings.Speed = n; break;
    case DISPID_DirectSS_VolumeLeft: Settings.VolumeLeft = n; break;
    case DISPID_DirectSS_VolumeRight: Settings.VolumeRight = n; break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

HRESULT DirectSSControl::CallMethod(DISPID member, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                                    UINT* argErr)
{
    const char* name = MemberName(member);
    VARIANT a, b;
    HRESULT hr;
    switch (member) {
    // The converted BSTR is released with VariantClear once Speak has returned.
    case DISPID_DirectSS_Speak:
        if (FAILED(hr = Arg(params, 0, VT_BSTR, a, argErr)))
            return hr;
        hr = Speak(BSTRToString(a.bstrVal));
        VariantClear(&a);
        return hr;
    case DISPID_DirectSS_ModeName:
    case DISPID_DirectSS_ModeID: {
        if (FAILED(hr = Arg(params, 0, VT_I4, a, argErr)))
            return hr;
        // 0 means the current mode. With ModeCount 2 and CurrentMode 1, mode 0 reads Modes[0].
        // When CurrentMode is 0 because no mode is installed, the call fails, and the message
        // quotes the argument as given.
        int mode = a.lVal == 0 ? CurrentMode : a.lVal;
        if (mode < 1 || mode > ModeCount())
            return Fail(excepInfo, name,
                        "der Modus " + std::to_string(a.lVal) + " liegt nicht im Bereich 1 bis " + std::to_string(ModeCount()),
                        E_INVALIDARG);
        const SpeechMode& m = Modes[mode - 1];
        // With no result variant the mode is still checked, but nothing is returned.
        if (result) {
            result->vt = VT_BSTR;
            result->bstrVal = StringToOleStr(member == DISPID_DirectSS_ModeName ? m.Name : m.Id);
        }
        return S_OK;
    }
    case DISPID_DirectSS_GeneralDlg:
    case DISPID_DirectSS_AboutDlg:
    case DISPID_DirectSS_LexiconDlg: {
        HWND owner = nullptr;
        std::string title;
        // Both arguments are optional. The owner arrives as a 64-bit integer and becomes a handle;
        // a missing title stays an empty string.
        if (params && params->cArgs > 0) {
            if (FAILED(hr = Arg(params, 0, VT_I8, a, argErr)))
                return hr;
            owner = reinterpret_cast<HWND>(static_cast<intptr_t>(a.llVal));
        }
        if (params && params->cArgs > 1) {
            if (FAILED(hr = Arg(params, 1, VT_BSTR, b, argErr)))
                return hr;
            title = BSTRToString(b.bstrVal);
            VariantClear(&b);
        }
        return ShowDialog(member, owner, title);
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// Any id other than GeneralDlg or AboutDlg opens the lexicon dialog. CallMethod passes only the
// three dialog ids.
HRESULT DirectSSControl::ShowDialog(DISPID member, HWND owner, const std::string& title)
{
    if (member == DISPID_DirectSS_GeneralDlg) {
        std::string modeName = CurrentMode > 0 ? Modes[CurrentMode - 1].Name : std::string();
        return ShowVoiceDialog(owner, title, modeName, Settings) ? S_OK : E_FAIL;
    }
    if (member == DISPID_DirectSS_AboutDlg)
        return ShowAboutDialog(owner, title, Modes) ? S_OK : E_FAIL;
    return ShowLexiconDialog(owner, title) ? S_OK : E_FAIL;
}

// A failure is reported two ways: through the thread's error object, for vtable callers, and
// through EXCEPINFO, for Invoke callers. With EXCEPINFO the call returns DISP_E_EXCEPTION with
// code in scode; without it, it returns code.
HRESULT DirectSSControl::Fail(EXCEPINFO* excepInfo, const char* member, const std::string& text, HRESULT code)
{
    std::string description = std::string(member) + ": " + text;
    ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        BSTR source = StringToOleStr("DirectSS");
        BSTR desc = StringToOleStr(description);
        create->SetGUID(IID_IDirectSS);
        create->SetSource(source);
        create->SetDescription(desc);
        SysFreeString(source);
        SysFreeString(desc);
        ComPtr<IErrorInfo> info;
        if (SUCCEEDED(create.As(info)))
            SetErrorInfo(0, info.Get());
    }
    if (!excepInfo)
        return code;
    // Zeroing the structure leaves the fields that are not set here, such as the help file and the
    // deferred fill routine, null.
    std::memset(excepInfo, 0, sizeof *excepInfo);
    excepInfo->bstrSource = StringToOleStr("DirectSS");
    excepInfo->bstrDescription = StringToOleStr(description);
    excepInfo->scode = code;
    return DISP_E_EXCEPTION;
}
