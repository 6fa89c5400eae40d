/*
 * Wraps an ActiveX control created by class id behind a dispatch pointer. When asked, the
 * constructor advises a private IDispatch sink on the control's connection point; the sink
 * forwards each event to InvokeEvent until the destructor cuts it off. The typed getters, setters
 * and InvokeMethod all go through Call, which builds DISPPARAMS and turns the control's exception
 * info into error text. RaiseCallError then raises an exception naming the class and the member.
 */
#include "vcl/OleCtrls.h"

#include "com/BstrHolder.h"
#include "com/ComApi.h"
#include "com/ComObject.h"
#include "com/ConnectionPoints.h"
#include "com/ErrorInfo.h"
#include "com/OleError.h"
#include "com/TypeLib.h"

#include <cstring>

// The sink the control raises its events on; it forwards them to its TOleControl until that goes.
class TOleControlEventSink final : public TComObject<IDispatch> {
public:
    TOleControlEventSink(TOleControl* owner, REFIID eventIid) : Owner(owner), eventIid_(eventIid) {}

    // Reports no type information and knows no names, so the control must call it by dispatch id.
    STDMETHOD(GetTypeInfoCount)(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHOD(Invoke)
    (DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // The result is emptied and S_OK returned whatever the owner does, so the control never
        // sees an event fail.
        if (result)
            VariantInit(result);
        if (Owner)
            Owner->InvokeEvent(member, params);
        return S_OK;
    }

    // Cleared by the owner's destructor; events arriving after that are swallowed.
    TOleControl* Owner;

private:
    ~TOleControlEventSink() override = default;
    void* FindInterface(REFIID riid) override
    {
        // Answers the control's event interface id with itself as IDispatch, so a query for that
        // interface succeeds.
        return riid == eventIid_ ? static_cast<IDispatch*>(this) : TComObject::FindInterface(riid);
    }
    IID eventIid_;
};

TOleControl::TOleControl(TComponent* AOwner, REFCLSID clsid, const AnsiString& className, const IID* eventIid)
    : TComponent(AOwner), className_(className)
{
    SetErrorInfo(0, nullptr); // only what this creation says of its failure counts
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, dispatch_.PutVoid());
    if (FAILED(hr))
        throw EOleSysError("Das Steuerelement " + className + " " + GUIDToString(clsid) +
                               " kann nicht erzeugt werden: " + ComErrorMessage(hr),
                           hr);
    if (!eventIid)
        return;
    ComPtr<IConnectionPointContainer> container;
    // A control without a connection point for that interface simply raises no events;
    // construction still succeeds.
    if (FAILED(dispatch_.As(container)) || FAILED(container->FindConnectionPoint(*eventIid, &eventPoint_)))
        return;
    sink_ = new TOleControlEventSink(this, *eventIid);
    // On a failed Advise the sink stays in sink_ and is released by the destructor, while the
    // reset eventPoint_ skips Unadvise.
    if (FAILED(eventPoint_->Advise(static_cast<IDispatch*>(sink_), &cookie_))) {
        eventPoint_ = nullptr;
        cookie_ = 0;
    }
}

TOleControl::~TOleControl()
{
    // Owner is cut before Unadvise and Release, so an event raised during teardown no longer
    // reaches this object.
    if (sink_) {
        sink_->Owner = nullptr;
        if (eventPoint_)
            eventPoint_->Unadvise(cookie_);
        sink_->Release();
    }
    eventPoint_ = nullptr;
    dispatch_ = nullptr;
}

void TOleControl::InvokeEvent(DISPID, DISPPARAMS*) {}

AnsiString TOleControl::MemberName(DISPID id) const
{
    // The control's type information names its members.
    UINT count = 0;
    ComPtr<ITypeInfo> info;
    BstrHolder name;
    UINT found = 0;
    if (dispatch_ && SUCCEEDED(dispatch_->GetTypeInfoCount(&count)) && count > 0 &&
        SUCCEEDED(dispatch_->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)) && info &&
        SUCCEEDED(info->GetNames(id, &name, 1, &found)) && found == 1)
        return name.ToString();
    return "DISPID " + std::to_string(id);
}

