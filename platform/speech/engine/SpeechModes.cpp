/*
 * Reads and writes the list of installed speech modes, a tab-separated text file under the root
 * folder, and derives each mode's identifier from its voice name. LoadRecordedModes turns each
 * line into a SpeechMode and fills its Id through ModeIdForVoice. SaveRecordedModes writes Voice
 * and Name back in the same shape, so a saved list loads again with the same ids.
 */
#include "speech/engine/SpeechModes.h"

#include "base/AtomicFile.h"
#include "base/Environment.h"
#include "base/SysUtils.h"

#include <QFile>
#include <QUuid>

namespace {
// Namespace of the name-based mode identifiers: every mode id is a version 5 GUID of the
// voice name in it, so a mode keeps its id across installations.
const QUuid ModeNamespace("{6b1f3c52-93a4-4e1e-9a57-2d0c7e4f8a11}");
} // namespace

std::string SpeechFolder()
{
    std::string root = TonwickRoot();
    // Trailing slashes are stripped so that a root of "/opt/tw/" still gives
    // "/opt/tw/windows/speech" without a doubled separator.
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root + "/windows/speech";
}

std::string ModesFile() { return SpeechFolder() + "/voices.txt"; }

std::vector<SpeechMode> LoadRecordedModes(const std::string& file)
{
    std::vector<SpeechMode> modes;
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly))
        return modes;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // Trimming drops carriage returns and surrounding spaces, so blank lines and lines
        // starting with '#' are recognised even with CRLF endings.
        QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        int tab = line.indexOf('\t');
        SpeechMode m;
        // Without a tab the whole line is both the voice and its display name, so "de" gives Voice
        // "de" and Name "de"; a line such as "\tName" has an empty voice and is skipped.
        m.Voice = (tab < 0 ? line : line.left(tab)).trimmed().toStdString();
        m.Name = tab < 0 ? m.Voice : line.mid(tab + 1).trimmed().toStdString();
        if (m.Voice.empty())
            continue;
        m.Id = ModeIdForVoice(m.Voice);
        modes.push_back(m);
    }
    return modes;
}

void SaveRecordedModes(const std::string& file, const std::vector<SpeechMode>& modes)
{
    std::string text;
    for (const SpeechMode& m : modes)
        text += m.Voice + "\t" + m.Name + "\n";
    try {
        WriteFileAtomically(file, text, 0644);
    } catch (const Exception&) {
        throw Exception("Die Sprechermodi konnten nicht gespeichert werden: " + file);
    }
}

std::string ModeIdForVoice(const std::string& voice)
{
    // The id depends only on the voice text, so the same voice gets the same id on every machine,
    // and two lines with the same voice share one id.
    QUuid id = QUuid::createUuidV5(ModeNamespace, QByteArray::fromStdString("espeak-ng:" + voice));
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}
