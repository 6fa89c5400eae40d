// Type-library values as bus values and back.
#include "com/BusValues.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "com/BusErrors.h"
#include "com/ExportedObjects.h"
#include "com/RemoteObjects.h"
#include "com/VariantHolder.h"

namespace {

// The text of this thread's last conversion failure; each Fault overwrites it and a success leaves
// it as it was.
thread_local QString fault;

// Records text both here and as the thread's error object, and returns hr so a caller can return
// Fault(...) directly.
HRESULT Fault(HRESULT hr, const QString& text)
{
    fault = text;
    SetErrorObject(QStringLiteral("D-Bus"), text);
    return hr;
}

HRESULT TextToBus(BSTR b, QVariant& out)
{
    // A null BSTR has length 0 and travels as the empty text.
    UINT n = SysStringLen(b);
    if (n > UINT(kMaxBusText))
        return Fault(
            E_INVALIDARG,
            QStringLiteral("text of %1 characters exceeds the bus's bound of %2").arg(n).arg(kMaxBusText));
    QString text = QString::fromUtf16(b ? b : u"", int(n));
    // The checks run in order, length bound, embedded zero, broken surrogate, each with its own
    // fault text.
    if (text.contains(QChar(0)))
        return Fault(E_INVALIDARG, QStringLiteral("a text with a null character cannot travel on the bus"));
    if (!text.isValidUtf16())
        return Fault(E_INVALIDARG,
                     QStringLiteral("a text with a broken surrogate pair cannot travel on the bus"));
    out = text;
    return S_OK;
}

HRESULT TextFromBus(const QString& text, VARIANT& out)
{
    // A text over the bound leaves out as it came, VT_EMPTY when FromBus calls.
    if (text.size() > kMaxBusText)
        return Fault(E_INVALIDARG, QStringLiteral("text of %1 characters exceeds the bound of %2")
                                       .arg(text.size())
                                       .arg(kMaxBusText));
    out.vt = VT_BSTR;
    out.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
    return S_OK;
}

HRESULT ObjectToBus(IUnknown* object, const QString& peer, QVariant& out)
{
    // The object travels as whatever ExportObject gives for it and the peer.
    out = QVariant::fromValue(ExportObject(object, peer));
    return S_OK;
}

HRESULT ObjectFromBus(const QVariant& in, VARTYPE vt, const QString& peer, BusSender sender, VARIANT& out)
{
    QString path = in.value<QDBusObjectPath>().path();
    out.vt = vt;
    out.punkVal = nullptr;
    // The path / stands for a null object: out is vt with a null pointer and the result S_OK.
    if (path == QLatin1String("/"))
        return S_OK;
    // IDispatch is asked for only when vt is VT_DISPATCH; the last argument is true only for a
    // value the caller sent.
    HRESULT hr = ImportObject(peer, path, vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                              reinterpret_cast<void**>(&out.punkVal), sender == BusSender::Caller);
    if (hr == E_NOINTERFACE && vt == VT_DISPATCH) // an object without IDispatch still travels
        return Fault(hr, QStringLiteral("the object %1 answers no IDispatch").arg(path));
    // For VT_UNKNOWN, E_NOINTERFACE passes back without a fault text; any other failure gets one.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        return Fault(hr, QStringLiteral("the object %1 of %2 cannot be reached").arg(path, peer));
    return hr;
}

// A VARIANT by value: the value's own type picks the signature.
HRESULT VariantToBus(const VARIANT& v, const QString& peer, QVariant& out)
{
    // A by-reference VARIANT is first copied to its plain value, which plain holds for the rest of
    // the call.
    VariantHolder plain;
    const VARIANT* src = &v;
    if (v.vt & VT_BYREF) {
        HRESULT hr = VariantCopyInd(&plain, &v);
        if (FAILED(hr))
            return hr;
        src = &plain.Get();
    }
    QVariant inner;
    HRESULT hr = S_OK;
    switch (src->vt) {
    // VT_EMPTY travels as an empty array of variants, which VariantFromBus turns back into
    // VT_EMPTY.
    case VT_EMPTY: inner = QVariantList(); break;
    case VT_I2: inner = QVariant::fromValue(short(src->iVal)); break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR: inner = int(src->lVal); break;
    case VT_UI1: inner = QVariant::fromValue(uchar(src->bVal)); break;
    // Some types come back as others: VT_I1 returns as VT_I2, VT_INT and VT_ERROR as VT_I4,
    // VT_UINT as VT_UI4 and VT_R4 as VT_R8.
    case VT_I1: inner = QVariant::fromValue(short(src->cVal)); break;
    case VT_UI2: inner = QVariant::fromValue(ushort(src->uiVal)); break;
    case VT_UI4:
    case VT_UINT: inner = uint(src->ulVal); break;
    case VT_I8: inner = qlonglong(src->llVal); break;
    // The 64 bits are read through llVal and taken as unsigned.
    case VT_UI8: inner = qulonglong(src->llVal); break;
    case VT_BOOL: inner = src->boolVal != VARIANT_FALSE; break;
    case VT_R8: inner = src->dblVal; break;
    case VT_R4: inner = double(src->fltVal); break;
    case VT_BSTR: hr = TextToBus(src->bstrVal, inner); break;
    case VT_DISPATCH:
    case VT_UNKNOWN: hr = ObjectToBus(src->punkVal, peer, inner); break;
    default:
        return Fault(DISP_E_BADVARTYPE,
                     QStringLiteral("a VARIANT of type %1 cannot travel on the bus").arg(src->vt));
    }
    if (FAILED(hr))
        return hr;
    // Wrapping in QDBusVariant gives the value the bus signature v with its own type inside.
    out = QVariant::fromValue(QDBusVariant(inner));
    return S_OK;
}

HRESULT VariantFromBus(const QVariant& in, const QString& peer, BusSender sender, VARIANT& out)
{
    // in must be a bus variant; its inner type alone picks the VARIANT type.
    if (in.metaType() != QMetaType::fromType<QDBusVariant>())
        return Fault(DISP_E_TYPEMISMATCH, QStringLiteral("expected a variant"));
    QVariant v = in.value<QDBusVariant>().variant();
    switch (v.metaType().id()) {
    // Each basic type maps to the VARIANT type of its width and sign, with no conversion between
    // them.
    case QMetaType::Short: out.vt = VT_I2, out.iVal = v.value<short>(); return S_OK;
    case QMetaType::UShort: out.vt = VT_UI2, out.uiVal = v.value<ushort>(); return S_OK;
    case QMetaType::UChar: out.vt = VT_UI1, out.bVal = v.value<uchar>(); return S_OK;
    case QMetaType::Int: out.vt = VT_I4, out.lVal = v.toInt(); return S_OK;
    case QMetaType::UInt: out.vt = VT_UI4, out.ulVal = v.toUInt(); return S_OK;
    case QMetaType::LongLong: out.vt = VT_I8, out.llVal = v.toLongLong(); return S_OK;
    case QMetaType::ULongLong: out.vt = VT_UI8, out.llVal = LONGLONG(v.toULongLong()); return S_OK;
    case QMetaType::Bool:
        out.vt = VT_BOOL, out.boolVal = v.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case QMetaType::Double: out.vt = VT_R8, out.dblVal = v.toDouble(); return S_OK;
    case QMetaType::QString: return TextFromBus(v.toString(), out);
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        HRESULT hr = ObjectFromBus(v, VT_DISPATCH, peer, sender, out);
        // An object without IDispatch travels as VT_UNKNOWN; a peer that did not answer is not asked again.
        return hr == E_NOINTERFACE ? ObjectFromBus(v, VT_UNKNOWN, peer, sender, out) : hr;
    }
    // Of container values only an empty array of variants maps, to VT_EMPTY; a non-empty one or
    // any other signature falls through to the mismatch.
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentSignature() == QLatin1String("av")) {
            QVariantList list;
            arg >> list;
            if (list.isEmpty()) {
                out.vt = VT_EMPTY;
                return S_OK;
            }
        }
    }
    return Fault(DISP_E_TYPEMISMATCH, QStringLiteral("a variant of this type has no VARIANT form"));
}

