// Calls from the bus on exported objects: the described interfaces' members as methods and
// properties, the generic object interface, and the class object's interface.
#include "com/ExportCalls.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <algorithm>

#include "com/BusErrors.h"
#include "com/BusValues.h"
#include "com/ComApi.h"
#include "com/ComBus.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/TypeLibObjects.h"
#include "com/VariantHolder.h"

namespace {

// Calls on this interface name go to AnswerProperties instead of being looked up among the
// described interfaces' members.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QDBusMessage Refuse(const QDBusMessage& call, QDBusError::ErrorType type, const QString& text)
{
    return call.createErrorReply(type, text);
}

// An argument that could not be taken: malformed, or an object of the caller that did not answer.
QDBusMessage ArgumentFault(const QDBusMessage& call, HRESULT hr)
{
    // A failure of the bus itself, such as a caller's object that did not answer, is reported as a
    // COM error with source "D-Bus"; any other failed conversion becomes a plain InvalidArgs
    // error.
    if (IsBusFailure(hr))
        return ComErrorReply(call, hr, QStringLiteral("D-Bus"), BusValueFault());
    return Refuse(call, QDBusError::InvalidArgs, BusValueFault());
}

// The failure of a call that did not go through Invoke: the thread's error object describes it.
QDBusMessage FailureReply(const QDBusMessage& call, HRESULT hr)
{
    // Without a thread error object, source and description stay empty; GetErrorInfo also clears
    // the object, so it cannot leak into a later reply.
    QString source, description;
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) == S_OK && info) {
        BSTR s = nullptr, d = nullptr;
        info->GetSource(&s);
        info->GetDescription(&d);
        // SysStringLen gives 0 for a null BSTR, so a missing source or description becomes an
        // empty string.
        source = QString::fromUtf16(s ? s : u"", int(SysStringLen(s)));
        description = QString::fromUtf16(d ? d : u"", int(SysStringLen(d)));
        SysFreeString(s);
        SysFreeString(d);
    }
    return ComErrorReply(call, hr, source, description);
}

// Concatenates the bus signatures of the parameters whose direction matches inputs; AnswerCall
// compares the inputs' signature with the call's before calling.
QString Signature(const TlFunc& f, bool inputs)
{
    QString sig;
    for (const TlParam& p : f.params)
        if (IsInput(p) == inputs)
            sig += BusSignature(p.vt);
    return sig;
}

// Maps a type-library member kind to the one IDispatch flag it is invoked with; any kind that is
// not a property accessor is called as a method.
WORD InvokeFlags(INVOKEKIND kind)
{
    switch (kind) {
    case INVOKE_PROPERTYGET: return DISPATCH_PROPERTYGET;
    case INVOKE_PROPERTYPUT: return DISPATCH_PROPERTYPUT;
    case INVOKE_PROPERTYPUTREF: return DISPATCH_PROPERTYPUTREF;
    default: return DISPATCH_METHOD;
    }
}

