#pragma once
// Test documents made by LibreOffice itself: a text file converted with soffice --convert-to, by
// an office of its own (profile in `folder`), never the machine's.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

// Converts `source` into `folder` as a document of the format `extension` (odt, docx, doc, rtf);
// its path, "" when the conversion failed.
inline QString ConvertDocument(const QString& source, const QString& extension, const QString& folder)
{
    const QString target = folder + "/" + QFileInfo(source).completeBaseName() + "." + extension;
    QProcess convert;
    convert.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    convert.start("soffice",
                  {"--headless", "--norestore",
                   "-env:UserInstallation=" + QUrl::fromLocalFile(folder + "/convert-profile").toString(),
                   "--convert-to", extension, "--outdir", folder, source});
    if (!convert.waitForFinished(120000) || !QFile::exists(target))
        return "";
    return target;
}
