// Takes a picture of the whole X display for a test: e2e-screenshot FILE.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: e2e-screenshot FILE.png\n", stderr);
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    if (picture.isNull() || !picture.save(app.arguments()[1], "PNG")) {
        std::fputs("e2e-screenshot: the display could not be taken\n", stderr);
        return 1;
    }
    return 0;
}
