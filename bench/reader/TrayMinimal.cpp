// The yardstick of the reader's memory: a minimal Qt Widgets program with an icon in the
// notification area, which ends by itself after a while.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setToolTip("Minimal");
    icon.show();
    QTimer::singleShot(2000, &app, &QApplication::quit);
    return app.exec();
}
