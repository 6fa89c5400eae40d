// The table of objects handed out on the bus and their holders.
#include "com/ExportTable.h"

#include "com/ComBus.h"

// Hold looks the object up by its identity pointer and returns the empty path when it is absent,
// so ExportObject then describes the object and calls Add. When it is present, the holder's count
// is made on first use and goes from 0 to 1, or grows by one.
QString ExportTable::Hold(IUnknown* identity, const QString& holder)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = byIdentity_.find(identity);
    if (it == byIdentity_.end())
        return QString();
    ++byPath_[it->second].holders[holder];
    return it->second;
}

// Callers hold lock_. An identity that is already in the table keeps its path and its interfaces,
// and the vector passed in is dropped. A new entry gets a number that only grows and is never
// reused, so a released path is not handed out again, e.g. kObjectRoot + "/Object/7".
QString ExportTable::NewEntry(const ComPtr<IUnknown>& identity, std::vector<ComInterfacePtr> interfaces)
{
    auto it = byIdentity_.find(identity.Get());
    if (it != byIdentity_.end())
        return it->second;
    QString path = QLatin1String(kObjectRoot) + QStringLiteral("/Object/") + QString::number(nextObject_++);
    Entry& e = byPath_[path];
    e.view.path = path;
    e.view.identity = identity;
    e.view.interfaces = std::move(interfaces);
    byIdentity_[identity.Get()] = path;
    return path;
}

// The lookup in NewEntry and the count happen under one lock. If another thread added the same
// identity between Hold and this call, both holds land on that thread's entry.
QString ExportTable::Add(const ComPtr<IUnknown>& identity, std::vector<ComInterfacePtr> interfaces,
                         const QString& holder)
{
    std::lock_guard<std::mutex> guard(lock_);
    QString path = NewEntry(identity, std::move(interfaces));
    ++byPath_[path].holders[holder];
    return path;
}

// Counts entries with any lasting hold, orphaned ones included, so orphans use up room until
// ReleaseIdle drops them. Callers hold lock_.
size_t ExportTable::LastingCount() const
{
    size_t n = 0;
    for (const auto& [path, e] : byPath_)
        n += e.lasting.empty() ? 0 : 1;
    return n;
}

bool ExportTable::LastingRoom() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return LastingCount() < maxLasting_;
}

// An identity that is already lasting does not count against maxLasting_. With 64 lasting entries
// and a limit of 64, a new object is refused, but another creator adding a hold to one of those 64
// is accepted.
QString ExportTable::AddLasting(const ComPtr<IUnknown>& identity, std::vector<ComInterfacePtr> interfaces,
                                const QString& creator, qint64 now)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto known = byIdentity_.find(identity.Get());
    bool lastingAlready = known != byIdentity_.end() && !byPath_[known->second].lasting.empty();
    if (!lastingAlready && LastingCount() >= maxLasting_)
        return QString();
    QString path = NewEntry(identity, std::move(interfaces));
    Entry& e = byPath_[path];
    ++e.lasting[creator];
    e.lastUse = now;
    return path;
}

// Class objects always give NotHeld. Holds are taken in order: the caller's own, then its lasting
// ones, then orphaned ones. take changes nothing unless at least count holds are there, so a
// holder with 1 hold asking to give 2 fails whole.
ExportTable::Release ExportTable::Give(const QString& path, const QString& holder, quint32 count,
                                       QString& owner, ComPtr<IUnknown>& released)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = byPath_.find(path);
    if (it == byPath_.end() || it->second.view.classObject)
        return Release::NotHeld;
    Entry& e = it->second;
    auto take = [count](std::map<QString, quint32>& holds, const QString& who) {
        auto h = holds.find(who);
        if (h == holds.end() || h->second < count)
            return false;
        h->second -= count;
        if (h->second == 0)
            holds.erase(h);
        return true;
    };
    // A creator found here is never the holder itself, since take(e.lasting, holder) would already
    // have succeeded for it.
    if (!take(e.holders, holder) && !take(e.lasting, holder) && !take(e.lasting, QString())) {
        for (const auto& [creator, n] : e.lasting)
            if (!creator.isEmpty() && n >= count) {
                owner = creator;
                return Release::NotOwner;
            }
        return Release::NotHeld;
    }
    // Erase runs under the lock, but the object goes to the caller through released, so its last
    // reference is dropped after the lock is gone.
    if (e.Unheld())
        released = Erase(it);
    return Release::Done;
}

// Both maps must lose the entry together, or Hold would return a path whose entry no longer
// exists.
ComPtr<IUnknown> ExportTable::Erase(std::map<QString, Entry>::iterator it)
{
    ComPtr<IUnknown> object = it->second.view.identity;
    byIdentity_.erase(object.Get());
    byPath_.erase(it);
    return object;
}

