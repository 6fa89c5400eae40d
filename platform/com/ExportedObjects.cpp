// The objects handed out on the bus: the process's table of them, and the bus object serving
// them, which watches their holders leave and releases idle orphans.
#include "com/ExportedObjects.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTimer>
#include <map>

#include "base/Trace.h"
#include "com/ComApi.h"
#include "com/ComBus.h"
#include "com/ExportCalls.h"
#include "com/ExportTable.h"

namespace {

// Allocated once and never deleted, so the table outlives any static destructor that might still
// release exports.
ExportTable& Table()
{
    static auto* table = new ExportTable(kLastingIdleMs, kMaxLasting); // kept, like the connection
    return *table;
}

// Milliseconds on a monotonic clock started at the first call, the steady time base that
// ExportTable expects.
qint64 Now()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

class BusObject final : public QDBusVirtualObject {
public:
    // The watcher reports every peer that leaves the session connection. The idle timer ticks
    // every eighth of the idle period: 120000 / 8 gives 15000 ms, so an unused orphan goes 120 to
    // 135 s after its last call.
    BusObject() : watcher_(QString(), ComBus(), QDBusServiceWatcher::WatchForUnregistration)
    {
        QObject::connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
                         [this](const QString& name) { PeerLeft(name); });
        idle_.setParent(this);
        idle_.setInterval(int(Table().IdleMs() / 8));
        QObject::connect(&idle_, &QTimer::timeout, this, [this] { ReleaseIdle(); });
    }

    // Signals and replies are left to other handlers. Every call on a known path touches the entry
    // before AnswerCall runs, which resets an orphan's idle time even when the call fails.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")) {
            connection.send(message.createReply(IntrospectExported(message.path())));
            return true;
        }
        ExportedView view;
        if (!Table().Find(message.path(), view)) {
            connection.send(message.createErrorReply(QDBusError::UnknownObject,
                                                     QStringLiteral("no object at ") + message.path()));
            return true;
        }
        Table().Touch(view.path, Now());
        QDBusMessage reply = AnswerCall(message, view);
        if (!message.isReplyRequired())
            return true;
        connection.send(reply);
        return true;
    }
    // Returns nothing, because introspection calls are answered in handleMessage from the exported
    // paths.
    QString introspect(const QString&) const override { return QString(); }

    // watched_ keeps each peer from being added to the watcher twice. The check after
    // addWatchedService catches a peer that left before the watch was in place, which would
    // otherwise never be reported.
    void Watch(const QString& peer)
    {
        if (peer.isEmpty() || watched_.count(peer))
            return;
        watched_.insert({peer, true});
        watcher_.addWatchedService(peer);
        // It may have left before the watch was in place.
        if (!ComBus().interface()->isServiceRegistered(peer).value())
            PeerLeft(peer);
    }

    // The table's lock is already released when LockServer(FALSE) runs once per counted lock. The
    // timer is started only when orphans exist, so an idle process makes no ticks.
    void PeerLeft(const QString& peer)
    {
        watched_.erase(peer);
        watcher_.removeWatchedService(peer);
        ExportTable::Left left = Table().PeerLeft(peer, Now());
        TW_TRACE(com, "%s left the bus: %zu objects and %zu locks released", qPrintable(peer),
                 left.released.size(), left.unlocks.size());
        for (auto& [object, count] : left.unlocks) {
            ComPtr<IClassFactory> factory;
            if (SUCCEEDED(object.As(factory)))
                for (int i = 0; i < count; ++i)
                    factory->LockServer(FALSE);
        }
        if (Table().HasOrphans() && !idle_.isActive())
            idle_.start();
        // The objects' last references go here, outside the table's lock.
    }

private:
    // The timer stops once no orphan is left, and PeerLeft starts it again when a new one appears.
    void ReleaseIdle()
    {
        std::vector<ComPtr<IUnknown>> released = Table().ReleaseIdle(Now());
        if (!released.empty())
            TW_TRACE(com, "%zu orphaned lasting objects released after %lld s unused", released.size(),
                     Table().IdleMs() / 1000);
        if (!Table().HasOrphans())
            idle_.stop();
    }

    QDBusServiceWatcher watcher_;
    std::map<QString, bool> watched_;
    QTimer idle_;
};

