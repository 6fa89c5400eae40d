// The proxies standing for objects of other processes.
#include "com/RemoteObjects.h"

#include <mutex>

#include "base/Trace.h"
#include "com/BusErrors.h"
#include "com/ComApi.h"
#include "com/ComBus.h"

// The mutex and map are allocated once and never freed, so they remain usable for a Release that
// runs while static objects are being destroyed.
struct RemoteTable {
    static std::mutex& Lock()
    {
        static std::mutex* m = new std::mutex;
        return *m;
    }
    static std::map<std::pair<QString, QString>, RemoteObject*>& Map()
    {
        static auto* m = new std::map<std::pair<QString, QString>, RemoteObject*>;
        return *m;
    }
};

// Under the table lock, an existing proxy gains a reference and a missing one is created with
// refs_ at 1. Each non-class import adds one to handedOver_, and a client's object stays bounded
// once it has been marked.
RemoteObject* RemoteObject::Obtain(const QString& peer, const QString& path, bool classObject,
                                   bool clientObject)
{
    std::lock_guard<std::mutex> guard(RemoteTable::Lock());
    // operator[] inserts a null slot for a new key, which the else branch fills.
    RemoteObject*& o = RemoteTable::Map()[{peer, path}];
    if (o)
        o->AddRef();
    else
        o = new RemoteObject(peer, path, classObject);
    if (!classObject)
        ++o->handedOver_;
    if (clientObject)
        o->bounded_ = true;
    return o;
}

// The count reaches zero outside the lock. The lock then checks whether Obtain revived the object
// from the map in between; if so, the entry stays and nothing is deleted.
STDMETHODIMP_(ULONG) RemoteObject::Release()
{
    ULONG n = --refs_;
    if (n != 0)
        return n;
    quint32 handedOver;
    {
        std::lock_guard<std::mutex> guard(RemoteTable::Lock());
        if (refs_ != 0) // obtained again meanwhile
            return 0;
        RemoteTable::Map().erase({peer_, path_});
        handedOver = handedOver_;
    }
    // Class objects are never reported to the peer. For any other object, one message returns all
    // handed-over references at once, and setAutoStartService(false) keeps the bus from starting a
    // service just to receive it.
    if (!classObject_ && handedOver > 0) {
        QDBusMessage release = NewCall(QLatin1String(kObjectInterface), QStringLiteral("Release"));
        release << uint(handedOver);
        release.setAutoStartService(false);
        ComBus().send(release); // no reply awaited: a peer that is gone has released everything
    }
    delete this;
    return 0;
}

RemoteObject::~RemoteObject()
{
    for (auto& [iid, proxy] : interfaces_)
        proxy.destroy(proxy.pointer);
}

// IUnknown is answered with the object itself, giving one identity per (peer, path). Other
// interfaces come from the cache or are built once.
STDMETHODIMP RemoteObject::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown) {
        AddRef();
        *object = static_cast<IUnknown*>(this);
        return S_OK;
    }
    {
        std::lock_guard<std::mutex> guard(RemoteTable::Lock());
        auto it = interfaces_.find(riid);
        if (it != interfaces_.end()) {
            AddRef();
            *object = it->second.pointer;
            return S_OK;
        }
    }
    InterfaceProxy proxy;
    if (classObject_ && riid == IID_IClassFactory) {
        proxy = NewClassFactoryProxy(this);
    } else {
        QDBusMessage call = NewCall(QLatin1String(kObjectInterface), QStringLiteral("QueryInterface"));
        call << QString::fromStdString(GUIDToString(riid));
        QDBusMessage reply;
        HRESULT hr = Call(call, reply);
        // Bus failures pass through; any other refusal by the peer becomes E_NOINTERFACE.
        if (FAILED(hr))
            return IsBusFailure(hr) ? hr : E_NOINTERFACE;
        proxy = riid == IID_IDispatch ? NewDispatchProxy(this) : NewTypedProxy(this, riid);
        if (!proxy.pointer) {
            TW_TRACE(com, "%s answers %s, but no type library describes it for a proxy", qPrintable(path_),
                     GUIDToString(riid).c_str());
            return E_NOINTERFACE;
        }
    }
    // The proxy was built outside the lock, so two threads may both make one. The thread that
    // loses destroys its own, and both return the stored proxy.
    std::lock_guard<std::mutex> guard(RemoteTable::Lock());
    auto [it, added] = interfaces_.emplace(riid, proxy);
    if (!added)
        proxy.destroy(proxy.pointer); // another thread was quicker
    AddRef();
    *object = it->second.pointer;
    return S_OK;
}

QDBusMessage RemoteObject::NewCall(const QString& interface, const QString& member) const
{
    return QDBusMessage::createMethodCall(peer_, path_, interface, member);
}

HRESULT RemoteObject::Call(const QDBusMessage& call, QDBusMessage& reply) const
{
    // Only objects marked by a client import get the callback bound; all others wait without a
    // limit.
    reply = CallAndServe(call, bounded_ ? kCallbackBoundMs : kNoBound);
    return ReplyResult(reply);
}

// Obtain's reference is dropped once QueryInterface has added its own, so the caller holds only
// the interface. If QueryInterface fails and nothing else holds the object, this Release destroys
// it and sends the handed-over count back to the peer.
HRESULT ImportObject(const QString& peer, const QString& path, REFIID iid, void** out, bool clientObject)
{
    RemoteObject* o = RemoteObject::Obtain(peer, path, false, clientObject);
    HRESULT hr = o->QueryInterface(iid, out);
    o->Release();
    return hr;
}

// Obtained as a class object, so it is not counted as handed over and the peer receives no Release
// message for it.
HRESULT ImportClassObject(const QString& peer, REFCLSID clsid, REFIID iid, void** out)
{
    RemoteObject* o = RemoteObject::Obtain(peer, ClassObjectPath(clsid), true);
    HRESULT hr = o->QueryInterface(iid, out);
    o->Release();
    return hr;
}
