#include "vcl/FontAliases.h"

#include "base/Trace.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

void LoadFontAliases()
{
    Q_INIT_RESOURCE(FontAliases);
    QFile file(QStringLiteral(":/vcl/FontAliases.conf"));
    if (!file.open(QIODevice::ReadOnly)) {
        TW_WARN(vcl, "Schriftzuordnung nicht lesbar: %s", qPrintable(file.fileName()));
        return;
    }
    const QByteArray xml = file.readAll();
    // The process's configuration, loaded from the system's files first if that has not happened.
    FcConfig* config = FcConfigGetCurrent();
    if (!config ||
        !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.constData()), FcTrue))
        TW_WARN(vcl, "Schriftzuordnung nicht geladen: %s", qPrintable(file.fileName()));
}
