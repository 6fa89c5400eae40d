/*
 * Installs a Qt message handler that writes every Qt message to the trace log, prefixed with its
 * category unless that is Qt's default category.
 */
#include "vcl/QtMessages.h"

#include "base/Trace.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

namespace {

void WriteQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = message.toUtf8();
    // Qt's messages of its own categories name them ("qt.qpa.xcb: ..."); its plain ones do not.
    const char* category =
        context.category && std::strcmp(context.category, "default") != 0 ? context.category : "";
    const char* separator = *category ? ": " : "";
    switch (type) {
    case QtCriticalMsg:
    // Critical and fatal messages are logged as warnings; debug, info and warning messages only as
    // trace.
    case QtFatalMsg: TW_WARN(qt, "%s%s%s", category, separator, text.constData()); break;
    case QtDebugMsg:
    case QtInfoMsg:
    case QtWarningMsg: TW_TRACE(qt, "%s%s%s", category, separator, text.constData()); break;
    }
}

} // namespace

void RouteQtMessages() { qInstallMessageHandler(WriteQtMessage); }
