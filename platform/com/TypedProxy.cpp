// Proxies for described dual interfaces: a vtable per interface, its own members' entries generated
// from one universal slot function per index (SysVCall.h) that marshals the arguments as the
// type information describes them. IDispatch is served through the same vtable.
#include <QDBusVariant>
#include <algorithm>
#include <array>
#include <cxxabi.h>
#include <map>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>

#include "base/Trace.h"
#include "com/BusValues.h"
#include "com/ComBus.h"
#include "com/ComPtr.h"
#include "com/RemoteObjects.h"
#include "com/SysVCall.h"
#include "com/TypeCatalog.h"
#include "com/TypeLibObjects.h"

namespace {

// Seven IDispatch slots plus 128 member slots; an interface with a function at slot 135 or above
// gets no proxy.
constexpr size_t kMaxSlots = kIDispatchSlots + 128;

// The vtable as a C++ compiler lays one out: the offset to the top and the type information
// before the slots, so that type checks (typeid, the sanitizer's) see an object of the interface.
struct TypedVtable {
    ComInterfacePtr iface;
    // Indexed by vtable slot; null where the interface declares no function, including slots 0 to
    // 6.
    std::vector<const TlFunc*> bySlot;
    std::vector<void*> entries; // offset, type information, then the slots
    // The vtable pointer starts after the two header words, so the type information sits just
    // before slot 0, where the C++ ABI looks for it.
    void* const* Slots() const { return entries.data() + 2; }
};

// The object a proxy pointer points at: its vtable first, as for every interface pointer.
struct TypedProxy {
    void* const* vtable;
    // The proxy holds no reference of its own; the IUnknown methods forward to this owner, whose
    // count governs lifetime.
    RemoteObject* owner;
    const TypedVtable* type;
};

TypedProxy* Self(void* p) { return static_cast<TypedProxy*>(p); }

HRESULT ProxyQueryInterface(void* self, REFIID riid, void** object)
{
    return Self(self)->owner->QueryInterface(riid, object);
}
// Reference counts are the owner's; the proxy object is freed only by the deleter NewTypedProxy
// returns.
ULONG ProxyAddRef(void* self) { return Self(self)->owner->AddRef(); }
ULONG ProxyRelease(void* self) { return Self(self)->owner->Release(); }

HRESULT ProxyGetTypeInfoCount(void*, UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT ProxyGetTypeInfo(void* self, UINT index, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    const ComInterface& c = *Self(self)->type->iface;
    ComPtr<ITypeLib> lib;
    // A new ITypeLib over the shared library on each call, answering the entry at the interface's
    // index.
    HRESULT hr = CreateTypeLibObject(c.lib, &lib);
    return FAILED(hr) ? hr : lib->GetTypeInfo(UINT(c.index), info);
}

HRESULT ProxyGetIDsOfNames(void* self, REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    const ComInterface& c = *Self(self)->type->iface;
    return TypeGetIDsOfNames(*c.lib, c.index, names, count, ids);
}

HRESULT ProxyInvoke(void* self, DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* excepInfo, UINT* argErr)
{
    const ComInterface& c = *Self(self)->type->iface;
    return TypeInvoke(*c.lib, c.index, self, member, flags, params, result, excepInfo, argErr);
}

// An out parameter's slot, emptied before the call so that a failure leaves nothing behind.
void ClearOut(const TlParam& p, void* out)
{
    switch (p.vt) {
    case VT_VARIANT: VariantInit(static_cast<VARIANT*>(out)); break;
    case VT_BSTR: *static_cast<BSTR*>(out) = nullptr; break;
    case VT_DISPATCH:
    case VT_UNKNOWN: *static_cast<IUnknown**>(out) = nullptr; break;
    case VT_I2: *static_cast<SHORT*>(out) = 0; break;
    case VT_UI1: *static_cast<BYTE*>(out) = 0; break;
    case VT_BOOL: *static_cast<VARIANT_BOOL*>(out) = 0; break;
    case VT_I8: *static_cast<LONGLONG*>(out) = 0; break;
    case VT_R8: *static_cast<double*>(out) = 0; break;
    case VT_R4: *static_cast<float*>(out) = 0; break;
    // Every other type, such as VT_I4, VT_INT or VT_ERROR, is cleared as a 4-byte LONG.
    default: *static_cast<LONG*>(out) = 0; break;
    }
}

// Moves a received value (owned) into the caller's out slot.
void StoreOut(const TlParam& p, VARIANT& v, void* out)
{
    switch (p.vt) {
    case VT_VARIANT: *static_cast<VARIANT*>(out) = v; break;
    case VT_BSTR: *static_cast<BSTR*>(out) = v.bstrVal; break;
    case VT_DISPATCH:
    case VT_UNKNOWN: *static_cast<IUnknown**>(out) = v.punkVal; break;
    case VT_I2: *static_cast<SHORT*>(out) = v.iVal; break;
    case VT_UI1: *static_cast<BYTE*>(out) = v.bVal; break;
    case VT_BOOL: *static_cast<VARIANT_BOOL*>(out) = v.boolVal; break;
    case VT_I8: *static_cast<LONGLONG*>(out) = v.llVal; break;
    case VT_R8: *static_cast<double*>(out) = v.dblVal; break;
    case VT_R4: *static_cast<float*>(out) = v.fltVal; break;
    default: *static_cast<LONG*>(out) = v.lVal; break;
    }
    // v no longer owns the BSTR or interface, so clearing it later frees nothing the caller now
    // holds.
    VariantInit(&v);
}

// An [in] argument as a VARIANT of the parameter's type (borrowed: nothing to clear).
VARIANT ReadIn(const TlParam& p, SysVReceived& args)
{
    VARIANT v;
    VariantInit(&v);
    if (p.pointer) {
        // A pointer parameter's address is the next integer argument; a null address reads as
        // VT_EMPTY.
        void* at = reinterpret_cast<void*>(args.Integer());
        if (!at)
            return v;
        if (p.vt == VT_VARIANT)
            return *static_cast<const VARIANT*>(at);
        v.vt = p.vt;
        switch (p.vt) {
        case VT_I2: v.iVal = *static_cast<SHORT*>(at); break;
        case VT_UI1: v.bVal = *static_cast<BYTE*>(at); break;
        case VT_BOOL: v.boolVal = *static_cast<VARIANT_BOOL*>(at); break;
        case VT_I8: v.llVal = *static_cast<LONGLONG*>(at); break;
        case VT_R8: v.dblVal = *static_cast<double*>(at); break;
        case VT_R4: v.fltVal = *static_cast<float*>(at); break;
        case VT_BSTR: v.bstrVal = *static_cast<BSTR*>(at); break;
        case VT_DISPATCH:
        case VT_UNKNOWN: v.punkVal = *static_cast<IUnknown**>(at); break;
        default: v.lVal = *static_cast<LONG*>(at); break;
        }
        return v;
    }
    switch (SysVKindOf(p)) {
    case SysVKind::Variant: return args.Variant();
    case SysVKind::Sse: {
        double bits = args.Sse();
        v.vt = p.vt;
        // VT_R4 is read through BitsFloat from the register's bits; other SSE types keep the
        // double.
        if (p.vt == VT_R4)
            v.fltVal = BitsFloat(bits);
        else
            v.dblVal = bits;
        return v;
    }
    case SysVKind::Integer: break;
    }
    intptr_t raw = args.Integer();
    v.vt = p.vt;
    // Narrow types keep only their low bits: VT_I2 from raw 0x12345 gives 0x2345.
    switch (p.vt) {
    case VT_BSTR: v.bstrVal = reinterpret_cast<BSTR>(raw); break;
    case VT_DISPATCH:
    case VT_UNKNOWN: v.punkVal = reinterpret_cast<IUnknown*>(raw); break;
    case VT_I2: v.iVal = SHORT(raw); break;
    case VT_UI1: v.bVal = BYTE(raw); break;
    case VT_BOOL: v.boolVal = VARIANT_BOOL(raw); break;
    case VT_I8: v.llVal = LONGLONG(raw); break;
    case VT_UINT: v.uintVal = UINT(raw); break;
    default: v.lVal = LONG(raw); break;
    }
    return v;
}

HRESULT CallMember(TypedProxy* self, const TlFunc& f, SysVReceived& args)
{
    RemoteObject* owner = self->owner;
    const ComInterface& c = *self->type->iface;
    BusMember m = BusMemberOf(f);
    TW_TRACE(com, "%s.%s on %s %s", qPrintable(c.busName), qPrintable(m.name), qPrintable(owner->Peer()),
             qPrintable(owner->Path()));
    QDBusMessage call;
    // Properties go through the D-Bus Properties interface, whose Get and Set take the interface
    // name and property name first.
    if (m.property) {
        call = owner->NewCall(QStringLiteral("org.freedesktop.DBus.Properties"),
                              f.kind == INVOKE_PROPERTYGET ? QStringLiteral("Get") : QStringLiteral("Set"));
        call << c.busName << m.name;
    } else {
        call = owner->NewCall(c.busName, m.name);
    }
    std::vector<std::pair<const TlParam*, void*>> outs;
    HRESULT hr = S_OK;
    // Parameters are read in declaration order, so ins and outs take their arguments in the order
    // the caller passed them; skipping one would shift every later one.
    for (const TlParam& p : f.params) {
        if (!IsInput(p)) {
            void* out = reinterpret_cast<void*>(args.Integer());
            // A null out pointer records E_POINTER, but the loop goes on consuming the remaining
            // arguments; the call is then not sent.
            if (!out) {
                hr = E_POINTER;
                continue;
            }
            ClearOut(p, out);
            outs.emplace_back(&p, out);
            continue;
        }
        VARIANT v = ReadIn(p, args);
        QVariant value;
        if (SUCCEEDED(hr))
            hr = ToBus(v, p.vt, owner->Peer(), value);
        // Properties.Set takes a D-Bus variant, so a typed value is wrapped; a VT_VARIANT value is
        // passed as converted.
        if (m.property && p.vt != VT_VARIANT)
            value = QVariant::fromValue(QDBusVariant(value));
        call << value;
    }
    if (!args.Valid())
        hr = E_INVALIDARG;
    if (FAILED(hr))
        return hr;
    QDBusMessage reply;
    hr = owner->Call(call, reply);
    if (FAILED(hr))
        return hr;
    QList<QVariant> got = reply.arguments();
    // Properties.Get replies with a D-Bus variant, unwrapped here unless the first parameter, the
    // value's out slot, is itself VT_VARIANT.
    if (m.property && f.kind == INVOKE_PROPERTYGET && !got.isEmpty() && f.params[0].vt != VT_VARIANT)
        got[0] = got[0].value<QDBusVariant>().variant();
    // The reply needs one argument per out parameter: a method with two outs needs exactly two.
    if (got.size() != qsizetype(outs.size()))
        return DISP_E_TYPEMISMATCH;
    std::vector<VARIANT> values(outs.size());
    for (size_t i = 0; i < outs.size(); ++i) {
        hr = FromBus(got[qsizetype(i)], outs[i].first->vt, owner->Peer(), BusSender::Callee, values[i]);
        if (FAILED(hr)) {
            // values was value-initialised, so entries not yet converted are VT_EMPTY; the
            // caller's slots keep what ClearOut wrote.
            for (VARIANT& v : values)
                VariantClear(&v);
            return hr;
        }
    }
    // Values move out only after every conversion succeeded, so the caller never sees a partial
    // result.
    for (size_t i = 0; i < outs.size(); ++i)
        StoreOut(*outs[i].first, values[i], outs[i].second);
    return S_OK;
}

template <size_t Slot>
__attribute__((no_sanitize("address"))) HRESULT
MemberSlot(intptr_t r0, intptr_t r1, intptr_t r2, intptr_t r3, intptr_t r4, intptr_t r5, double x0, double x1,
           double x2, double x3, double x4, double x5, double x6, double x7, SysVStack stack)
{
    // The parameters mirror the System V AMD64 convention: six integer registers, eight SSE
    // registers, then the stack, which SysVReceived hands out in order.
    const intptr_t ints[kSysVIntRegs] = {r0, r1, r2, r3, r4, r5};
    const double sse[kSysVSseRegs] = {x0, x1, x2, x3, x4, x5, x6, x7};
    SysVReceived args(ints, sse, &stack);
    // The first integer argument is the this pointer, the proxy.
    TypedProxy* self = Self(reinterpret_cast<void*>(args.Integer()));
    // A slot beyond this interface's table, or one with no function, answers E_NOTIMPL.
    const TlFunc* f = Slot < self->type->bySlot.size() ? self->type->bySlot[Slot] : nullptr;
    if (!f)
        return E_NOTIMPL;
    return CallMember(self, *f, args);
}

template <size_t... I>
constexpr std::array<SysVFunction, sizeof...(I)> MemberSlots(std::index_sequence<I...>)
{
    // One instantiation per index, so each entry knows its slot at compile time.
    return {&MemberSlot<I>...};
}

const std::array<SysVFunction, kMaxSlots> kMemberSlots = MemberSlots(std::make_index_sequence<kMaxSlots>{});

// Type information naming the described interface as the client's C++ interface of that name
// (in the global namespace) is named, derived from its base interface.
const std::type_info* InterfaceRtti(const TlLibrary& lib, int index)
{
    static auto* made = new std::map<std::string, const std::type_info*>; // under VtableOf's lock, kept
    const TlType& t = lib.types[size_t(index)];
    // Itanium mangling of a global-namespace class is its name's length followed by the name, so
    // IFoo becomes 4IFoo, the name the client's own class has.
    std::string mangled = std::to_string(t.name.size()) + t.name;
    // Cached by name across all libraries, so interfaces of the same name share one type info.
    auto it = made->find(mangled);
    if (it != made->end())
        return it->second;
    // A base of IDispatch, a negative index or an interface naming itself falls back to
    // IDispatch's type info.
    int base = t.base == "IDispatch" ? -1 : lib.IndexOf(t.base);
    const std::type_info* baseInfo =
        base >= 0 && base != index ? InterfaceRtti(lib, base) : &typeid(IDispatch);
    // The name and type info are never freed, since type checks may read them at any later time.
    auto* name = new std::string(mangled);
    auto* info = new __cxxabiv1::__si_class_type_info(
        name->c_str(), static_cast<const __cxxabiv1::__class_type_info*>(baseInfo));
    made->emplace(mangled, info);
    return info;
}

const TypedVtable* VtableOf(const ComInterfacePtr& iface)
{
    static std::mutex lock;
    static auto* tables = new std::map<GUID, TypedVtable*>; // shared by all proxies, kept
    std::lock_guard<std::mutex> guard(lock);
    // One table per IID, built once; a table too large to build is not cached and is rejected
    // again on each call.
    auto it = tables->find(iface->iid);
    if (it != tables->end())
        return it->second;
    size_t count = kIDispatchSlots;
    for (const TlFunc* f : iface->funcs)
        count = std::max(count, size_t(f->slot + 1));
    if (count > kMaxSlots)
        return nullptr;
    auto* t = new TypedVtable{iface, {}, {}};
    t->bySlot.assign(count, nullptr);
    for (const TlFunc* f : iface->funcs)
        t->bySlot[size_t(f->slot)] = f;
    t->entries.resize(count + 2);
    // Offset to top is zero: the proxy object starts at its vtable pointer.
    t->entries[0] = nullptr;
    t->entries[1] = const_cast<std::type_info*>(InterfaceRtti(*iface->lib, iface->index));
    void** slot = t->entries.data() + 2;
    slot[0] = reinterpret_cast<void*>(&ProxyQueryInterface);
    slot[1] = reinterpret_cast<void*>(&ProxyAddRef);
    slot[2] = reinterpret_cast<void*>(&ProxyRelease);
    slot[3] = reinterpret_cast<void*>(&ProxyGetTypeInfoCount);
    slot[4] = reinterpret_cast<void*>(&ProxyGetTypeInfo);
    slot[5] = reinterpret_cast<void*>(&ProxyGetIDsOfNames);
    slot[6] = reinterpret_cast<void*>(&ProxyInvoke);
    for (size_t i = kIDispatchSlots; i < count; ++i)
        slot[i] = reinterpret_cast<void*>(kMemberSlots[i]);
    (*tables)[iface->iid] = t;
    return t;
}

} // namespace

InterfaceProxy NewTypedProxy(RemoteObject* owner, REFIID iid)
{
    ComInterfacePtr iface = FindComInterface(iid);
    if (!iface || !iface->Dual())
        return {};
    const TypedVtable* table = VtableOf(iface);
    if (!table)
        return {};
    // The vtable pointer is the slot array past the header words; the owner is stored without
    // AddRef.
    auto* proxy = new TypedProxy{table->Slots(), owner, table};
    return {reinterpret_cast<IUnknown*>(proxy), [](IUnknown* p) { delete reinterpret_cast<TypedProxy*>(p); }};
}
