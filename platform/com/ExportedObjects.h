#pragma once
// Internal: the objects this process hands out on the bus, and who holds them.
//
// Each object handed to a peer is kept (one COM reference) while that peer holds it: a peer's
// hold is counted up each time the object is handed to it, counted down by the peer's Release,
// and dropped as a whole when the peer leaves the bus.
#include <QDBusObjectPath>
#include <QString>

#include "com/ComPtr.h"
#include "com/TypeCatalog.h"
#include "com/Unknown.h"

// The path of object (null gives "/") for holder, the peer it is handed to; "" keeps the object
// until a Release from anyone.
QDBusObjectPath ExportObject(IUnknown* object, const QString& holder);
// Publishes a class object at its class path (held until it is withdrawn).
void PublishClassObject(REFCLSID clsid, IUnknown* classObject);
void WithdrawClassObject(REFCLSID clsid);

// What a call on an exported object works with (see ExportCalls.cpp).
struct ExportedView {
    QString path;
    ComPtr<IUnknown> identity;
    bool classObject = false;
    CLSID clsid = GUID_NULL;
    std::vector<ComInterfacePtr> interfaces; // the described interfaces the object answers
};
bool FindExported(const QString& path, ExportedView& view);
// Adds a described interface the object answers (found by a peer's QueryInterface).
void AddExportedInterface(const QString& path, const ComInterfacePtr& iface);
// holder gives up count holds of the object; false when it held fewer (nothing changes then,
// unless the object is kept for anyone: that hold goes).
bool ReleaseExported(const QString& path, const QString& holder, quint32 count);
// A lock of the server (IClassFactory::LockServer) held for a peer, let go when it leaves.
void CountServerLock(const QString& path, const QString& holder, bool lock);
// The paths directly below prefix, for introspection.
QStringList ExportedChildren(const QString& prefix);
