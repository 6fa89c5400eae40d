#include "speech/engine/Lexicon.h"

#include "base/SysUtils.h"
#include "speech/engine/SpeechModes.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

std::string LexiconFile()
{
    return SpeechFolder() + "/lexicon.txt";
}

std::vector<LexiconEntry> LoadLexicon(const std::string& file)
{
    std::vector<LexiconEntry> entries;
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        int tab = raw.indexOf('\t');
        if (tab <= 0)
            continue;
        LexiconEntry e{raw.left(tab).trimmed().toStdString(), raw.mid(tab + 1).trimmed().toStdString()};
        if (!e.Word.empty())
            entries.push_back(e);
    }
    return entries;
}

void SaveLexicon(const std::string& file, const std::vector<LexiconEntry>& entries)
{
    QSaveFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::WriteOnly))
        throw Exception("Das Lexikon konnte nicht gespeichert werden: " + file);
    for (const LexiconEntry& e : entries) {
        if (e.Word.find_first_of("\t\n") != std::string::npos || e.Pronunciation.find_first_of("\t\n") != std::string::npos)
            continue;
        f.write(QByteArray::fromStdString(e.Word + "\t" + e.Pronunciation + "\n"));
    }
    if (!f.commit())
        throw Exception("Das Lexikon konnte nicht gespeichert werden: " + file);
}

std::string ApplyLexicon(const std::string& text, const std::vector<LexiconEntry>& entries)
{
    if (entries.empty())
        return text;
    QString s = QString::fromStdString(text);
    for (const LexiconEntry& e : entries) {
        // Word boundaries by letters and digits, so "Straße" or "Öl" match as whole words too.
        QRegularExpression re("(?<![\\w])" + QRegularExpression::escape(QString::fromStdString(e.Word)) + "(?![\\w])",
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        const QString replacement = QString::fromStdString(e.Pronunciation);
        QString out;
        qsizetype last = 0;
        for (auto it = re.globalMatch(s); it.hasNext();) {
            QRegularExpressionMatch m = it.next();
            out += s.mid(last, m.capturedStart() - last) + replacement;
            last = m.capturedEnd();
        }
        s = out + s.mid(last);
    }
    return s.toStdString();
}