// Calls f on the object's interface with the bus arguments `in` (the member's inputs in order);
// the reply carries the outputs in order.
QDBusMessage CallMember(const QDBusMessage& call, const ExportedView& object, const ComInterface& iface,
                        const TlFunc& f, const QList<QVariant>& in)
{
    // The caller's bus name is used when converting object arguments and results, so that objects
    // go to and come from that caller.
    const QString peer = call.service();
    ComPtr<IUnknown> target;
    if (FAILED(object.identity->QueryInterface(iface.iid, target.PutVoid())))
        return ComErrorReply(call, E_NOINTERFACE, QString(), QString());
    size_t count = f.params.size();
    // A trailing FRETVAL parameter is not passed in DISPPARAMS; its value comes back as the invoke
    // result. For example, 3 parameters ending in a retval give formal 2, two entries in args, and
    // that third output read from result.
    bool hasRetval = count > 0 && (f.params.back().flags & PARAMFLAG_FRETVAL);
    size_t formal = count - (hasRetval ? 1 : 0);
    // values holds every converted argument for the whole call, with one entry per parameter
    // including the retval; args only borrows from it, so values must outlive TypeInvoke.
    std::vector<VariantHolder> values(count);
    std::vector<VARIANT> args(formal);
    int next = 0;
    for (size_t i = 0; i < formal; ++i) {
        const TlParam& p = f.params[i];
        // DISPPARAMS lists arguments in reverse order: with formal 2, parameter 0 goes to args[1]
        // and parameter 1 to args[0].
        VARIANT& arg = args[formal - 1 - i]; // last first
        VARIANT* value = &values[i];
        if (IsInput(p)) {
            // next counts inputs only, so in must hold exactly the member's inputs in order.
            HRESULT hr = FromBus(in[next++], p.vt, peer, BusSender::Caller, *value);
            if (FAILED(hr))
                return ArgumentFault(call, hr);
        } else {
            // An output slot starts empty but typed with its declared type so the callee can write
            // into it; a VARIANT output starts as VT_EMPTY.
            value->vt = p.vt == VT_VARIANT ? VARTYPE(VT_EMPTY) : p.vt;
        }
        // Pointer parameters are passed by reference into values[i]: a VARIANT pointer points at
        // the whole holder, any other points at its value union, where llVal shares storage with
        // the other members.
        if (p.pointer && p.vt == VT_VARIANT) {
            arg.vt = VT_BYREF | VT_VARIANT;
            arg.pvarVal = value;
        } else if (p.pointer) {
            arg.vt = VT_BYREF | p.vt;
            arg.byref = &value->llVal;
        } else {
            arg = *value; // borrowed: values[i] keeps it
        }
    }
    // Arguments are positional only; no named arguments are passed.
    DISPPARAMS params{args.data(), nullptr, UINT(formal), 0};
    VariantHolder result;
    EXCEPINFO info{};
    UINT argErr = 0;
    HRESULT hr = TypeInvoke(*iface.lib, iface.index, target.Get(), f.id, InvokeFlags(f.kind), &params,
                            &result, &info, &argErr);
    // The reply is built from the exception details the callee filled in.
    if (FAILED(hr))
        return InvokeErrorReply(call, hr, info);
    QDBusMessage reply = call.createReply();
    for (size_t i = 0; i < count; ++i) {
        const TlParam& p = f.params[i];
        if (IsInput(p))
            continue;
        // Only the retval parameter has index formal, and its value came back in result; every
        // other output was written through its by-reference slot in values.
        const VARIANT& v = (i == formal) ? result.Get() : values[i].Get();
        QVariant out;
        // One output that cannot be converted fails the whole reply, and outputs already added are
        // dropped.
        if (FAILED(ToBus(v, p.vt, peer, out)))
            return ComErrorReply(call, E_INVALIDARG, QStringLiteral("D-Bus"), BusValueFault());
        reply << out;
    }
    return reply;
}

// For a read only a property-get matches. For a write a property-put is returned at once; a
// put-ref is remembered and returned only when no put with that name exists.
const TlFunc* FindProperty(const ComInterface& iface, const QString& name, bool get)
{
    const TlFunc* found = nullptr;
    for (const TlFunc* f : iface.funcs) {
        BusMember m = BusMemberOf(*f);
        if (!m.property || m.name != name)
            continue;
        if (get && f->kind == INVOKE_PROPERTYGET)
            return f;
        if (!get && f->kind == INVOKE_PROPERTYPUT)
            return f;
        if (!get && f->kind == INVOKE_PROPERTYPUTREF)
            found = f;
    }
    return found;
}

const ComInterface* FindInterface(const ExportedView& object, const QString& name)
{
    for (const ComInterfacePtr& c : object.interfaces)
        if (c->busName == name)
            return c.get();
    return nullptr;
}