bool Is(const QVariant& v, QMetaType::Type t) { return v.metaType().id() == t; }

} // namespace

// Stays set after later successes, so it describes the last failure only when read right after it.
QString BusValueFault() { return fault; }

QString BusSignature(VARTYPE vt)
{
    // VT_R4 shares d with VT_R8, and every type not listed here, VT_UI2 and VT_UI4 among them,
    // gets i.
    switch (vt) {
    case VT_BSTR: return QStringLiteral("s");
    case VT_I2: return QStringLiteral("n");
    case VT_UI1: return QStringLiteral("y");
    case VT_UINT: return QStringLiteral("u");
    case VT_I8: return QStringLiteral("x");
    case VT_BOOL: return QStringLiteral("b");
    case VT_R8:
    case VT_R4: return QStringLiteral("d");
    case VT_DISPATCH:
    case VT_UNKNOWN: return QStringLiteral("o");
    case VT_VARIANT: return QStringLiteral("v");
    default: return QStringLiteral("i"); // VT_I4, VT_INT, VT_ERROR
    }
}

// The value is read from the member that vt names, whatever v.vt says; only VT_VARIANT looks at
// v.vt, through VariantToBus.
HRESULT ToBus(const VARIANT& v, VARTYPE vt, const QString& peer, QVariant& out)
{
    switch (vt) {
    case VT_BSTR: return TextToBus(v.bstrVal, out);
    case VT_I2: out = QVariant::fromValue(short(v.iVal)); return S_OK;
    case VT_UI1: out = QVariant::fromValue(uchar(v.bVal)); return S_OK;
    case VT_UINT: out = uint(v.uintVal); return S_OK;
    case VT_I8: out = qlonglong(v.llVal); return S_OK;
    case VT_BOOL: out = v.boolVal != VARIANT_FALSE; return S_OK;
    case VT_R8: out = v.dblVal; return S_OK;
    case VT_R4: out = double(v.fltVal); return S_OK;
    case VT_DISPATCH:
    case VT_UNKNOWN: return ObjectToBus(v.punkVal, peer, out);
    case VT_VARIANT: return VariantToBus(v, peer, out);
    // Every other vt sends lVal as an int32.
    default: out = int(v.lVal); return S_OK;
    }
}

