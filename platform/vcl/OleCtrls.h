#pragma once
// TOleControl: the base of the generated wrappers of ActiveX controls. It creates the control by
// its class id, reaches its properties and methods by dispatch id, and turns the events the control
// raises on its event interface into calls of InvokeEvent (on the thread that created it).
#include "com/ComPtr.h"
#include "com/ConnectionPoints.h"
#include "com/Unknown.h"
#include "com/VariantHolder.h"
#include "vcl/Classes.h"

#include <QObject>

#include <string>
#include <vector>

using WideString = std::u16string;

class TOleControlEventSink;

class TOleControl : public QObject, public TComponent {
public:
    // Creates the control; raises EOleSysError naming the class (`className`) when it cannot be
    // created, e.g. when it is not installed ("Klasse nicht registriert"). With a non-null
    // eventIid, connects an event sink for that interface when the control offers it.
    TOleControl(TComponent* AOwner, REFCLSID clsid, const AnsiString& className, const IID* eventIid);
    ~TOleControl() override;

    IDispatch* DefaultDispatch() const { return dispatch_.Get(); }

    // Property access by dispatch id; a failure raises EOleSysError/EOleException naming the
    // property (by MemberName) and the control's own description of the fault.
    int GetIntegerProp(DISPID id);
    void SetIntegerProp(DISPID id, int value);
    SHORT GetSmallintProp(DISPID id);
    void SetSmallintProp(DISPID id, SHORT value);
    WideString GetWideStringProp(DISPID id);

    // Calls a method; args in call order (the first argument first; the caller keeps and clears
    // them). The result is the method's return value. Raises like the property access.
    VariantHolder InvokeMethod(DISPID id, const std::vector<VARIANT>& args);
    // The same, but a failure is dropped (for methods that report nothing).
    void InvokeMethodNoRaise(DISPID id, const std::vector<VARIANT>& args);

    const AnsiString& ClassName() const { return className_; }

protected:
    // An event of the control arrived: its dispatch id and arguments (last argument first, as
    // Invoke passes them). Runs inside the creating thread's event processing.
    virtual void InvokeEvent(DISPID id, DISPPARAMS* params);
    // The member's name for error messages: by default the name the control's type information
    // gives, else the dispatch id as a number.
    virtual AnsiString MemberName(DISPID id) const;

private:
    friend class TOleControlEventSink;
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result, AnsiString& error);
    // Reads a property converted to `type`; writes one.
    VariantHolder GetPropAs(DISPID id, VARTYPE type);
    void SetProp(DISPID id, const VARIANT& value);
    [[noreturn]] void RaiseCallError(DISPID id, const char* action, HRESULT hr,
                                     const AnsiString& description);

    AnsiString className_;
    ComPtr<IDispatch> dispatch_;
    ComPtr<IConnectionPoint> eventPoint_;
    TOleControlEventSink* sink_ = nullptr;
    DWORD cookie_ = 0;
};
