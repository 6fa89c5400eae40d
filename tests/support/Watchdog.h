#pragma once
// The watchdog of a test that runs an event loop: when the test runs out of time it fails it and
// ends every loop (modal dialogs and message boxes are rejected, menus closed, modal forms get
// mrCancel, the Application terminates), after a test's own action (alsoEnd) for the waits only
// it knows. A test that hangs where no event loop runs (a blocking wait, a process without an
// application) is ended with its whole process when the watchdog has run out twice over.
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class Watchdog {
public:
    explicit Watchdog(int milliseconds = 60000, std::function<void()> alsoEnd = {});
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    QTimer timer_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool stopped_ = false;
    std::thread thread_;
};
