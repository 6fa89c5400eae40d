#pragma once
// The desktop's clipboard in the Windows vocabulary: its text format and the formats it offers.
// It is Qt's clipboard (mode Clipboard) of the process's application object; without one the
// clipboard offers nothing.
#include "base/WinTypes.h"

// 8-bit text of the system code page (UTF-8), ended by a zero character. Offered whenever the
// clipboard holds text.
constexpr UINT CF_TEXT = 1;

// Whether the clipboard offers data in this format.
BOOL IsClipboardFormatAvailable(UINT format);

// How many formats the clipboard offers: one per type of data it holds (MIME types); a picture
// alone is offered in formats of its own and not as CF_TEXT.
int CountClipboardFormats();
