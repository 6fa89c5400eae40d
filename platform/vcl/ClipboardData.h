#pragma once
// What the desktop's clipboard holds, as Qt offers it.
class QClipboard;
class QMimeData;

// Qt's clipboard of the application object; null when the process has no QGuiApplication.
QClipboard* DesktopClipboard();

// The data of the clipboard (mode Clipboard); null when there is no clipboard to ask. Valid until
// the clipboard changes.
const QMimeData* ClipboardMimeData();
