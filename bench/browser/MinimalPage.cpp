// The least a QtWebEngine program does to read a page: load it in a page of its own and ask for
// document.body.innerText. Prints the milliseconds from load() to the text and the text's length.
#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: browser_bench_minimal FILE\n");
        return 2;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    QElapsedTimer clock;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) {
        page.runJavaScript(QStringLiteral("document.body.innerText"), [&](const QVariant& text) {
            std::printf("%.1f %lld\n", double(clock.nsecsElapsed()) / 1e6, (long long)text.toString().size());
            app.quit();
        });
    });
    clock.start();
    page.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    return app.exec();
}
