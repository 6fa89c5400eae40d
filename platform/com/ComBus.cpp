// The transport's bus connection, its names, and waiting for replies.
#include "com/ComBus.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <climits>
#include <dbus/dbus.h>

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
        // libdbus stops reading while the messages received and not yet freed exceed its limit
        // (63 MiB), and reads on from the thread that frees the one that brings them below it.
        // Calls are freed on the GUI thread, where QtDBus cannot switch its socket notifier back
        // on: one huge message would leave the connection deaf. Reading is never paused instead.
        if (auto* connection = static_cast<DBusConnection*>(made->internalPointer()))
            dbus_connection_set_max_received_size(connection, LONG_MAX);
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

QDBusMessage CallAndServe(const QDBusMessage& call, int boundMs)
{
    // Without a bound, no timeout of our own: a long call (a text read aloud inside it) is no
    // fault, and a peer that leaves the bus is answered for by the bus.
    // With a bound, the bus's own timeout, a little later, ends a wait that serves nothing.
    QElapsedTimer clock;
    clock.start();
    QDBusPendingCall pending = ComBus().asyncCall(call, boundMs < 0 ? INT_MAX : boundMs + 1000);
    if (!pending.isFinished()) {
        if (CanServe()) {
            QEventLoop loop;
            QDBusPendingCallWatcher watcher(pending);
            QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            QTimer bound;
            bound.setSingleShot(true);
            QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
            if (boundMs >= 0)
                bound.start(boundMs);
            if (!pending.isFinished())
                loop.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            pending.waitForFinished();
        }
    }
    bool late = boundMs >= 0 && clock.elapsed() >= boundMs;
    if (!pending.isFinished() || (late && pending.isError() && pending.error().type() == QDBusError::NoReply))
        return QDBusMessage::createError(QDBusError::Timeout,
                                         QStringLiteral("%1 did not answer %2 within %3 s")
                                             .arg(call.service(), call.member())
                                             .arg(boundMs / 1000.0));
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
