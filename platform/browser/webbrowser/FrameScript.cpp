/*
 * Runs a script in one frame of a page and waits for its answer. FrameScriptSource wraps the body
 * in a script that walks from the top window along the path and reports its outcome as an object
 * {r, v}. RunFrameScript sends that script to the application world. It then runs a local event
 * loop until the callback delivers the answer or kScriptAnswerMs passes, and maps r to an HRESULT
 * and a failure text.
 */
#include "browser/webbrowser/FrameScript.h"

#include "base/Trace.h"

#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

namespace {

// The frame is reached from the top window through the windows' frame lists, which another
// origin's window exposes too; its document is not, which the access to `document` reports.
QString FrameScriptSource(const FramePath& path, const QString& body)
{
    // A path {1, 0} becomes "[1,0]", and the script goes to w[1][0]; an empty path leaves w the
    // top window.
    QStringList indices;
    for (int i : path)
        indices << QString::number(i);
    return QStringLiteral("(function() {"
                          "  var w = window, path = [%1];"
                          "  for (var i = 0; i < path.length; ++i) {"
                          "    if (!(path[i] < w.length)) return {r: 'gone'};"
                          "    w = w[path[i]];"
                          "  }"
                          "  var d;"
                          "  try { d = w.document; } catch (e) { return {r: 'denied'}; }"
                          "  if (!d) return {r: 'denied'};"
                          "  try { return {r: 'ok', v: (function(w, d) { %2 })(w, d)}; }"
                          "  catch (e) { return {r: 'error', v: String(e)}; }"
                          "})()")
        .arg(indices.join(','), body);
}

// The answer is shared with the callback, so a callback that comes after RunFrameScript has
// returned still writes to live memory.
struct Answer {
    bool came = false;
    QVariant value;
};

} // namespace

HRESULT RunFrameScript(QWebEnginePage* page, const FramePath& path, const QString& body, QVariant* value,
                       QString* failure)
{
    *value = QVariant();
    failure->clear();
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    // The QPointer turns null once the loop is gone, so a late answer quits no destroyed loop.
    QPointer<QEventLoop> waiting(&loop);
    page->runJavaScript(FrameScriptSource(path, body), QWebEngineScript::ApplicationWorld,
                        [answer, waiting](const QVariant& result) {
                            answer->came = true;
                            answer->value = result;
                            if (waiting)
                                waiting->quit();
                        });
    // When the answer is already in, no wait is started.
    if (!answer->came) {
        // The timer belongs to the loop and ends the wait after kScriptAnswerMs unless the
        // callback quit it first.
        QTimer::singleShot(kScriptAnswerMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!answer->came) {
        *failure = QStringLiteral("die Seite hat nicht rechtzeitig geantwortet");
        TW_TRACE(browser, "no answer to a script within %d ms", kScriptAnswerMs);
        return E_FAIL;
    }
    // An answer that is not an object has no "r", so the last branch applies.
    const QVariantMap result = answer->value.toMap();
    const QString outcome = result.value(QStringLiteral("r")).toString();
    if (outcome == QLatin1String("ok")) {
        *value = result.value(QStringLiteral("v"));
        return S_OK;
    }
    // The script reports "denied" both when reading the document throws and when it yields
    // nothing.
    if (outcome == QLatin1String("denied")) {
        *failure = QStringLiteral("das Dokument des Rahmens gehört zu einem anderen Ursprung");
        return E_ACCESSDENIED;
    }
    if (outcome == QLatin1String("gone"))
        *failure = QStringLiteral("den Rahmen gibt es nicht");
    else if (outcome == QLatin1String("error"))
        *failure = QStringLiteral("Skriptfehler: ") + result.value(QStringLiteral("v")).toString();
    else
        *failure = QStringLiteral("die Seite hat kein Ergebnis geliefert");
    return E_FAIL;
}