// GetAll leaves out properties whose getter fails or returns nothing instead of failing the call;
// an unknown interface gives an empty map.
QDBusMessage AnswerProperties(const QDBusMessage& call, const ExportedView& object)
{
    const QList<QVariant> a = call.arguments();
    const QString member = call.member(), sig = call.signature();
    if (member == QLatin1String("GetAll") && sig == QLatin1String("s")) {
        QVariantMap all;
        if (const ComInterface* iface = FindInterface(object, a[0].toString()))
            for (const TlFunc* f : iface->funcs) {
                BusMember m = BusMemberOf(*f);
                if (!m.property || f->kind != INVOKE_PROPERTYGET)
                    continue;
                QDBusMessage r = CallMember(call, object, *iface, *f, {});
                if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
                    all.insert(m.name, r.arguments().constFirst());
            }
        return call.createReply(QVariant::fromValue(all));
    }
    bool get = member == QLatin1String("Get") && sig == QLatin1String("ss");
    bool set = member == QLatin1String("Set") && sig == QLatin1String("ssv");
    if (!get && !set)
        return Refuse(call, QDBusError::UnknownMethod,
                      QStringLiteral("no method %1(%2) on %3").arg(member, sig, kProperties));
    const ComInterface* iface = FindInterface(object, a[0].toString());
    if (!iface)
        return Refuse(call, QDBusError::UnknownInterface, QStringLiteral("no interface ") + a[0].toString());
    const TlFunc* f = FindProperty(*iface, a[1].toString(), get);
    if (!f)
        return Refuse(
            call, QDBusError::UnknownProperty,
            QStringLiteral("no %1 property %2")
                .arg(get ? QStringLiteral("readable") : QStringLiteral("writable"), a[1].toString()));
    if (get) {
        QDBusMessage r = CallMember(call, object, *iface, *f, {});
        if (r.type() != QDBusMessage::ReplyMessage)
            return r;
        // The value read is returned wrapped in a variant, matching the "v" output of
        // Properties.Get.
        return call.createReply(QVariant::fromValue(QDBusVariant(r.arguments().value(0))));
    }
    // The written value is unwrapped from its variant, unless the property's own type maps to "v",
    // in which case the wrapped argument is passed as it came.
    QVariant value = a[2].value<QDBusVariant>().variant();
    if (BusSignature(f->params[0].vt) == QLatin1String("v"))
        value = a[2];
    QDBusMessage r = CallMember(call, object, *iface, *f, {value});
    // A successful Set replies with no arguments, whatever the put member returned.
    return r.type() == QDBusMessage::ReplyMessage ? call.createReply() : r;
}

// A parameter accepts an object argument when it is a VARIANT, by value or by reference, or an
// interface pointer passed by value.
bool TakesObject(const TlParam& p)
{
    return p.vt == VT_VARIANT || (!p.pointer && (p.vt == VT_DISPATCH || p.vt == VT_UNKNOWN));
}

// Objects among the arguments of an Invoke become proxies, and making one asks the caller. When
// the described member the call names takes no object where one is given, the call is refused
// before that: the reason, or "" when no described member says so.
QString ObjectsNotTaken(const ExportedView& object, DISPID id, WORD flags, const QList<QVariant>& items)
{
    // Positions of the items whose wrapped value is an object path, i.e. an object of the caller.
    std::vector<int> objects;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].value<QDBusVariant>().variant().metaType() == QMetaType::fromType<QDBusObjectPath>())
            objects.push_back(i);
    if (objects.empty())
        return QString();
    QString reason;
    // The first described member with this id and a matching invoke flag that takes an object at
    // every such position ends the search with "". Each member with another argument count, or one
    // refusing an object, records a reason, and the last recorded reason is returned. When no
    // member has this id, "" lets the call go on to Invoke.
    for (const ComInterfacePtr& c : object.interfaces)
        for (const TlFunc* f : c->funcs) {
            if (f->id != id || !(InvokeFlags(f->kind) & flags))
                continue;
            size_t formal = f->params.size();
            if (formal > 0 && (f->params.back().flags & PARAMFLAG_FRETVAL))
                --formal;
            if (formal != size_t(items.size())) {
                reason = QStringLiteral("%1 takes %2 arguments, not %3")
                             .arg(QString::fromStdString(f->name))
                             .arg(formal)
                             .arg(items.size());
                continue;
            }
            auto refused = std::find_if(objects.begin(), objects.end(),
                                        [&](int i) { return !TakesObject(f->params[size_t(i)]); });
            if (refused == objects.end())
                return QString(); // a member that takes them
            reason = QStringLiteral("argument %1 of %2 is an object; the member takes none there")
                         .arg(*refused + 1)
                         .arg(QString::fromStdString(f->name));
        }
    return reason;
}

