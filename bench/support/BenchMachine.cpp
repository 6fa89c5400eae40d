/*
 * Builds a disposable machine for a benchmark. The constructor lays out folders in a temporary
 * directory, Install runs the setup program from the benchmark's own folder to fill Root, and
 * Enter or Environment then point this process or a child at it. Install has to succeed before
 * anything uses Root, and every folder goes away with the object.
 */
#include "BenchMachine.h"

#include <QDir>
#include <QProcess>

#include <cstdio>
#include <filesystem>

QString BenchBin()
{
    // Resolving /proc/self/exe gives the real folder of the running binary, even when it was
    // started through a link.
    return QString::fromStdString(std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

// dir_ is declared before the const members, so it already exists when they are built from its
// path.
BenchMachine::BenchMachine()
    : Dir(dir_.path()), Root(Dir + "/root"), Capture(Dir + "/capture"), Temp(Dir + "/temp")
{
    // Root is not made here; the setup program creates it.
    QDir().mkpath(Capture);
    QDir().mkpath(Temp);
}

bool BenchMachine::Install(const QStringList& without) const
{
    if (!dir_.isValid()) {
        std::fprintf(stderr, "no temporary folder for the machine: %s\n", qPrintable(dir_.errorString()));
        return false;
    }
    QStringList args{"--root", Root};
    for (const QString& name : without)
        args << "--without" << name;
    QProcess setup;
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(BenchBin() + "/tonwick-setup", args);
    // 300000 ms is five minutes; a timeout, crash or nonzero exit counts as failure.
    const bool done = setup.waitForFinished(300000);
    if (done && setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0)
        return true;
    std::fprintf(stderr, "tonwick-setup failed:\n%s\n", setup.readAll().constData());
    return false;
}

void BenchMachine::Enter() const
{
    qputenv("TONWICK_ROOT", Root.toUtf8());
    qputenv("TONWICK_SPEECH_CAPTURE", Capture.toUtf8());
    qputenv("TEMP", Temp.toUtf8());
}

QProcessEnvironment BenchMachine::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TONWICK_ROOT", Root);
    env.insert("TONWICK_SPEECH_CAPTURE", Capture);
    env.insert("TEMP", Temp);
    return env;
}
