#pragma once
// The class library's clipboard object: the desktop's clipboard (vcl/ClipboardFormats.h).
#include "base/AnsiString.h"
#include "base/WinTypes.h"
#include "vcl/ClipboardFormats.h"

class TClipboard {
public:
    // Whether the clipboard offers this format (IsClipboardFormatAvailable).
    bool HasFormat(WORD Format) const;
    // The clipboard's text in the text format CF_TEXT: UTF-8, up to its first zero character;
    // "" when it holds no text. Raises Exception when there is no clipboard to read (the process
    // has no application object of the GUI kind).
    AnsiString AsText() const;
};

// The process's one clipboard object, made at its first use.
TClipboard* Clipboard();
