// Run inside a D-Bus session (dbus-run-session -- build/bin/word_bench): the reader it starts for
// the memory figures needs one.
#include "BenchMachine.h"
#include "Figures.h"
#include "tests/word/ConvertDocument.h"
#include "tests/word/MachineOffice.h"

#include "com/BStr.h"
#include "com/ComApi.h"
#include "com/OleError.h"
#include "com/VariantHolder.h"
#include "word/wrapper/Word_97.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// In each cold round the machine's office is killed before the Word calls, so those calls start a
// fresh office.
constexpr int ColdRounds = 3;
constexpr int WarmRounds = 5;
constexpr int Paragraphs = 400;

// Elapsed time from a to b in milliseconds as a double, e.g. 1.5 s gives 1500.0.
double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The Word calls of a -doc reading, as the reader makes them; the length of the text read.
size_t ReadThroughWord(const QString& path)
{
    TWordApplication word(nullptr);
    word.AutoQuit = false;
    word.Connect();
    VariantHolder fileName = VariantHolder::OfText(path.toStdString());
    // Documents.Open takes nine optional arguments after the file name; each is passed as
    // EmptyParam.
    VARIANT omitted[9];
    for (VARIANT& v : omitted)
        v = EmptyParam();
    ComPtr<_Document> opened;
    HRESULT hr =
        word.get_Documents()->Open(fileName.In(), &omitted[0], &omitted[1], &omitted[2], &omitted[3],
                                   &omitted[4], &omitted[5], &omitted[6], &omitted[7], &omitted[8], &opened);
    OleServerCheck(hr, "Documents.Open");
    // The document handed back by Open is released at once; the text is taken through
    // ActiveDocument instead.
    opened = nullptr;
    ComPtr<Range> content;
    OleServerCheck(word.get_ActiveDocument()->get_Content(&content), "_Document.get_Content");
    BSTR text = nullptr;
    OleServerCheck(content->get_Text(&text), "Range.get_Text");
    // SysStringLen counts UTF-16 code units, not bytes. The BSTR is freed right after, so only the
    // length is kept.
    const size_t length = SysStringLen(text);
    SysFreeString(text);
    VARIANT save = EmptyParam(), format = EmptyParam(), route = EmptyParam();
    // Closing means the next round's Open starts with no document open.
    word.get_ActiveDocument()->Close(&save, &format, &route);
    return length;
}

double TimeWord(const QString& path)
{
    // The time covers connecting, opening, reading the text and closing.
    const Clock::time_point start = Clock::now();
    ReadThroughWord(path);
    return Ms(start, Clock::now());
}

// soffice --headless --cat with a profile of its own (made beforehand, so it is not counted).
double TimeCat(const QString& path, const QString& profile)
{
    const Clock::time_point start = Clock::now();
    QProcess cat;
    // The text written by --cat goes to the null device; only the wall time is measured.
    cat.setStandardOutputFile(QProcess::nullDevice());
    cat.start("soffice", {"--headless", "--norestore",
                          "-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(), "--cat", path});
    // The wait ends after 300000 ms (five minutes); the elapsed time is returned either way, so a
    // hanging soffice shows up as about 300000 ms.
    cat.waitForFinished(300000);
    return Ms(start, Clock::now());
}

// VmHWM of a process in kB, or -1.
long PeakKb(pid_t pid)
{
    // A line such as "VmHWM:   123456 kB": mid(6) drops the tag, trimmed() and the split on spaces
    // leave "123456".
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The office's main process soffice.bin: in the process group the pid file names.
pid_t OfficeMain(pid_t group)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries of /proc are processes; entries such as "self" are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        QFile cmd(QString::fromStdString(entry.path().string() + "/cmdline"));
        const pid_t pid = std::stoi(name);
        // The first process whose cmdline contains soffice.bin and whose process group is `group`
        // wins; 0 when none matches.
        if (cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains("soffice.bin") && ::getpgid(pid) == group)
            return pid;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // COM is set up before any Word call.
    CoInitialize(nullptr);
    BenchMachine machine;
    if (!machine.Install())
        return 1;
    machine.Enter();

    QFile source(machine.Dir + "/bericht.txt");
    if (!source.open(QIODevice::WriteOnly))
        return 1;
    // 400 lines, each one paragraph, numbered "Absatz 1" to "Absatz 400".
    for (int i = 1; i <= Paragraphs; ++i)
        source.write(
            QString("Absatz %1: Die Übung des Vorlesens braucht Geduld, Zeit und einen ruhigen Ort.\n")
                .arg(i)
                .toUtf8());
    source.close();
    const QString document = ConvertDocument(source.fileName(), "docx", machine.Dir);
    if (document.isEmpty()) {
        std::fprintf(stderr, "the document could not be made\n");
        return 1;
    }
    const QString catProfile = machine.Dir + "/cat-profile";
    // This first run builds the cat profile, so its creation is kept out of the timed rounds.
    TimeCat(document, catProfile);
    // The machine's office profile is made once too; then every cold round starts a fresh office.
    ReadThroughWord(document);

    std::vector<double> wordCold, catCold, wordWarm, catWarm;
    for (int i = 0; i < ColdRounds; ++i) {
        KillMachineOffice(machine.Root);
        wordCold.push_back(TimeWord(document));
        catCold.push_back(TimeCat(document, catProfile));
    }
    // No office is killed here, so the Word calls find the office left running by the round
    // before.
    for (int i = 0; i < WarmRounds; ++i) {
        wordWarm.push_back(TimeWord(document));
        catWarm.push_back(TimeCat(document, catProfile));
    }
    std::printf("document: %d paragraphs (.docx, %lld bytes)\n", Paragraphs,
                static_cast<long long>(QFileInfo(document).size()));
    const char* const line =
        "%-24s Word calls median %8.1f ms, soffice --cat median %8.1f ms, ratio %.2f (goal %s)\n";
    // The ratio is Word's median over cat's median: 1100 ms against 1000 ms gives 1.10. The goal
    // is printed as text and not compared.
    std::printf(line, "LibreOffice not running:", Median(wordCold), Median(catCold),
                Median(wordCold) / Median(catCold), "1.1");
    std::printf(line, "LibreOffice running:", Median(wordWarm), Median(catWarm),
                Median(wordWarm) / Median(catWarm), "0.2");

    // The real reader on the document: its peak memory up to its first spoken chunk (the
    // conversion is done by then), beside the office's.
    QProcess reader;
    QProcessEnvironment env = machine.Environment();
    // offscreen is the default only when the environment does not already name a platform.
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    reader.setProcessEnvironment(env);
    reader.start(BenchBin() + "/reader", {"-doc", document});
    long readerPeak = -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    // Polls every 20 ms for up to 60 s and keeps the highest VmHWM seen. The loop stops once a
    // .txt file appears in the capture folder, taken as the first spoken chunk.
    while (reader.state() != QProcess::NotRunning && Clock::now() < deadline) {
        readerPeak = std::max(readerPeak, PeakKb(static_cast<pid_t>(reader.processId())));
        if (!QDir(machine.Capture).entryList({"*.txt"}, QDir::Files).isEmpty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The reader is killed and waited for before the office's memory is read.
    reader.kill();
    reader.waitForFinished();
    // The pid file gives the process group; 0 from OfficeMain prints -1.
    const pid_t office = OfficeMain(MachineOfficePid(machine.Root));
    std::printf("peak memory (VmHWM): reader %ld kB, LibreOffice (soffice.bin) %ld kB\n", readerPeak,
                office ? PeakKb(office) : -1L);
    KillMachineOffice(machine.Root);
    return 0;
}
