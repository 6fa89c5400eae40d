// The transport's bus connection, its names, and waiting for replies.
#include "com/ComBus.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <climits>

#include "base/Environment.h"

#if defined(__SANITIZE_ADDRESS__)
#include <cstdlib>
#include <sanitizer/lsan_interface.h>
#endif

QDBusConnection ComBus()
{
    static const QString name = QStringLiteral("tonwick-com");
    // Kept to the end of the process: objects handed out may be released during exit.
    static QDBusConnection* bus = [] {
        auto* made = new QDBusConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer build checks for leaks before QtDBus's own thread is torn down at exit:
        // that teardown races with the check, which then reports the thread's bookkeeping as lost.
        std::atexit([] { __lsan_do_leak_check(); });
#endif
        return made;
    }();
    return *bus;
}

QString GuidHex(REFGUID guid)
{
    QString text = QString::fromStdString(GUIDToString(guid));
    text.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
    return text;
}

QString ClassBusName(REFCLSID clsid)
{
    QByteArray root = QByteArray::fromStdString(TonwickRoot());
    QByteArray hash = QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(8);
    return QStringLiteral("org.tonwick.COM.M") + QString::fromLatin1(hash) + QStringLiteral(".C") +
           GuidHex(clsid);
}

QString ClassObjectPath(REFCLSID clsid)
{
    return QLatin1String(kObjectRoot) + QStringLiteral("/Class/C") + GuidHex(clsid);
}

namespace {

bool CanServe() { return QCoreApplication::instance() && QThread::currentThread()->eventDispatcher(); }

} // namespace

QDBusMessage CallAndServe(const QDBusMessage& call)
{
    // No timeout of our own: a long call (a text read aloud inside it) is no fault, and a peer
    // that leaves the bus is answered for by the bus.
    QDBusPendingCall pending = ComBus().asyncCall(call, INT_MAX);
    if (!pending.isFinished()) {
        if (CanServe()) {
            QEventLoop loop;
            QDBusPendingCallWatcher watcher(pending);
            QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            if (!pending.isFinished())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            pending.waitForFinished();
        }
    }
    return pending.reply();
}

void ServeFor(int ms)
{
    if (!CanServe()) {
        QThread::msleep(ulong(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