HRESULT ParseIid(const QString& text, GUID& iid)
{
    return TryStringToGUID(text.toStdString(), iid) ? S_OK : E_INVALIDARG;
}

QDBusMessage ObjectQueryInterface(const QDBusMessage& call, const ExportedView& object)
{
    // On success the interface's described members are added to the object's path when the
    // interface is known; the reference obtained is released at return.
    const QString text = call.arguments()[0].toString();
    GUID iid;
    if (FAILED(ParseIid(text, iid)))
        return Refuse(call, QDBusError::InvalidArgs, QStringLiteral("not an interface id: ") + text);
    ComPtr<IUnknown> i;
    HRESULT hr = object.identity->QueryInterface(iid, i.PutVoid());
    if (FAILED(hr))
        return ComErrorReply(call, hr, QString(), QString());
    if (ComInterfacePtr c = FindComInterface(iid))
        AddExportedInterface(object.path, c);
    return call.createReply();
}

QDBusMessage ObjectRelease(const QDBusMessage& call, const ExportedView& object)
{
    bool ownerOnly = false;
    // ReleaseExported returns "" on success; when it sets ownerOnly the refusal is reported as
    // AccessDenied, otherwise as InvalidArgs.
    QString refused = ReleaseExported(object.path, call.service(), call.arguments()[0].toUInt(), ownerOnly);
    if (!refused.isEmpty())
        return Refuse(call, ownerOnly ? QDBusError::AccessDenied : QDBusError::InvalidArgs, refused);
    return call.createReply();
}

QDBusMessage ObjectGetIDsOfNames(const QDBusMessage& call, const ExportedView& object)
{
    ComPtr<IDispatch> disp;
    if (FAILED(object.identity.As(disp)))
        return ComErrorReply(call, E_NOINTERFACE, QString(), QString());
    QStringList names = call.arguments()[0].toStringList();
    // texts owns the UTF-16 copies; pointers is filled only after texts stops growing, because
    // growing the vector can move the strings and their buffers.
    std::vector<std::u16string> texts;
    std::vector<LPOLESTR> pointers;
    for (const QString& n : names)
        texts.push_back(n.toStdU16String());
    for (std::u16string& t : texts)
        pointers.push_back(t.data());
    // Each id is prefilled with DISPID_UNKNOWN; the reply carries one id per name, in the order of
    // the names.
    std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
    HRESULT hr = disp->GetIDsOfNames(IID_NULL, pointers.data(), UINT(names.size()), 0, ids.data());
    if (FAILED(hr))
        return ComErrorReply(call, hr, QString(), QString());
    QList<int> out(ids.begin(), ids.end());
    return call.createReply(QVariant::fromValue(out));
}

// The variants of an "av" argument, in call order.
QList<QVariant> VariantItems(const QVariant& arrayArgument)
{
    // Each item stays wrapped as a QDBusVariant, so ObjectsNotTaken can still see whether it
    // carries an object path.
    const QDBusArgument list = arrayArgument.value<QDBusArgument>();
    QList<QVariant> items;
    list.beginArray();
    while (!list.atEnd()) {
        QDBusVariant v;
        list >> v;
        items << QVariant::fromValue(v);
    }
    list.endArray();
    return items;
}

