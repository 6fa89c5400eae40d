/*
 * Answers the Windows clipboard queries from the MIME data of Qt's clipboard.
 */
#include "vcl/ClipboardFormats.h"

#include "vcl/ClipboardData.h"

#include <QMimeData>

BOOL IsClipboardFormatAvailable(UINT format)
{
    const QMimeData* data = ClipboardMimeData();
    // Any format other than CF_TEXT reads as absent.
    return format == CF_TEXT && data && data->hasText();
}

int CountClipboardFormats()
{
    const QMimeData* data = ClipboardMimeData();
    return data ? static_cast<int>(data->formats().size()) : 0;
}
