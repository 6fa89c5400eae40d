#include "vcl/ClipboardData.h"

#include <QClipboard>
#include <QGuiApplication>

QClipboard* DesktopClipboard()
{
    // Qt makes the clipboard only for an application of the GUI kind.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

const QMimeData* ClipboardMimeData()
{
    QClipboard* clipboard = DesktopClipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}
