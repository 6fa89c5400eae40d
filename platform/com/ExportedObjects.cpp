// The table of objects handed out on the bus, its holders, and the bus object serving them.
#include "com/ExportedObjects.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <map>
#include <mutex>

#include "base/Trace.h"
#include "com/ComApi.h"
#include "com/ComBus.h"
#include "com/ComPtr.h"
#include "com/ExportCalls.h"

namespace {

struct Exported {
    ExportedView view;
    std::map<QString, quint32> holders; // "" : kept for anyone
    std::map<QString, int> locks;       // class objects: LockServer per peer
};

std::mutex lock;
std::map<QString, Exported> byPath;
std::map<IUnknown*, QString> byIdentity;
quint64 nextObject = 1;

class BusObject final : public QDBusVirtualObject {
public:
    BusObject() : watcher_(QString(), ComBus(), QDBusServiceWatcher::WatchForUnregistration)
    {
        QObject::connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
                         [this](const QString& name) { PeerLeft(name); });
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")) {
            connection.send(message.createReply(IntrospectExported(message.path())));
            return true;
        }
        ExportedView view;
        if (!FindExported(message.path(), view)) {
            connection.send(message.createErrorReply(QDBusError::UnknownObject,
                                                     QStringLiteral("no object at ") + message.path()));
            return true;
        }
        QDBusMessage reply = AnswerCall(message, view);
        if (!message.isReplyRequired())
            return true;
        connection.send(reply);
        return true;
    }
    QString introspect(const QString&) const override { return QString(); }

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

    void PeerLeft(const QString& peer)
    {
        watched_.erase(peer);
        watcher_.removeWatchedService(peer);
        std::vector<ComPtr<IUnknown>> released;
        std::vector<std::pair<ComPtr<IUnknown>, int>> unlocks;
        {
            std::lock_guard<std::mutex> guard(lock);
            for (auto it = byPath.begin(); it != byPath.end();) {
                Exported& e = it->second;
                auto l = e.locks.find(peer);
                if (l != e.locks.end()) {
                    unlocks.emplace_back(e.view.identity, l->second);
                    e.locks.erase(l);
                }
                if (e.holders.erase(peer) && e.holders.empty() && !e.view.classObject) {
                    released.push_back(e.view.identity);
                    byIdentity.erase(e.view.identity.Get());
                    it = byPath.erase(it);
                } else {
                    ++it;
                }
            }
        }
        TW_TRACE(com, "%s left the bus: %zu objects and %zu locks released", qPrintable(peer),
                 released.size(), unlocks.size());
        for (auto& [object, count] : unlocks) {
            ComPtr<IClassFactory> factory;
            if (SUCCEEDED(object.As(factory)))
                for (int i = 0; i < count; ++i)
                    factory->LockServer(FALSE);
        }
        // The objects' last references go here, outside the table's lock.
    }

private:
    QDBusServiceWatcher watcher_;
    std::map<QString, bool> watched_;
};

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

void WatchHolder(const QString& peer)
{
    BusObject* bus = Bus();
    if (peer.isEmpty())
        return;
    QMetaObject::invokeMethod(bus, [bus, peer] { bus->Watch(peer); });
}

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

} // namespace

QDBusObjectPath ExportObject(IUnknown* object, const QString& holder)
{
    if (!object)
        return QDBusObjectPath(QStringLiteral("/"));
    ComPtr<IUnknown> identity;
    if (FAILED(object->QueryInterface(IID_IUnknown, identity.PutVoid())))
        return QDBusObjectPath(QStringLiteral("/"));
    Bus();
    QString path;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = byIdentity.find(identity.Get());
        if (it != byIdentity.end()) {
            ++byPath[it->second].holders[holder];
            path = it->second;
        }
    }
    if (path.isEmpty()) {
        std::vector<ComInterfacePtr> interfaces = DescribedInterfaces(identity.Get()); // calls the object
        std::lock_guard<std::mutex> guard(lock);
        auto it = byIdentity.find(identity.Get());
        if (it != byIdentity.end()) {
            path = it->second;
        } else {
            path = QLatin1String(kObjectRoot) + QStringLiteral("/Object/") + QString::number(nextObject++);
            Exported& e = byPath[path];
            e.view.path = path;
            e.view.identity = identity;
            e.view.interfaces = std::move(interfaces);
            byIdentity[identity.Get()] = path;
        }
        ++byPath[path].holders[holder];
    }
    WatchHolder(holder);
    return QDBusObjectPath(path);
}

void PublishClassObject(REFCLSID clsid, IUnknown* classObject)
{
    Bus();
    QString path = ClassObjectPath(clsid);
    std::lock_guard<std::mutex> guard(lock);
    Exported& e = byPath[path];
    e.view.path = path;
    e.view.identity = classObject;
    e.view.classObject = true;
    e.view.clsid = clsid;
}

void WithdrawClassObject(REFCLSID clsid)
{
    ComPtr<IUnknown> released;
    std::lock_guard<std::mutex> guard(lock);
    auto it = byPath.find(ClassObjectPath(clsid));
    if (it == byPath.end())
        return;
    released = it->second.view.identity;
    byPath.erase(it);
}

bool FindExported(const QString& path, ExportedView& view)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = byPath.find(path);
    if (it == byPath.end())
        return false;
    view = it->second.view;
    return true;
}

void AddExportedInterface(const QString& path, const ComInterfacePtr& iface)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = byPath.find(path);
    if (it == byPath.end())
        return;
    for (const ComInterfacePtr& c : it->second.view.interfaces)
        if (c->iid == iface->iid)
            return;
    it->second.view.interfaces.push_back(iface);
}

bool ReleaseExported(const QString& path, const QString& holder, quint32 count)
{
    ComPtr<IUnknown> released; // the last reference goes outside the lock
    std::lock_guard<std::mutex> guard(lock);
    auto it = byPath.find(path);
    if (it == byPath.end() || it->second.view.classObject)
        return false;
    Exported& e = it->second;
    auto h = e.holders.find(holder);
    if (h == e.holders.end() || h->second < count)
        h = e.holders.find(QString());
    if (h == e.holders.end() || h->second < count)
        return false;
    h->second -= count;
    if (h->second == 0)
        e.holders.erase(h);
    if (e.holders.empty()) {
        released = e.view.identity;
        byIdentity.erase(released.Get());
        byPath.erase(it);
    }
    return true;
}

void CountServerLock(const QString& path, const QString& holder, bool locked)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = byPath.find(path);
    if (it == byPath.end())
        return;
    int& n = it->second.locks[holder];
    n += locked ? 1 : -1;
    if (n <= 0)
        it->second.locks.erase(holder);
    if (locked)
        QMetaObject::invokeMethod(Bus(), [peer = holder] { Bus()->Watch(peer); });
}

QStringList ExportedChildren(const QString& prefix)
{
    QString folder = prefix.endsWith(QLatin1Char('/')) ? prefix : prefix + QLatin1Char('/');
    QStringList children;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& [path, e] : byPath) {
        if (!path.startsWith(folder))
            continue;
        QString child = path.mid(folder.size()).section(QLatin1Char('/'), 0, 0);
        if (!child.isEmpty() && !children.contains(child))
            children << child;
    }
    return children;
}
