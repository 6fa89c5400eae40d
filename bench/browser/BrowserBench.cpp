// The web-page road against a minimal QtWebEngine program, side by side: the milliseconds from
// Navigate2 (the minimal program: load()) to the page's text, each run in a fresh process, on a
// small page and on a 2 MB page. The road makes the reading program's calls: Navigate2, the wait
// of 100 ms sleeps with a look at Busy and the status text and one pump each, then the document's
// body text. Prints figures; no pass or fail.
#include "BenchMachine.h"
#include "Figures.h"
#include "browser/BrowserApi.h"
#include "com/BStr.h"
#include "com/ComApi.h"
#include "com/ComPtr.h"
#include "com/VariantHolder.h"
#include "vcl/OleServer.h"
#include "vcl/VclApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Rounds = 5;

// The road, in this process; prints the milliseconds and the length of the text.
int RunRoad(const char* file)
{
    int argc = 1;
    char name[] = "browser_bench";
    char* argv[] = {name, nullptr};
    TVclApplication app(argc, argv);
    CoInitialize(nullptr);
    ComPtr<IWebBrowser2> browser;
    if (FAILED(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_SERVER, IWebBrowser2::uuid,
                                browser.PutVoid()))) {
        std::fprintf(stderr, "browser_bench: no browser on the machine\n");
        return 1;
    }
    browser->put_Visible(VARIANT_FALSE);
    VariantHolder url = VariantHolder::OfText(file), empty;
    VARIANT omitted = EmptyParam();

    QElapsedTimer clock;
    clock.start();
    browser->Navigate2(url.In(), empty.In(), empty.In(), empty.In(), &omitted);
    for (int pass = 0; pass < 200; ++pass) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        VARIANT_BOOL busy = VARIANT_FALSE;
        BSTR status = nullptr;
        browser->get_Busy(&busy);
        browser->get_StatusText(&status);
        QCoreApplication::processEvents();
        SysFreeString(status);
        if (!busy)
            break;
    }
    ComPtr<IDispatch> document;
    ComPtr<IHTMLDocument2> html;
    ComPtr<IHTMLElement> body;
    BSTR text = nullptr;
    if (FAILED(browser->get_Document(&document)) || !document ||
        FAILED(document->QueryInterface(IHTMLDocument2::uuid, html.PutVoid())) ||
        FAILED(html->get_body(&body)) || !body || FAILED(body->get_outerText(&text))) {
        std::fprintf(stderr, "browser_bench: no text\n");
        return 1;
    }
    std::printf("%.1f %u\n", double(clock.nsecsElapsed()) / 1e6, SysStringLen(text));
    SysFreeString(text);
    return 0;
}

// Runs the program in a fresh process; the milliseconds it reports (negative when it failed) and
// the length of the text.
double Measure(const QString& program, const QStringList& arguments, long long* length)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(program, arguments);
    if (!run.waitForFinished(120000) || run.exitCode() != 0)
        return -1;
    const QList<QByteArray> figures = run.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        return -1;
    *length = figures[1].toLongLong();
    return figures[0].toDouble();
}

// A page of about `bytes` bytes of paragraphs.
void WritePage(const QString& path, size_t bytes)
{
    const std::string paragraph = "<p>Der schnelle braune Fuchs springt über den faulen Hund, und "
                                  "die Größe der Übung ändert daran nichts.</p>\n";
    std::string page = "<html><head><meta charset=\"utf-8\"></head><body>\n";
    while (page.size() < bytes)
        page += paragraph;
    page += "</body></html>\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(page.data(), qint64(page.size())) != qint64(page.size()))
        std::fprintf(stderr, "browser_bench: cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--road")
        return RunRoad(argv[2]);

    BenchMachine machine;
    if (!machine.Install())
        return 1;
    machine.Enter();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    struct Page {
        const char* name;
        size_t bytes;
    };
    std::printf("%-14s %12s %14s %8s %10s\n", "page", "road ms", "minimal ms", "ratio", "text");
    for (const Page& page : {Page{"small (1 KB)", 1000}, Page{"large (2 MB)", 2 * 1024 * 1024}}) {
        const QString path = machine.Dir + QString("/page-%1.html").arg(page.bytes);
        WritePage(path, page.bytes);
        std::vector<double> road, minimal;
        long long roadLength = 0, minimalLength = 0;
        for (int i = 0; i < Rounds; ++i) {
            road.push_back(Measure(BenchBin() + "/browser_bench", {"--road", path}, &roadLength));
            minimal.push_back(Measure(BenchBin() + "/browser_bench_minimal", {path}, &minimalLength));
        }
        const double r = Median(road), m = Median(minimal);
        std::printf("%-14s %12.1f %14.1f %8.2f %10lld%s\n", page.name, r, m, m > 0 ? r / m : 0.0, roadLength,
                    roadLength == minimalLength ? "" : " (the texts differ in length)");
    }
    return 0;
}
