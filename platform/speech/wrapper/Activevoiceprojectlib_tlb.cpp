/*
 * Implements the DirectSS wrapper's methods by invoking the control's dispatch ids with VARIANT
 * arguments built here, and turns the control's AudioStop event into a call of OnAudioStop. Text
 * goes out as a borrowed BSTR, and results come back as BSTRs or as values converted to integers.
 */
#include "Activevoiceprojectlib_tlb.h"

#include "com/BstrHolder.h"

namespace {

VARIANT IntArg(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Borrows the BSTR: the caller keeps and frees it.
VARIANT BStrArg(BSTR text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text;
    return v;
}

int IntOf(const VARIANTARG& v)
{
    // Any argument type is converted to a 32-bit integer, and an argument that cannot be converted
    // yields 0.
    VariantHolder n;
    return SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4)) ? n->lVal : 0;
}

} // namespace

TDirectSS::TDirectSS(TComponent* Owner) : TOleControl(Owner, CLSID_DirectSS, "DirectSS", &DIID_DirectSSEvents)
{
}

void TDirectSS::Speak(BSTR text) { InvokeMethodNoRaise(DISPID_DirectSS_Speak, {BStrArg(text)}); }

void TDirectSS::Speak(const WideString& text)
{
    BstrHolder b(text);
    Speak(b.Get());
}

WideString TDirectSS::ModeText(DISPID id, int i)
{
    VariantHolder r = InvokeMethod(id, {IntArg(i)});
    // A result that is not a BSTR, or is a null BSTR, gives an empty string; taking the length
    // from SysStringLen keeps embedded null characters.
    return r->vt == VT_BSTR && r->bstrVal ? WideString(r->bstrVal, SysStringLen(r->bstrVal)) : WideString();
}

WideString TDirectSS::ModeName(int i) { return ModeText(DISPID_DirectSS_ModeName, i); }

WideString TDirectSS::ModeID(int i) { return ModeText(DISPID_DirectSS_ModeID, i); }

void TDirectSS::Dialog(DISPID id, HWND owner, BSTR title)
{
    VARIANT window;
    VariantInit(&window);
    // The owner window travels as a 64-bit integer so that a full pointer-sized handle fits.
    window.vt = VT_I8;
    window.llVal = static_cast<LONGLONG>(reinterpret_cast<intptr_t>(owner));
    InvokeMethodNoRaise(id, {window, BStrArg(title)});
}

void TDirectSS::GeneralDlg(HWND owner, BSTR title) { Dialog(DISPID_DirectSS_GeneralDlg, owner, title); }

void TDirectSS::AboutDlg(HWND owner, BSTR title) { Dialog(DISPID_DirectSS_AboutDlg, owner, title); }

void TDirectSS::LexiconDlg(HWND owner, BSTR title) { Dialog(DISPID_DirectSS_LexiconDlg, owner, title); }

void TDirectSS::InvokeEvent(DISPID id, DISPPARAMS* params)
{
    if (id != DISPID_DirectSSEvents_AudioStop || !OnAudioStop)
        return;
    int x = 0, y = 0;
    if (params && params->cArgs >= 2) {
        // Dispatch arguments are stored in reverse order, so the last rgvarg entry is the first
        // argument x; with fewer than two arguments both stay 0.
        x = IntOf(params->rgvarg[params->cArgs - 1]);
        y = IntOf(params->rgvarg[params->cArgs - 2]);
    }
    // The handler may delete this control; it runs last.
    TAudioStopEvent handler = OnAudioStop;
    // Calling the local copy rather than the member keeps the callable alive even if the handler
    // destroys the control.
    handler(this, x, y);
}
