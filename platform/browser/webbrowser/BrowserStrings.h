#pragma once
// Texts between the web engine (QString) and clients (BSTR): both are UTF-16.
#include "com/BStr.h"

#include <QString>

inline QString FromBstr(BSTR text)
{
    return QString::fromUtf16(text, text ? qsizetype(SysStringLen(text)) : 0);
}

inline BSTR ToBstr(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}
