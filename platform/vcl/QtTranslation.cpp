#include "vcl/QtTranslation.h"

#include "base/Trace.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void LoadQtGermanTranslation()
{
    // Kept for the rest of the process, with the application as its parent.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_de"), folder)) {
        TW_TRACE(vcl, "no German translation of Qt's dialogs in %s", qPrintable(folder));
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}
