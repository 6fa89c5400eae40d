// The interface proxies of a remote object: IDispatch, IClassFactory, and described dual
// interfaces (TypedProxy.cpp).
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "com/BusErrors.h"
#include "com/BusValues.h"
#include "com/ComApi.h"
#include "com/ComBus.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/RemoteObjects.h"
#include "com/VariantHolder.h"

namespace {

// The owner counts the references of all its interfaces.
template <class I>
class ProxyPart : public I {
public:
    // The owner pointer is not reference-counted here. The owner outlives its parts because it
    // destroys them in its own destructor.
    explicit ProxyPart(RemoteObject* owner) : owner_(owner) {}
    virtual ~ProxyPart() = default;
    // Forwarded so every interface of the proxy reports the owner's identity, reference count and
    // set of interfaces.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        return owner_->QueryInterface(riid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }

protected:
    RemoteObject* owner_;
};

// An IDispatch without type information: names and calls are sent to the peer's object over the
// bus.
class DispatchProxy final : public ProxyPart<IDispatch> {
public:
    using ProxyPart::ProxyPart;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return DISP_E_BADINDEX;
    }
    // Every id starts as DISPID_UNKNOWN before anything is sent. All names are converted from
    // UTF-16 and sent in one call.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (!names || !ids)
            return E_INVALIDARG;
        QStringList list;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            list << QString::fromUtf16(names[i]);
        }
        QDBusMessage call = owner_->NewCall(QLatin1String(kObjectInterface), QStringLiteral("GetIDsOfNames"));
        call << list;
        QDBusMessage reply;
        HRESULT hr = owner_->Call(call, reply);
        if (FAILED(hr))
            return hr;
        const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
        QList<int> got;
        arg >> got;
        // Copies at most count ids. A shorter reply leaves the rest as DISPID_UNKNOWN while still
        // returning S_OK, and extra ids in a longer reply are ignored.
        for (UINT i = 0; i < count && i < UINT(got.size()); ++i)
            ids[i] = got[int(i)];
        return S_OK;
    }
    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override
    {
        // A null params is treated as a call with no arguments.
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (!params)
            params = &none;
        // Only the property-put marker is accepted as a named argument; any other name fails
        // before anything is sent.
        for (UINT i = 0; i < params->cNamedArgs; ++i)
            if (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[i] != DISPID_PROPERTYPUT)
                return DISP_E_NONAMEDARGS;
        QVariantList args;
        // rgvarg holds the arguments last to first, so walking i from cArgs-1 down to 0 yields the
        // call order. argErr reports the rgvarg index of the argument that could not be converted.
        for (UINT i = params->cArgs; i-- > 0;) { // call order
            QVariant v;
            if (FAILED(ToBus(params->rgvarg[i], VT_VARIANT, owner_->Peer(), v))) {
                if (argErr)
                    *argErr = i;
                return DISP_E_TYPEMISMATCH;
            }
            args << v;
        }
        QDBusMessage call = owner_->NewCall(QLatin1String(kObjectInterface), QStringLiteral("Invoke"));
        QVariantList list; // an av: each value in its own variant
        for (const QVariant& v : args)
            list << v.value<QDBusVariant>().variant();
        // Member id, flags as an unsigned short, and the argument list, in that order.
        call << int(member) << QVariant::fromValue(ushort(flags)) << QVariant(list);
        QDBusMessage reply;
        HRESULT hr = owner_->Call(call, reply);
        // A bus failure, or a failure with no error object, is returned as is. Otherwise the
        // peer's exception goes into EXCEPINFO (when given), with the original code in scode, and
        // the call reports DISP_E_EXCEPTION.
        if (FAILED(hr)) {
            ComPtr<IErrorInfo> error;
            if (IsBusFailure(hr) || GetErrorInfo(0, &error) != S_OK || !error)
                return hr;
            if (excepInfo) {
                *excepInfo = EXCEPINFO{};
                excepInfo->scode = hr;
                error->GetSource(&excepInfo->bstrSource);
                error->GetDescription(&excepInfo->bstrDescription);
            }
            return DISP_E_EXCEPTION;
        }
        VariantHolder value;
        hr = FromBus(reply.arguments().value(0), VT_VARIANT, owner_->Peer(), BusSender::Callee, *&value);
        if (FAILED(hr))
            return hr;
        // The reply is converted before the caller's variant is touched. VariantClear releases
        // whatever the variant held before the converted value is moved in.
        if (result) {
            VariantClear(result);
            *result = value.Detach();
        }
        return S_OK;
    }
};

class ClassFactoryProxy final : public ProxyPart<IClassFactory> {
public:
    using ProxyPart::ProxyPart;
    // Aggregation is refused. The requested interface id travels as a string, and the reply names
    // an object path, which is imported as an ordinary object rather than a client's object.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        QDBusMessage call = owner_->NewCall(QLatin1String(kClassInterface), QStringLiteral("CreateInstance"));
        call << QString::fromStdString(GUIDToString(riid));
        QDBusMessage reply;
        HRESULT hr = owner_->Call(call, reply);
        if (FAILED(hr))
            return hr;
        QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        return ImportObject(owner_->Peer(), path, riid, object, false);
    }
    // The peer's answer is returned directly as the HRESULT.
    STDMETHODIMP LockServer(BOOL lock) override
    {
        QDBusMessage call = owner_->NewCall(QLatin1String(kClassInterface), QStringLiteral("LockServer"));
        call << bool(lock);
        QDBusMessage reply;
        return owner_->Call(call, reply);
    }
};

} // namespace

// The deleter casts back to the concrete type, so the owner can destroy a part through its
// IUnknown pointer alone.
InterfaceProxy NewDispatchProxy(RemoteObject* owner)
{
    return {new DispatchProxy(owner), [](IUnknown* p) { delete static_cast<DispatchProxy*>(p); }};
}

InterfaceProxy NewClassFactoryProxy(RemoteObject* owner)
{
    return {new ClassFactoryProxy(owner), [](IUnknown* p) { delete static_cast<ClassFactoryProxy*>(p); }};
}