HRESULT FromBus(const QVariant& in, VARTYPE vt, const QString& peer, BusSender sender, VARIANT& out)
{
    // out starts as VT_EMPTY, so a type mismatch leaves it that way.
    VariantInit(&out);
    // The text names the expected signature: VT_BOOL gives expected an argument of type b.
    auto mismatch = [&] {
        return Fault(DISP_E_TYPEMISMATCH,
                     QStringLiteral("expected an argument of type %1").arg(BusSignature(vt)));
    };
    switch (vt) {
    // Types must match exactly: an int32 sent for VT_I2 or a double for VT_I8 is a mismatch, never
    // converted.
    case VT_BSTR: return Is(in, QMetaType::QString) ? TextFromBus(in.toString(), out) : mismatch();
    case VT_I2:
        return Is(in, QMetaType::Short) ? (out.vt = vt, out.iVal = in.value<short>(), S_OK) : mismatch();
    case VT_UI1:
        return Is(in, QMetaType::UChar) ? (out.vt = vt, out.bVal = in.value<uchar>(), S_OK) : mismatch();
    case VT_UINT:
        return Is(in, QMetaType::UInt) ? (out.vt = vt, out.uintVal = in.toUInt(), S_OK) : mismatch();
    case VT_I8:
        return Is(in, QMetaType::LongLong) ? (out.vt = vt, out.llVal = in.toLongLong(), S_OK) : mismatch();
    case VT_BOOL:
        return Is(in, QMetaType::Bool)
                   ? (out.vt = vt, out.boolVal = in.toBool() ? VARIANT_TRUE : VARIANT_FALSE, S_OK)
                   : mismatch();
    case VT_R8:
        return Is(in, QMetaType::Double) ? (out.vt = vt, out.dblVal = in.toDouble(), S_OK) : mismatch();
    case VT_R4:
        // VT_R4 arrives as a double and is narrowed to float.
        return Is(in, QMetaType::Double) ? (out.vt = vt, out.fltVal = float(in.toDouble()), S_OK)
                                         : mismatch();
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return in.metaType() == QMetaType::fromType<QDBusObjectPath>()
                   ? ObjectFromBus(in, vt, peer, sender, out)
                   : mismatch();
    case VT_VARIANT: return VariantFromBus(in, peer, sender, out);
    // Every other vt expects an int32, keeps vt as given and stores the value in lVal.
    default: return Is(in, QMetaType::Int) ? (out.vt = vt, out.lVal = in.toInt(), S_OK) : mismatch();
    }
}
