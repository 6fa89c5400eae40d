#pragma once
// The LibreOffice that the word processor started for a machine: found through the process id it
// recorded in <root>/office/soffice.pid. The office leads a process group of its own; a test ends
// it with that group, so no office outlives the test run.
#include <QFile>
#include <QString>

#include <chrono>
#include <csignal>
#include <sys/types.h>
#include <thread>

// The office's process id, or 0 when none was recorded.
inline pid_t MachineOfficePid(const QString& root)
{
    QFile file(root + "/office/soffice.pid");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const pid_t pid = QString::fromLatin1(file.readAll()).trimmed().toInt(&ok);
    return ok && pid > 0 ? pid : 0;
}

// A zombie counts as gone: the office is no child of ours, and who reaps it is not up to us.
inline bool ProcessAlive(pid_t pid)
{
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text[close + 2] != 'Z';
}

// Ends the office's process group (politely, then by force after 10 s) and waits until its leader
// is gone.
inline void KillMachineOffice(const QString& root)
{
    const pid_t pid = MachineOfficePid(root);
    if (!pid)
        return;
    ::kill(-pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ProcessAlive(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ProcessAlive(pid)) {
        ::kill(-pid, SIGKILL);
        for (int i = 0; i < 200 && ProcessAlive(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    QFile::remove(root + "/office/soffice.pid");
}
