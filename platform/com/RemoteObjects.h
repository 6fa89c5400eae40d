#pragma once
// Internal: objects of other processes, reached through proxies.
//
// One proxy object stands for each object of a peer (its identity, answering IUnknown); it makes
// a proxy of each interface asked for: IDispatch (calls go to the peer's IDispatch), a described
// dual interface (a vtable generated from its type information), or, for a class object,
// IClassFactory. The last Release tells the peer how often the object was handed over.
#include <QDBusMessage>
#include <QString>
#include <atomic>
#include <map>
#include <utility>

#include "com/Unknown.h"

// A proxy for the object at path of peer (a unique bus name), handed over once more. A client's
// object (handed over in a call the peer made) is called back with a bound (kCallbackBoundMs).
HRESULT ImportObject(const QString& peer, const QString& path, REFIID iid, void** out, bool clientObject);
// A proxy for the class object a server published.
HRESULT ImportClassObject(const QString& peer, REFCLSID clsid, REFIID iid, void** out);

// The interface proxies (ProxyInterfaces.cpp, TypedProxy.cpp). Each holds no reference of its
// own: AddRef and Release go to the owner, which destroys them.
struct InterfaceProxy {
    IUnknown* pointer = nullptr;
    void (*destroy)(IUnknown*) = nullptr;
};

class RemoteObject final : public IUnknown {
public:
    // The proxy for (peer, path) with one more reference; counted as handed over once more
    // unless it is a class object.
    static RemoteObject* Obtain(const QString& peer, const QString& path, bool classObject,
                                bool clientObject = false);

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override;

    const QString& Peer() const { return peer_; }
    const QString& Path() const { return path_; }
    QDBusMessage NewCall(const QString& interface, const QString& member) const;
    // Sends the call and waits (with the bound for a client's object): the HRESULT of the reply
    // (with the error object set on failure).
    HRESULT Call(const QDBusMessage& call, QDBusMessage& reply) const;

private:
    RemoteObject(const QString& peer, const QString& path, bool classObject)
        : peer_(peer), path_(path), classObject_(classObject)
    {
    }
    ~RemoteObject();

    const QString peer_, path_;
    const bool classObject_;
    std::atomic<bool> bounded_{false};
    std::atomic<ULONG> refs_{1};
    quint32 handedOver_ = 0;                    // under the table's lock
    std::map<GUID, InterfaceProxy> interfaces_; // under the table's lock

    friend struct RemoteTable;
};

InterfaceProxy NewDispatchProxy(RemoteObject* owner);
InterfaceProxy NewClassFactoryProxy(RemoteObject* owner);
// Empty when no described dual interface fits.
InterfaceProxy NewTypedProxy(RemoteObject* owner, REFIID iid);