QDBusMessage ObjectInvoke(const QDBusMessage& call, const ExportedView& object)
{
    const QList<QVariant> a = call.arguments();
    const QString peer = call.service();
    ComPtr<IDispatch> disp;
    if (FAILED(object.identity.As(disp)))
        return ComErrorReply(call, E_NOINTERFACE, QString(), QString());
    const QList<QVariant> items = VariantItems(a[2]);
    WORD flags = WORD(a[1].toUInt());
    // Object arguments are checked before any conversion, because converting them is what makes
    // proxies and asks the caller.
    QString refused = ObjectsNotTaken(object, a[0].toInt(), flags, items);
    if (!refused.isEmpty())
        return ComErrorReply(call, DISP_E_TYPEMISMATCH, QStringLiteral("D-Bus"), refused);
    std::vector<VariantHolder> values(items.size());
    std::vector<VARIANT> args(items.size());
    for (int i = 0; i < items.size(); ++i) {
        HRESULT hr = FromBus(items[i], VT_VARIANT, peer, BusSender::Caller, *&values[size_t(i)]);
        if (FAILED(hr))
            return ArgumentFault(call, hr);
        // Stored in reverse order as in CallMember; the VARIANTs are borrowed from values, which
        // outlives the Invoke call.
        args[args.size() - 1 - size_t(i)] = values[size_t(i)].Get();
    }
    // For a property put, args[0], the last argument in call order, is named DISPID_PROPERTYPUT,
    // which IDispatch requires for the assigned value.
    DISPID put = DISPID_PROPERTYPUT;
    bool isPut = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    DISPPARAMS params{args.data(), isPut ? &put : nullptr, UINT(args.size()), isPut ? 1u : 0u};
    VariantHolder result;
    EXCEPINFO info{};
    UINT argErr = 0;
    HRESULT hr = disp->Invoke(a[0].toInt(), IID_NULL, 0, flags, &params, &result, &info, &argErr);
    if (FAILED(hr))
        return InvokeErrorReply(call, hr, info);
    QVariant out;
    if (FAILED(ToBus(result.Get(), VT_VARIANT, peer, out)))
        return ComErrorReply(call, E_INVALIDARG, QStringLiteral("D-Bus"), BusValueFault());
    return call.createReply(out);
}

struct ObjectMember {
    const char* name;
    const char* signature;
    QDBusMessage (*answer)(const QDBusMessage&, const ExportedView&);
};

// AnswerObject matches both the name and the signature, so a known name called with other
// arguments is answered as an unknown method.
const ObjectMember ObjectMembers[] = {
    {"QueryInterface", "s", ObjectQueryInterface},
    {"Release", "u", ObjectRelease},
    {"GetIDsOfNames", "as", ObjectGetIDsOfNames},
    {"Invoke", "iqav", ObjectInvoke},
};

QDBusMessage AnswerObject(const QDBusMessage& call, const ExportedView& object)
{
    const QString member = call.member(), sig = call.signature();
    for (const ObjectMember& m : ObjectMembers)
        if (member == QLatin1String(m.name) && sig == QLatin1String(m.signature))
            return m.answer(call, object);
    return Refuse(call, QDBusError::UnknownMethod,
                  QStringLiteral("no method %1(%2) on %3").arg(member, sig, QLatin1String(kObjectInterface)));
}

