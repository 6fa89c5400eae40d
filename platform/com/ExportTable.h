#pragma once
// Internal: the table of objects this process hands out on the bus, and who holds them.
//
// Each object handed to a peer is kept (one COM reference) while that peer holds it: a peer's
// hold is counted up each time the object is handed to it, counted down by the peer's Release,
// and dropped as a whole when the peer leaves the bus.
//
// A lasting object (for tools that open one connection per call) belongs to the connection that
// made it: while that connection is on the bus, only it may release the object. When it has
// left, the object is orphaned: any connection may use or release it, and an orphan that nobody
// has used for the idle period is released by the table. At most maxLasting lasting objects
// exist at once.
//
// Times are milliseconds of a steady clock, handed in by the caller. Released objects are handed
// back, so that their last references go outside the table's lock.
#include <QString>
#include <QStringList>
#include <map>
#include <mutex>
#include <vector>

#include "com/ComPtr.h"
#include "com/ExportedObjects.h"

class ExportTable {
public:
    ExportTable(qint64 idleMs, size_t maxLasting) : idleMs_(idleMs), maxLasting_(maxLasting) {}
    ExportTable(const ExportTable&) = delete;
    ExportTable& operator=(const ExportTable&) = delete;

    // Counts one more hold of the object for holder: its path, or "" when it is not in the table.
    QString Hold(IUnknown* identity, const QString& holder);
    // Adds the object (unless it came meanwhile) with its described interfaces and counts one hold
    // for holder: its path.
    QString Add(const ComPtr<IUnknown>& identity, std::vector<ComInterfacePtr> interfaces,
                const QString& holder);
    // Whether another lasting object may be made.
    bool LastingRoom() const;
    // Adds a lasting hold of the object for creator: its path, or "" when the table holds
    // maxLasting lasting objects already.
    QString AddLasting(const ComPtr<IUnknown>& identity, std::vector<ComInterfacePtr> interfaces,
                       const QString& creator, qint64 now);

    enum class Release { Done, NotHeld, NotOwner };
    // holder gives up count holds of the object: its own, or of a lasting object it made, or of an
    // orphaned one. NotOwner (with the owner) when the holds are another connection's lasting ones;
    // nothing changes unless Done. released receives the object when this was its last hold.
    Release Give(const QString& path, const QString& holder, quint32 count, QString& owner,
                 ComPtr<IUnknown>& released);

    // The peer left the bus: its holds go, its lasting objects become orphans (used now).
    struct Left {
        std::vector<ComPtr<IUnknown>> released;
        std::vector<std::pair<ComPtr<IUnknown>, int>> unlocks; // class objects and their locks
    };
    Left PeerLeft(const QString& peer, qint64 now);
    // A call reached the object.
    void Touch(const QString& path, qint64 now);
    // Releases the orphans unused since now - idle period.
    std::vector<ComPtr<IUnknown>> ReleaseIdle(qint64 now);
    bool HasOrphans() const;
    qint64 IdleMs() const { return idleMs_; }

    void Publish(REFCLSID clsid, const QString& path, IUnknown* classObject);
    ComPtr<IUnknown> Withdraw(const QString& path);
    bool Find(const QString& path, ExportedView& view) const;
    void AddInterface(const QString& path, const ComInterfacePtr& iface);
    // Counts a LockServer of a class object for holder; false when the path is no object.
    bool CountLock(const QString& path, const QString& holder, bool locked);
    QStringList Children(const QString& folder) const;

private:
    struct Entry {
        ExportedView view;
        std::map<QString, quint32> holders; // the peers it was handed to
        std::map<QString, quint32> lasting; // lasting holds by their creator; "" : orphaned
        std::map<QString, int> locks;       // class objects: LockServer per peer
        qint64 lastUse = 0;
        bool Unheld() const { return holders.empty() && lasting.empty() && !view.classObject; }
    };
    QString NewEntry(const ComPtr<IUnknown>& identity, std::vector<ComInterfacePtr> interfaces);
    // Removes the entry at it: its object, for the caller to release.
    ComPtr<IUnknown> Erase(std::map<QString, Entry>::iterator it);
    size_t LastingCount() const;

    const qint64 idleMs_;
    const size_t maxLasting_;
    mutable std::mutex lock_;
    std::map<QString, Entry> byPath_;
    std::map<IUnknown*, QString> byIdentity_;
    quint64 nextObject_ = 1;
};