HRESULT TOleControl::Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                          AnsiString& error)
{
    // Invoke takes the arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put needs the single named argument DISPID_PROPERTYPUT; params points at this
    // local, so it must live until Invoke returns.
    DISPID named = DISPID_PROPERTYPUT;
    // E.g. args {a, b, c} become rgvarg {c, b, a}; an empty list passes a null array with count 0.
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                      static_cast<UINT>(reversed.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    EXCEPINFO info;
    std::memset(&info, 0, sizeof info);
    UINT argErr = 0;
    HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &argErr);
    // Some controls defer filling EXCEPINFO; the callback must run before its strings are read.
    if (hr == DISP_E_EXCEPTION && info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    // Attaching takes over the three BSTRs so they are freed on every path, the unused help file
    // included.
    BstrHolder source = BstrHolder::Attach(info.bstrSource),
               description = BstrHolder::Attach(info.bstrDescription),
               helpFile = BstrHolder::Attach(info.bstrHelpFile);
    if (hr == DISP_E_EXCEPTION) {
        error = description.ToString();
        // A nonzero scode from the control replaces DISP_E_EXCEPTION, so the exception carries the
        // control's own code.
        if (info.scode)
            hr = info.scode;
    }
    return hr;
}

void TOleControl::RaiseCallError(DISPID id, const char* action, HRESULT hr, const AnsiString& description)
{
    // E.g. class "TFoo", member "Width", action "setzen" give "TFoo.Width setzen: " followed by
    // the control's description, or else the system text for hr.
    AnsiString what = className_ + "." + MemberName(id) + " " + action + ": ";
    if (!description.empty())
        throw EOleException(what + description, hr, className_);
    throw EOleSysError(what + SysErrorMessage(hr), hr);
}

VariantHolder TOleControl::GetPropAs(DISPID id, VARTYPE type)
{
    VariantHolder r, v;
    AnsiString error;
    HRESULT hr = Call(id, DISPATCH_PROPERTYGET, {}, &r, error);
    // A read that succeeds but cannot be converted to `type` also raises, with the conversion's
    // HRESULT and no description.
    if (SUCCEEDED(hr))
        hr = VariantChangeType(&v, &r.Get(), 0, type);
    if (FAILED(hr))
        RaiseCallError(id, "lesen", hr, error);
    return v;
}

void TOleControl::SetProp(DISPID id, const VARIANT& value)
{
    AnsiString error;
    HRESULT hr = Call(id, DISPATCH_PROPERTYPUT, {value}, nullptr, error);
    if (FAILED(hr))
        RaiseCallError(id, "setzen", hr, error);
}

int TOleControl::GetIntegerProp(DISPID id) { return GetPropAs(id, VT_I4)->lVal; }

void TOleControl::SetIntegerProp(DISPID id, int value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    SetProp(id, v);
}

SHORT TOleControl::GetSmallintProp(DISPID id) { return GetPropAs(id, VT_I2)->iVal; }

void TOleControl::SetSmallintProp(DISPID id, SHORT value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    SetProp(id, v);
}

WideString TOleControl::GetWideStringProp(DISPID id)
{
    VariantHolder v = GetPropAs(id, VT_BSTR);
    // A null BSTR gives an empty string; the length comes from SysStringLen, so embedded null
    // characters are kept.
    return v->bstrVal ? WideString(v->bstrVal, SysStringLen(v->bstrVal)) : WideString();
}

VariantHolder TOleControl::InvokeMethod(DISPID id, const std::vector<VARIANT>& args)
{
    VariantHolder r;
    AnsiString error;
    HRESULT hr = Call(id, DISPATCH_METHOD, args, &r, error);
    if (FAILED(hr))
        RaiseCallError(id, "aufrufen", hr, error);
    return r;
}

void TOleControl::InvokeMethodNoRaise(DISPID id, const std::vector<VARIANT>& args)
{
    VariantHolder r;
    AnsiString error;
    Call(id, DISPATCH_METHOD, args, &r, error);
}
