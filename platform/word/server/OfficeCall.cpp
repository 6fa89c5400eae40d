#include "word/server/OfficeCall.h"

#include "base/SysUtils.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Beyond the limit, how long the watcher waits for a client that neither returned nor ended.
constexpr std::chrono::seconds WatcherGrace{30};

// A process outside this one, in a session of its own, that ends the office's process group when
// this process goes away before the watch is released, or when `patience` has passed.
class OfficeWatch {
public:
    OfficeWatch(pid_t officeSession, std::chrono::seconds patience)
    {
        if (officeSession <= 0)
            return;
        int channel[2];
        if (::pipe2(channel, O_CLOEXEC) != 0)
            throw Exception(AnsiString("cannot watch the office: ") + std::strerror(errno));
        const int timeout = static_cast<int>(std::chrono::milliseconds(patience).count());
        // Twice forked, so that init reaps the watcher; between fork and _exit only system calls.
        const pid_t middle = ::fork();
        if (middle == 0) {
            if (::fork() == 0) {
                ::setsid();
                const int watched = channel[0];
                ::close(channel[1]);
                if (watched > 3)
                    ::close_range(3, static_cast<unsigned>(watched) - 1, 0);
                ::close_range(static_cast<unsigned>(watched) + 1, ~0U, 0);
                pollfd wait{watched, POLLIN, 0};
                int ready;
                while ((ready = ::poll(&wait, 1, timeout)) < 0 && errno == EINTR) {
                }
                char released = 0;
                if (ready > 0 && ::read(watched, &released, 1) == 1)
                    ::_exit(0);
                ::kill(-officeSession, SIGKILL);
                ::_exit(0);
            }
            ::_exit(0);
        }
        ::close(channel[0]);
        if (middle < 0) {
            const int error = errno;
            ::close(channel[1]);
            throw Exception(AnsiString("cannot watch the office: ") + std::strerror(error));
        }
        int status = 0;
        while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
        }
        release_ = channel[1];
    }

    ~OfficeWatch()
    {
        if (release_ < 0)
            return;
        const char released = 1;
        while (::write(release_, &released, 1) < 0 && errno == EINTR) {
        }
        ::close(release_);
    }

    OfficeWatch(const OfficeWatch&) = delete;
    OfficeWatch& operator=(const OfficeWatch&) = delete;

private:
    int release_ = -1;
};

struct CallState {
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;
};

// The calls whose threads have not let go of them yet.
struct RunningCalls {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
};

// Never destroyed: calls past their limit may still end while the process ends.
RunningCalls& Running()
{
    static RunningCalls* running = new RunningCalls;
    return *running;
}

void CountCall(int change)
{
    RunningCalls& running = Running();
    std::lock_guard<std::mutex> hold(running.lock);
    running.count += change;
    running.changed.notify_all();
}

} // namespace

bool RunWithin(std::chrono::seconds limit, pid_t officeSession, std::function<void()> call)
{
    OfficeWatch watch(officeSession, limit + WatcherGrace);
    auto state = std::make_shared<CallState>();
    CountCall(+1);
    try {
        std::thread([state, call = std::move(call)]() mutable {
            call();
            // The call's references to the office's objects go on this thread, before the caller,
            // who may be about to end the process, hears of the end.
            call = nullptr;
            {
                std::lock_guard<std::mutex> hold(state->lock);
                state->ended = true;
                state->changed.notify_all();
            }
            CountCall(-1);
        }).detach();
    } catch (...) {
        CountCall(-1);
        throw;
    }
    std::unique_lock<std::mutex> hold(state->lock);
    return state->changed.wait_for(hold, limit, [&] { return state->ended; });
}

bool AwaitCalls(std::chrono::seconds limit)
{
    RunningCalls& running = Running();
    std::unique_lock<std::mutex> hold(running.lock);
    return running.changed.wait_for(hold, limit, [&] { return running.count == 0; });
}
