// Prints the peak memory (VmHWM) of one run of "reader -d" with a three-word text on a fresh
// machine, through the character and through the speech control, beside the peak of a minimal
// Qt Widgets program with an icon in the notification area (tray_minimal). All run on a desktop
// of their own with a notification area; the peak is the one the kernel reports at the exit.
#include "support/Programs.h"
#include "support/TestMachine.h"
#include "support/TraySession.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int PatienceSeconds = 120;

// Runs the program to its end (killing it after PatienceSeconds); its peak resident size in kB,
// or -1 when it could not run or did not end normally.
long PeakKb(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    for (int waited = 0; waited < PatienceSeconds * 10; ++waited) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
        usleep(100000);
    }
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    return -1;
}

void Line(const char* what, long kb, long yardstick)
{
    if (kb < 0) {
        std::printf("  %-44s failed\n", what);
        return;
    }
    std::printf("  %-44s %7ld kB", what, kb);
    if (yardstick > 0)
        std::printf("   %.2f times (goal: at most 1.50)", double(kb) / double(yardstick));
    std::printf("\n");
}

} // namespace

int main()
{
    std::string problem;
    auto session = TraySession::StartEntered(problem, TraySession::DefaultScreen);
    if (!session) {
        std::printf("no desktop: %s\n", problem.c_str());
        return 1;
    }
    const std::string bin = BinDir();
    const std::vector<std::string> reader = {bin + "/reader", "-d", "Guten Tag allerseits"};

    const long minimal = PeakKb({bin + "/tray_minimal"});
    TestMachine character, speech;
    long throughCharacter = -1, throughSpeech = -1;
    if (character.Install({}))
        throughCharacter = PeakKb(reader);
    if (speech.Install({"agent"}))
        throughSpeech = PeakKb(reader);

    std::printf("Peak memory (VmHWM) of one run each:\n");
    Line("minimal Qt Widgets program with a tray icon", minimal, 0);
    Line("reader -d, three words, through the character", throughCharacter, minimal);
    Line("reader -d, three words, through the control", throughSpeech, minimal);
    return 0;
}
