// Owns the desktop's clipboard for a test, so that another program can read it: puts a text
// ("--text TEXT", also an empty one) or a picture ("--picture") on it, writes "ready" to its
// output once it owns the clipboard, and serves it until its input is closed.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (arguments.size() == 3 && arguments[1] == "--text") {
        clipboard->setText(arguments[2], QClipboard::Clipboard);
    } else if (arguments.size() == 2 && arguments[1] == "--picture") {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        clipboard->setImage(picture, QClipboard::Clipboard);
    } else {
        std::fputs("usage: e2e-clipboard-owner --text TEXT | --picture\n", stderr);
        return 2;
    }
    if (!clipboard->ownsClipboard()) {
        std::fputs("e2e-clipboard-owner: the clipboard could not be taken\n", stderr);
        return 1;
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char block[256];
        if (::read(STDIN_FILENO, block, sizeof block) <= 0)
            app.quit();
    });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
