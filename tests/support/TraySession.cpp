/*
 * Starts a private X display, a session bus and a tray host as child processes, one after another;
 * each reports back one line over a close-on-exec pipe that the child sees as a fixed descriptor.
 * The display number and bus address read from those pipes go into the environment of every later
 * child. Spawn forks and execs, ReadLine reads one reply under a shared 30-second deadline, and
 * End terminates and reaps a child. Stop ends the children in reverse order of starting; the
 * constructor calls it when a step fails, and the destructor always does.
 */
#include "support/TraySession.h"
#include "support/NamePattern.h"
#include "support/WaitUntil.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, walked by Environment() to copy every variable except the three the
// session replaces.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Owns both ends of a pipe created with O_CLOEXEC, so no end leaks into an exec'd child except the
// copy Spawn makes with dup2, which does not carry the flag.
struct Pipe {
    int read = -1, write = -1;
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("tray session: no pipe");
        read = fds[0];
        write = fds[1];
    }
    // Closes whatever ends are still held; after Release the read end belongs to the caller and is
    // left open.
    ~Pipe()
    {
        CloseWrite();
        if (read >= 0)
            close(read);
    }
    // Must run in the parent right after Spawn: while this process holds a write end, ReadLine
    // never sees end of file if the child dies before answering, and waits for the deadline
    // instead.
    void CloseWrite()
    {
        if (write >= 0)
            close(write);
        write = -1;
    }
    int Release()
    {
        const int fd = read;
        read = -1;
        return fd;
    }
};

// Starts argv with `toFd` made a copy of the pipe's write end; -1 when it cannot start. A quiet
// program's chatter on stderr is dropped. The program is ended with this process, also when a
// test dies without cleaning up.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int pipeWrite,
            int toFd, bool quiet = false)
{
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Recorded before fork so the child can tell, after setting its death signal, whether the
    // parent had already gone.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // The parent gets the child's pid, or -1 when fork fails; callers treat any value not above 0
    // as no child.
    if (pid != 0)
        return pid;
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal only covers a parent that dies after prctl; if it is already gone the child
    // exits instead of running unowned.
    if (getppid() != parent)
        _exit(127);
    // The dup2 copy loses close-on-exec, so only this descriptor of the pipe survives exec: fd 3
    // for Xvfb and dbus-daemon, stdout for the host and xdotool.
    if (pipeWrite >= 0)
        dup2(pipeWrite, toFd);
    if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
    }
    // Reached only when exec fails; the child then exits, its write end closes, and the parent
    // reads end of file.
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

// One line from fd, without its line break; nothing at end of file or after the deadline.
std::optional<std::string> ReadLine(int fd, Clock::time_point deadline)
{
    std::string line;
    while (true) {
        // Remaining time is recomputed each round so one deadline bounds the whole line; e.g. with
        // 1200 ms left, poll waits at most 1200 ms for the next byte.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        // A passed deadline, a poll timeout (0) or a poll error (-1) all give nothing, and any
        // partial line is dropped.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char c;
        // One byte at a time so nothing past the line break is taken from the pipe; later output
        // stays there.
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line.push_back(c);
    }
}

