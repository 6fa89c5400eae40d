// tonwick-tray-host: a notification area for tests. It owns the StatusNotifierWatcher name on the
// session bus and is its only host, so Qt's QSystemTrayIcon finds a notification area and
// registers its items here. Each item gets a small top-level window titled with the item's tip
// and drawn with its picture; a mouse press on that window is passed to the item as a real host
// would pass it: left button Activate, right button ContextMenu, middle button SecondaryActivate.
// It prints "ready" once it serves, and "item <service>", "tip <service> <tip>" and
// "gone <service>" as items come, change and go.
#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <map>

namespace {

const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");

void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A picture in the item's format: width, height and ARGB32 bytes in network order.
QImage ReadPixmaps(const QDBusArgument& argument)
{
    QImage best;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        if (width <= 0 || height <= 0 || bytes.size() < width * height * 4 || width < best.width())
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, p += 4)
                image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
        best = image;
    }
    argument.endArray();
    return best;
}

class IconWindow : public QWidget {
    Q_OBJECT
public:
    IconWindow(const QString& service, int slot) : service_(service)
    {
        // An icon of a notification area never takes the focus from the user's window.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        setFixedSize(32, 32);
        move(1000 - slot * 40, 4);
        auto bus = QDBusConnection::sessionBus();
        for (const char* signal : {"NewToolTip", "NewIcon", "NewTitle"})
            bus.connect(service, ItemPath, ItemInterface, QString::fromLatin1(signal), this, SLOT(Refresh()));
        Refresh();
        show();
    }

public slots:
    // Reads the tip and the picture again (on every change signal the item sends).
    void Refresh()
    {
        Get(QStringLiteral("ToolTip"), [this](const QDBusArgument& tip) {
            QString iconName, title, text;
            tip.beginStructure();
            tip >> iconName;
            ReadPixmaps(tip);
            tip >> title >> text;
            tip.endStructure();
            if (title != windowTitle()) {
                setWindowTitle(title);
                Say(QStringLiteral("tip %1 %2").arg(service_, title));
            }
        });
        Get(QStringLiteral("IconPixmap"), [this](const QDBusArgument& pixmaps) {
            image_ = ReadPixmaps(pixmaps);
            QWidget::update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::lightGray);
        if (!image_.isNull())
            painter.drawImage(rect(), image_);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        const char* method = e->button() == Qt::RightButton    ? "ContextMenu"
                             : e->button() == Qt::MiddleButton ? "SecondaryActivate"
                                                               : "Activate";
        const QPoint at = e->globalPosition().toPoint();
        auto call =
            QDBusMessage::createMethodCall(service_, ItemPath, ItemInterface, QString::fromLatin1(method));
        call << at.x() << at.y();
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
        Say(QStringLiteral("%1 %2").arg(QString::fromLatin1(method), service_));
    }

private:
    template <class F>
    void Get(const QString& property, F use)
    {
        auto call = QDBusMessage::createMethodCall(
            service_, ItemPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << ItemInterface << property;
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [use](QDBusPendingCallWatcher* w) {
                             QDBusPendingReply<QDBusVariant> reply = *w;
                             w->deleteLater();
                             if (reply.isValid())
                                 use(reply.value().variant().value<QDBusArgument>());
                         });
    }

    QString service_;
    QImage image_;
};

class Watcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ Version)
public:
    explicit Watcher(QObject* parent) : QDBusAbstractAdaptor(parent)
    {
        gone_.setConnection(QDBusConnection::sessionBus());
        gone_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(&gone_, &QDBusServiceWatcher::serviceUnregistered, this, &Watcher::Remove);
    }

    QStringList Items() const { return windows_.empty() ? QStringList() : Keys(); }
    bool HostRegistered() const { return true; }
    int Version() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& name, const QDBusMessage& message)
    {
        // Items name their service, or only their object path on the caller's connection.
        const QString service = name.startsWith(QLatin1Char('/')) ? message.service() : name;
        if (windows_.count(service))
            return;
        windows_[service] = new IconWindow(service, slots_++);
        gone_.addWatchedService(service);
        Say(QStringLiteral("item %1").arg(service));
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList Keys() const
    {
        QStringList keys;
        for (const auto& entry : windows_)
            keys << entry.first;
        return keys;
    }

    void Remove(const QString& service)
    {
        const auto found = windows_.find(service);
        if (found == windows_.end())
            return;
        delete found->second;
        windows_.erase(found);
        gone_.removeWatchedService(service);
        Say(QStringLiteral("gone %1").arg(service));
        emit StatusNotifierItemUnregistered(service);
    }

    std::map<QString, IconWindow*> windows_;
    QDBusServiceWatcher gone_;
    int slots_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    auto bus = QDBusConnection::sessionBus();
    QObject root;
    new Watcher(&root);
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root,
                            QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "tonwick-tray-host: the session bus has a notification area already\n");
        return 1;
    }
    bus.registerService(QStringLiteral("org.kde.StatusNotifierHost-%1").arg(app.applicationPid()));
    Say(QStringLiteral("ready"));
    return app.exec();
}

#include "TrayHost.moc"
