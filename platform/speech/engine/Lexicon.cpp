/*
 * Reads, writes and applies the lexicon, stored as one tab-separated word and pronunciation per
 * line. LoadLexicon tolerates a missing file and malformed lines, and SaveLexicon writes the whole
 * list atomically. ApplyLexicon rewrites a text in one pass with a single case-insensitive regular
 * expression built from the entries.
 */
#include "speech/engine/Lexicon.h"

#include "base/AtomicFile.h"
#include "base/SysUtils.h"
#include "speech/engine/SpeechModes.h"

#include <QFile>
#include <QRegularExpression>

std::string LexiconFile() { return SpeechFolder() + "/lexicon.txt"; }

std::vector<LexiconEntry> LoadLexicon(const std::string& file)
{
    std::vector<LexiconEntry> entries;
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    // Lines without a tab, or starting with one, are skipped. Trimming also removes a trailing
    // carriage return.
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
    std::string text;
    for (const LexiconEntry& e : entries) {
        // Entries containing a tab or newline are left out, since they would break the
        // one-line-per-entry format.
        if (e.Word.find_first_of("\t\n") != std::string::npos ||
            e.Pronunciation.find_first_of("\t\n") != std::string::npos)
            continue;
        text += e.Word + "\t" + e.Pronunciation + "\n";
    }
    try {
        // The underlying error is replaced by one that names the lexicon file.
        WriteFileAtomically(file, text, 0644);
    } catch (const Exception&) {
        throw Exception("Das Lexikon konnte nicht gespeichert werden: " + file);
    }
}

std::string ApplyLexicon(const std::string& text, const std::vector<LexiconEntry>& entries)
{
    // All words in one pattern, one group each in the list's order: at each place the first entry
    // that matches wins, and the text is walked once, so no replacement is looked at again.
    QString alternatives;
    std::vector<const LexiconEntry*> byGroup;
    for (const LexiconEntry& e : entries) {
        if (e.Word.empty())
            continue;
        if (!byGroup.empty())
            alternatives += '|';
        alternatives += '(' + QRegularExpression::escape(QString::fromStdString(e.Word)) + ')';
        byGroup.push_back(&e);
    }
    if (byGroup.empty())
        return text;
    // Word boundaries by letters and digits, so "Straße" or "Öl" match as whole words too.
    const QRegularExpression re("(?<![\\w])(?:" + alternatives + ")(?![\\w])",
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::UseUnicodePropertiesOption);
    const QString s = QString::fromStdString(text);
    QString out;
    qsizetype last = 0;
    // Alternatives are tried left to right, so with the entries "New" and then "New York", the
    // text "New York" matches "New". The first group with a start position identifies the entry.
    for (auto it = re.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        int group = 1;
        while (m.capturedStart(group) < 0)
            ++group;
        out +=
            s.mid(last, m.capturedStart() - last) + QString::fromStdString(byGroup[group - 1]->Pronunciation);
        last = m.capturedEnd();
    }
    // Without any match, out stays empty and the whole text is returned.
    return (out + s.mid(last)).toStdString();
}