// Sends SIGTERM, reaps the child and sets the pid to -1 so a second call does nothing; -1 and 0
// are skipped.
void End(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace

// Order matters: the bus starts with DISPLAY in its environment and the host with both variables,
// because display_ and busAddress_ are filled in only after each reply.
TraySession::TraySession(std::string hostProgram, std::string screen)
{
    if (hostProgram.empty())
        hostProgram = TONWICK_TRAY_HOST;
    // One deadline for all three replies together, not 30 seconds each.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    try {
        Pipe display;
        // -displayfd 3 makes Xvfb write its display number as a line to fd 3; e.g. a reply of "7"
        // gives display_ ":7".
        xvfb_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, Environment(),
                      display.write, 3, true);
        display.CloseWrite();
        // When fork failed there is nothing to read; the same test guards the bus and host reads.
        const auto number = xvfb_ > 0 ? ReadLine(display.read, deadline) : std::nullopt;
        if (!number)
            throw std::runtime_error("tray session: Xvfb did not start");
        display_ = ":" + *number;

        Pipe bus;
        // --nofork keeps the daemon itself as the child, so End kills and reaps the right process.
        bus_ = Spawn({"dbus-daemon", "--session", "--nofork", "--print-address=3"}, Environment(), bus.write,
                     3, true);
        bus.CloseWrite();
        const auto address = bus_ > 0 ? ReadLine(bus.read, deadline) : std::nullopt;
        if (!address)
            throw std::runtime_error("tray session: dbus-daemon did not start");
        busAddress_ = *address;

        Pipe host;
        // The host answers on stdout and keeps this process's stderr; its first line must be
        // exactly "ready".
        host_ = Spawn({hostProgram}, Environment(), host.write, 1);
        host.CloseWrite();
        const auto ready = host_ > 0 ? ReadLine(host.read, deadline) : std::nullopt;
        if (!ready || *ready != "ready")
            throw std::runtime_error("tray session: " + hostProgram + " did not start");
        // Kept open: the host reports on it for as long as it runs.
        hostOutput_ = host.Release();
    } catch (...) {
        // Ends whatever started so far; pids still -1 are skipped, and the pipes were already
        // closed by their destructors as the exception left the try block.
        Stop();
        throw;
    }
}

TraySession::~TraySession() { Stop(); }

void TraySession::Stop()
{
    End(host_);
    End(bus_);
    End(xvfb_);
    if (hostOutput_ >= 0)
        close(hostOutput_);
    hostOutput_ = -1;
}

// Copies this process's environment minus the three session variables, then adds the session's
// values; rfind at position 0 tests only the prefix. A value not yet known is left out rather than
// inherited, so Xvfb starts with no DISPLAY at all.
std::vector<std::string> TraySession::Environment() const
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    if (!display_.empty())
        env.push_back("DISPLAY=" + display_);
    if (!busAddress_.empty())
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    // Always added, so Qt programs in the session use X whatever platform the tests run with.
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

void TraySession::Enter() const
{
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

std::optional<std::string> TraySession::Xdotool(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Pipe output;
    const pid_t pid = Spawn(argv, Environment(), output.write, 1);
    output.CloseWrite();
    if (pid <= 0)
        return std::nullopt;
    std::string text;
    char buffer[512];
    ssize_t n;
    // Reads to end of file, retrying reads cut short by a signal, and waits for the child only
    // afterwards, so a child writing more than the pipe holds is never left blocked.
    while ((n = read(output.read, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal or a nonzero exit counts as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// Turns a start failure into null plus the message in problem; Enter runs only on success, so a
// failed start leaves this process's environment unchanged.
std::unique_ptr<TraySession> TraySession::StartEntered(std::string& problem, const std::string& screen)
{
    std::unique_ptr<TraySession> session;
    try {
        session = std::make_unique<TraySession>("", screen);
    } catch (const std::exception& e) {
        problem = e.what();
        return nullptr;
    }
    session->Enter();
    return session;
}

// Returns the first id of xdotool's newline-separated list; e.g. "4194307\n4194311\n" gives
// "4194307", and output without a break is taken whole.
std::string TraySession::FindIcon(const std::string& tip) const
{
    const auto found = Xdotool(
        {"search", "--all", "--onlyvisible", "--pid", std::to_string(host_), "--name", NamePattern(tip)});
    if (!found)
        return "";
    return found->substr(0, found->find('\n'));
}

std::string TraySession::WaitForIcon(const std::string& tip, int timeoutMs,
                                     const std::function<void()>& pump) const
{
    std::string window;
    // The assignment inside the predicate keeps the last look's result: the window that ended the
    // wait, or "" after a timeout.
    WaitUntil([&] { return !(window = FindIcon(tip)).empty(); }, timeoutMs, pump);
    return window;
}

bool TraySession::WaitForNoIcon(const std::string& tip, int timeoutMs,
                                const std::function<void()>& pump) const
{
    return WaitUntil([&] { return FindIcon(tip).empty(); }, timeoutMs, pump);
}

bool TraySession::Click(const std::string& window, int button) const
{
    // The pointer goes to offset 16,16 from the window's top-left corner before the click; true
    // only when xdotool exits with status 0.
    return Xdotool({"mousemove", "--window", window, "16", "16", "click", std::to_string(button)})
        .has_value();
}
