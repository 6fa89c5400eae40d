/*
 * Reads the desktop clipboard's text for the class library's clipboard object.
 */
#include "vcl/Clipbrd.h"

#include "base/SysUtils.h"
#include "vcl/ClipboardData.h"

#include <QClipboard>

bool TClipboard::HasFormat(WORD Format) const { return IsClipboardFormatAvailable(Format); }

AnsiString TClipboard::AsText() const
{
    QClipboard* clipboard = DesktopClipboard();
    if (!clipboard)
        throw Exception("Zwischenablage kann nicht geöffnet werden");
    // toStdString yields UTF-8; a clipboard without text gives an empty string.
    const AnsiString text = clipboard->text(QClipboard::Clipboard).toStdString();
    // CF_TEXT ends at its zero character.
    return text.substr(0, text.find('\0'));
}

TClipboard* Clipboard()
{
    // A function-local static: built on the first call, then the same object on every later call.
    static TClipboard clipboard;
    return &clipboard;
}