QDBusMessage AnswerClass(const QDBusMessage& call, const ExportedView& object)
{
    const QList<QVariant> a = call.arguments();
    const QString member = call.member(), sig = call.signature();
    ComPtr<IClassFactory> factory;
    if (FAILED(object.identity.As(factory)))
        return ComErrorReply(call, E_NOINTERFACE, QString(), QString());
    bool create = member == QLatin1String("CreateInstance"),
         lasting = member == QLatin1String("CreateLastingInstance");
    if ((create || lasting) && sig == QLatin1String("s")) {
        // An empty interface id asks for the class's default interface when one is recorded,
        // otherwise for IDispatch.
        GUID iid = IID_IDispatch;
        if (!a[0].toString().isEmpty() && FAILED(ParseIid(a[0].toString(), iid)))
            return Refuse(call, QDBusError::InvalidArgs,
                          QStringLiteral("not an interface id: ") + a[0].toString());
        if (a[0].toString().isEmpty() && DefaultInterfaceOf(object.clsid) != GUID_NULL)
            iid = DefaultInterfaceOf(object.clsid);
        const QString tooMany =
            QStringLiteral("there are %1 lasting objects already: release one first").arg(kMaxLasting);
        // The limit is checked before creating, so nothing is made when no room is left.
        if (lasting && !LastingRoom())
            return Refuse(call, QDBusError::LimitsExceeded, tooMany);
        // Clears any earlier error object so that FailureReply reports only what CreateInstance
        // recorded.
        SetErrorInfo(0, nullptr);
        ComPtr<IUnknown> made;
        HRESULT hr = factory->CreateInstance(nullptr, iid, made.PutVoid());
        if (FAILED(hr))
            return FailureReply(call, hr);
        QString path = lasting ? ExportLasting(made.Get(), call.service())
                               : ExportObject(made.Get(), call.service()).path();
        if (path.isEmpty()) // made meanwhile by a call served inside CreateInstance
            return Refuse(call, QDBusError::LimitsExceeded, tooMany);
        // The requested interface's described members are added to the new object's path when that
        // interface is known.
        if (ComInterfacePtr c = FindComInterface(iid))
            AddExportedInterface(path, c);
        return call.createReply(QVariant::fromValue(QDBusObjectPath(path)));
    }
    if (member == QLatin1String("LockServer") && sig == QLatin1String("b")) {
        bool lock = a[0].toBool();
        HRESULT hr = factory->LockServer(lock ? TRUE : FALSE);
        if (FAILED(hr))
            return FailureReply(call, hr);
        // The lock is counted for this caller only after the factory accepted it.
        CountServerLock(object.path, call.service(), lock);
        return call.createReply();
    }
    return Refuse(call, QDBusError::UnknownMethod,
                  QStringLiteral("no method %1(%2) on %3").arg(member, sig, QLatin1String(kClassInterface)));
}

} // namespace

// The fixed interfaces are tried first; anything else is looked up by member name among the
// described interfaces. An empty interface name searches each described interface in order and
// takes the first method with that name, while a named interface searches only that one. The
// call's signature must equal the member's input signature exactly before CallMember runs.
QDBusMessage AnswerCall(const QDBusMessage& call, const ExportedView& object)
{
    const QString iface = call.interface(), member = call.member();
    if (iface == kProperties)
        return AnswerProperties(call, object);
    if (iface == QLatin1String(kObjectInterface))
        return AnswerObject(call, object);
    if (iface == QLatin1String(kClassInterface)) {
        if (!object.classObject)
            return Refuse(call, QDBusError::UnknownInterface, QStringLiteral("not a class object"));
        return AnswerClass(call, object);
    }
    const TlFunc* func = nullptr;
    const ComInterface* owner = nullptr;
    for (const ComInterfacePtr& c : object.interfaces) {
        if (!iface.isEmpty() && c->busName != iface)
            continue;
        for (const TlFunc* f : c->funcs) {
            BusMember m = BusMemberOf(*f);
            if (!m.property && m.name == member) {
                func = f;
                owner = c.get();
                break;
            }
        }
        if (func || !iface.isEmpty())
            break;
    }
    // A named interface the object lacks gives UnknownInterface; one it has but without that
    // method gives UnknownMethod.
    if (!owner && !iface.isEmpty() && !FindInterface(object, iface))
        return Refuse(call, QDBusError::UnknownInterface,
                      QStringLiteral("the object has no interface ") + iface);
    if (!func)
        return Refuse(call, QDBusError::UnknownMethod, QStringLiteral("no method ") + member);
    QString expected = Signature(*func, true);
    if (call.signature() != expected)
        return Refuse(call, QDBusError::InvalidArgs,
                      QStringLiteral("%1 takes (%2), not (%3)").arg(member, expected, call.signature()));
    return CallMember(call, object, *owner, *func, call.arguments());
}