// Made once and moved to the application's thread, so the watcher, timer and queued Watch calls
// run there. Registered with SubPath, it receives every path below kObjectRoot. A failed
// registration is only traced, and the object is still returned.
BusObject* Bus()
{
    static BusObject* object = [] {
        auto* o = new BusObject; // kept to the end of the process, like the connection
        if (QCoreApplication* app = QCoreApplication::instance())
            o->moveToThread(app->thread());
        if (!ComBus().registerVirtualObject(QLatin1String(kObjectRoot), o, QDBusConnection::SubPath))
            TW_WARN(com, "cannot serve objects on the session bus: %s",
                    qPrintable(ComBus().lastError().message()));
        return o;
    }();
    return object;
}

// Bus() runs even for an empty peer so that the bus object exists. Watch runs in the bus object's
// thread, queued when called from another one, because watched_ and the watcher belong to that
// thread.
void WatchHolder(const QString& peer)
{
    BusObject* bus = Bus();
    if (peer.isEmpty())
        return;
    QMetaObject::invokeMethod(bus, [bus, peer] { bus->Watch(peer); });
}

// Only dual interfaces the object answers are kept. Each reference obtained by QueryInterface is
// released when i leaves scope.
std::vector<ComInterfacePtr> DescribedInterfaces(IUnknown* identity)
{
    std::vector<ComInterfacePtr> found;
    for (const ComInterfacePtr& c : KnownComInterfaces()) {
        ComPtr<IUnknown> i;
        if (c->Dual() && SUCCEEDED(identity->QueryInterface(c->iid, i.PutVoid())))
            found.push_back(c);
    }
    return found;
}

// The IUnknown interface gives one pointer per object, so different interface pointers of one
// object share a single table entry. A null object or failed query gives null.
ComPtr<IUnknown> IdentityOf(IUnknown* object)
{
    ComPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, identity.PutVoid());
    return identity;
}

} // namespace

// A null or identity-less object becomes "/". The interfaces are described outside the table's
// lock because that calls into the object. Add returns the existing path if the object was added
// in the meantime.
QDBusObjectPath ExportObject(IUnknown* object, const QString& holder)
{
    ComPtr<IUnknown> identity = IdentityOf(object);
    if (!identity)
        return QDBusObjectPath(QStringLiteral("/"));
    Bus();
    QString path = Table().Hold(identity.Get(), holder);
    if (path.isEmpty())
        path = Table().Add(identity, DescribedInterfaces(identity.Get()), holder); // calls the object
    WatchHolder(holder);
    return QDBusObjectPath(path);
}

bool LastingRoom() { return Table().LastingRoom(); }

// The creator is watched only when the table took the object, so a refused request leaves no watch
// behind.
QString ExportLasting(IUnknown* object, const QString& creator)
{
    ComPtr<IUnknown> identity = IdentityOf(object);
    if (!identity)
        return QString();
    Bus();
    QString path = Table().AddLasting(identity, DescribedInterfaces(identity.Get()), creator, Now());
    if (!path.isEmpty())
        WatchHolder(creator);
    return path;
}

void PublishClassObject(REFCLSID clsid, IUnknown* classObject)
{
    Bus();
    Table().Publish(clsid, ClassObjectPath(clsid), classObject);
}

// The reference returned by Withdraw is dropped here, after the table's lock is gone.
void WithdrawClassObject(REFCLSID clsid)
{
    ComPtr<IUnknown> released = Table().Withdraw(ClassObjectPath(clsid));
}

bool FindExported(const QString& path, ExportedView& view) { return Table().Find(path, view); }

void AddExportedInterface(const QString& path, const ComInterfacePtr& iface)
{
    Table().AddInterface(path, iface);
}

// released is dropped at the end of this function, outside the lock. An empty string means Done.
// Otherwise the text explains the refusal, and ownerOnly marks the NotOwner case.
QString ReleaseExported(const QString& path, const QString& holder, quint32 count, bool& ownerOnly)
{
    QString owner;
    ComPtr<IUnknown> released; // the last reference goes outside the table's lock
    ExportTable::Release r = Table().Give(path, holder, count, owner, released);
    ownerOnly = r == ExportTable::Release::NotOwner;
    if (r == ExportTable::Release::NotOwner)
        return QStringLiteral("the object belongs to the connection %1 that made it: only it can release "
                              "it while it is on the bus")
            .arg(owner);
    if (r == ExportTable::Release::NotHeld)
        return QStringLiteral("the caller holds the object fewer times");
    return QString();
}

// Only a lock that was counted needs the peer watched, so PeerLeft can undo it. An unlock or an
// unknown path adds no watch.
void CountServerLock(const QString& path, const QString& holder, bool locked)
{
    if (Table().CountLock(path, holder, locked) && locked)
        QMetaObject::invokeMethod(Bus(), [peer = holder] { Bus()->Watch(peer); });
}

QStringList ExportedChildren(const QString& prefix) { return Table().Children(prefix); }