// LockServer counts are collected for every entry, and the caller undoes them outside the lock.
// The peer's lasting holds move to the "" key, so such an entry is never Unheld here. Only entries
// the peer held directly can be erased.
ExportTable::Left ExportTable::PeerLeft(const QString& peer, qint64 now)
{
    Left left;
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = byPath_.begin(); it != byPath_.end();) {
        Entry& e = it->second;
        auto l = e.locks.find(peer);
        if (l != e.locks.end()) {
            left.unlocks.emplace_back(e.view.identity, l->second);
            e.locks.erase(l);
        }
        bool held = e.holders.erase(peer) > 0;
        auto made = e.lasting.find(peer);
        if (made != e.lasting.end()) {
            e.lasting[QString()] += made->second;
            e.lasting.erase(made);
            e.lastUse = now;
        }
        // The iterator is advanced before the erase, because erasing invalidates it.
        if (held && e.Unheld())
            left.released.push_back(Erase(it++));
        else
            ++it;
    }
    return left;
}

void ExportTable::Touch(const QString& path, qint64 now)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = byPath_.find(path);
    if (it != byPath_.end())
        it->second.lastUse = now;
}

// All orphaned holds of an entry go at once. With idleMs_ 120000 and lastUse 1000, a call at now
// 121000 gives 120000 >= 120000, so the entry is released unless other holders or creators remain.
std::vector<ComPtr<IUnknown>> ExportTable::ReleaseIdle(qint64 now)
{
    std::vector<ComPtr<IUnknown>> released;
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = byPath_.begin(); it != byPath_.end();) {
        Entry& e = it->second;
        if (e.lasting.count(QString()) && now - e.lastUse >= idleMs_) {
            e.lasting.erase(QString());
            if (e.Unheld()) {
                released.push_back(Erase(it++));
                continue;
            }
        }
        ++it;
    }
    return released;
}

bool ExportTable::HasOrphans() const
{
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& [path, e] : byPath_)
        if (e.lasting.count(QString()))
            return true;
    return false;
}

// Publish overwrites any entry at the path and does not enter the identity in byIdentity_. Unheld
// stays false for a class object, so only Withdraw removes it.
void ExportTable::Publish(REFCLSID clsid, const QString& path, IUnknown* classObject)
{
    std::lock_guard<std::mutex> guard(lock_);
    Entry& e = byPath_[path];
    e.view.path = path;
    e.view.identity = classObject;
    e.view.classObject = true;
    e.view.clsid = clsid;
}

// Erases by path alone, since Publish never added the class object to byIdentity_.
ComPtr<IUnknown> ExportTable::Withdraw(const QString& path)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = byPath_.find(path);
    if (it == byPath_.end())
        return nullptr;
    ComPtr<IUnknown> object = it->second.view.identity;
    byPath_.erase(it);
    return object;
}

// Copies the view out, so a call works on it without holding the table's lock.
bool ExportTable::Find(const QString& path, ExportedView& view) const
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = byPath_.find(path);
    if (it == byPath_.end())
        return false;
    view = it->second.view;
    return true;
}

// Interfaces are kept unique by iid, so a repeated QueryInterface from a peer adds nothing.
void ExportTable::AddInterface(const QString& path, const ComInterfacePtr& iface)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = byPath_.find(path);
    if (it == byPath_.end())
        return;
    for (const ComInterfacePtr& c : it->second.view.interfaces)
        if (c->iid == iface->iid)
            return;
    it->second.view.interfaces.push_back(iface);
}

// Unlocking a peer that holds no lock makes a 0 count, which turns to -1 and is erased. A count
// never stays at zero or below.
bool ExportTable::CountLock(const QString& path, const QString& holder, bool locked)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = byPath_.find(path);
    if (it == byPath_.end())
        return false;
    int& n = it->second.locks[holder];
    n += locked ? 1 : -1;
    if (n <= 0)
        it->second.locks.erase(holder);
    return true;
}

// For prefix "/a" the folder is "/a/". The path "/a/Object/3" then gives the child "Object",
// listed once however many paths share it.
QStringList ExportTable::Children(const QString& prefix) const
{
    QString folder = prefix.endsWith(QLatin1Char('/')) ? prefix : prefix + QLatin1Char('/');
    QStringList children;
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& [path, e] : byPath_) {
        if (!path.startsWith(folder))
            continue;
        QString child = path.mid(folder.size()).section(QLatin1Char('/'), 0, 0);
        if (!child.isEmpty() && !children.contains(child))
            children << child;
    }
    return children;
}
