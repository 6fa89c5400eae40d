/*
 * Starts and waits for programs in two ways: raw children through posix_spawnp and waitpid, and
 * QProcess objects polled through WaitUntil. Both kill a program that overruns its time and report
 * -1 for it.
 */
#include "support/Programs.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

// /proc/self/exe is the Linux link to this test program's binary.
std::string OwnFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

} // namespace

std::string BinDir()
{
    const char* bin = std::getenv("TONWICK_BIN_DIR");
    // An empty TONWICK_BIN_DIR counts as unset.
    return bin && *bin ? std::string(bin) : OwnFolder();
}

void UseOwnFolderAsBinDir()
{
    if (!std::getenv("TONWICK_BIN_DIR"))
        setenv("TONWICK_BIN_DIR", OwnFolder().c_str(), 1);
}

pid_t StartProgram(const std::vector<std::string>& args, const std::string& log)
{
    // A copy, because posix_spawnp takes non-const char pointers; the list must end in a null
    // pointer.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log opens as standard output, truncated on each start, and standard error is then made a
    // copy of it, so both land in one file.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << args[0];
    return rc == 0 ? pid : -1;
}

int WaitForExit(pid_t pid, int timeoutMs)
{
    if (pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
        // Waited for after the kill so that no zombie stays behind.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    // An exit(3) gives 3; a child ended by a signal, or a waitpid error, gives -1.
    return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int WaitForExit(QProcess& process, int timeoutMs, const std::function<void()>& meanwhile, int stepMs)
{
    // A program seen to end during an earlier wait of the test is not waited for: Qt's wait for
    // it would fail.
    const bool ended = WaitUntil(
        [&] {
            if (process.state() == QProcess::NotRunning)
                return true;
            if (meanwhile)
                meanwhile();
            // Each round blocks at most stepMs, so meanwhile runs about once per stepMs.
            return process.waitForFinished(stepMs);
        },
        timeoutMs, {}, 0);
    if (!ended) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

std::string NextLine(QProcess& process, int timeoutMs)
{
    WaitUntil(
        [&] {
            // Waits in steps of 100 ms; a process that has ended stops the wait early, and without
            // a full line the result is then "".
            process.waitForReadyRead(100);
            return process.canReadLine() || process.state() == QProcess::NotRunning;
        },
        timeoutMs, {}, 0);
    if (!process.canReadLine())
        return "";
    return process.readLine().trimmed().toStdString();
}

int RunProgram(const std::vector<std::string>& argv, const std::string& log, int timeoutMs)
{
    return WaitForExit(StartProgram(argv, log), timeoutMs);
}
