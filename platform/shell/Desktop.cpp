// The cursor position and the foreground window.
#include "shell/ShellApi.h"

#include "vcl/Forms.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

// Reads the cursor position from Qt, and raises and activates the form found for a handle. Both
// return FALSE without acting when there is no usable application, screen or form.
BOOL GetCursorPos(POINT* point)
{
    // A plain QCoreApplication fails the qobject_cast, because QCursor needs a GUI application.
    if (!point || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        !QGuiApplication::primaryScreen())
        return FALSE;
    const QPoint position = QCursor::pos();
    point->x = position.x();
    point->y = position.y();
    return TRUE;
}

BOOL SetForegroundWindow(HWND window)
{
    TForm* form = FindControl(window);
    if (!form)
        return FALSE;
    form->raise();
    form->activateWindow();
    return TRUE;
}
