#pragma once
// The built programs and running programs from tests.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class QProcess;

// The folder of the built programs: $TONWICK_BIN_DIR, else the folder of this test program.
std::string BinDir();
// Sets TONWICK_BIN_DIR to this test program's folder unless it is set, for the programs that
// the test starts.
void UseOwnFolderAsBinDir();

// Starts argv (argv[0] looked up on PATH unless it is a path) with its output and errors going
// to log; its process id, or -1 (with a test failure) when it cannot start.
pid_t StartProgram(const std::vector<std::string>& argv, const std::string& log);
// The exit code of a started program; -1 when it did not end normally, or did not end within
// timeoutMs (it is killed then).
int WaitForExit(pid_t pid, int timeoutMs = 60000);
// The same for a program the test started as a QProcess; -1 also when it could not start.
// meanwhile, when given, runs while the program runs, before every wait of stepMs: what the test
// does as it waits (answering a window, noting what it shows).
int WaitForExit(QProcess& process, int timeoutMs, const std::function<void()>& meanwhile = {},
                int stepMs = 1000);
// The next line of a QProcess's output, trimmed; "" when none came within timeoutMs.
std::string NextLine(QProcess& process, int timeoutMs);
// Starts argv and waits for its exit code (see StartProgram, WaitForExit).
int RunProgram(const std::vector<std::string>& argv, const std::string& log, int timeoutMs = 60000);
