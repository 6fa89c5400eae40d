#include "browser/webbrowser/WebEngine.h"

#include "base/Trace.h"
#include "browser/webbrowser/EngineSandbox.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QWebEngineProfile>

namespace {

QLoggingCategory::CategoryFilter PreviousFilter = nullptr;

// The engine describes its set-up in an information block at every start; that says nothing to a
// user of the browser. Everything else goes to the filter that was there.
void EngineLogFilter(QLoggingCategory* category)
{
    if (PreviousFilter)
        PreviousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0)
        category->setEnabled(QtInfoMsg, false);
}

// The engine's switches, before it starts: the pages are never shown, so nothing is drawn on a
// GPU; the renderers' sandbox is switched off only where the machine cannot set it up.
void PrepareEngineSwitches()
{
    QByteArrayList add{"--disable-gpu"};
    const SandboxChoice sandbox = ChooseSandbox(ProbeSandbox());
    if (sandbox.on) {
        TW_TRACE(browser, "the web engine's renderers run in their sandbox");
    } else {
        TW_TRACE(browser, "the web engine's renderers run without their sandbox: %s", sandbox.reason);
        add << "--no-sandbox";
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QByteArray& flag : add) {
        if (!flags.split(' ').contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    PreviousFilter = QLoggingCategory::installFilter(EngineLogFilter);
}

} // namespace

bool WebEngineUsable()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        TW_WARN(browser, "the web engine needs the program's Qt GUI application, and there is none");
        return false;
    }
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        TW_WARN(browser, "the web engine needs shared OpenGL contexts (Qt::AA_ShareOpenGLContexts), "
                         "set before the application was made");
        return false;
    }
    if (QThread::currentThread() != app->thread()) {
        TW_WARN(browser, "the web engine runs on the application's thread only");
        return false;
    }
    return true;
}

QWebEngineProfile* BrowserProfile()
{
    static QWebEngineProfile* profile = nullptr;
    if (!profile) {
        PrepareEngineSwitches();
        // Without a storage name the profile is off the record: no cookies, cache or history on disk.
        profile = new QWebEngineProfile(QCoreApplication::instance());
        TW_TRACE(browser, "web engine profile made");
    }
    return profile;
}
