#pragma once
// Internal: the objects this process hands out on the bus, and who holds them (the rules are in
// ExportTable.h).
#include <QDBusObjectPath>
#include <QString>

#include "com/ComPtr.h"
#include "com/TypeCatalog.h"
#include "com/Unknown.h"

// How long an orphaned lasting object may stay unused, and how many lasting objects may exist.
inline constexpr qint64 kLastingIdleMs = 120000;
inline constexpr size_t kMaxLasting = 64;

// The path of object (null gives "/") for holder, the peer it is handed to.
QDBusObjectPath ExportObject(IUnknown* object, const QString& holder);
// Whether another lasting object may be made.
bool LastingRoom();
// The path of object kept as a lasting object of creator; "" when there is no room for it.
QString ExportLasting(IUnknown* object, const QString& creator);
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
// holder gives up count holds of the object; "" when done, else the reason it is refused
// (nothing changes then). ownerOnly tells that another connection owns the object.
QString ReleaseExported(const QString& path, const QString& holder, quint32 count, bool& ownerOnly);
// A lock of the server (IClassFactory::LockServer) held for a peer, let go when it leaves.
void CountServerLock(const QString& path, const QString& holder, bool lock);
// The paths directly below prefix, for introspection.
QStringList ExportedChildren(const QString& prefix);
