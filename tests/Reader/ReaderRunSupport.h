#pragma once
// In-process runs of the reading program's main form: a Qt application, a fresh Application and
// an empty emulated machine per test, the program's arguments, message boxes answered as a user
// would, and watchdogs.
#include "Reader1.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ReaderRunTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's arguments after its name, split as the process command line is.
    static void Arguments(const std::string& commandLine);
    // Creates the configuration key with these REG_DWORD values.
    static void Configure(const std::vector<std::pair<std::string, DWORD>>& values);
    std::string DebugLog() const;

    std::string Dir, Root, Temp;
};

// What the user saw in a modal window, answered with its first button (message boxes) or
// "Ok"/close (forms): right away, or once the window has been open for a while, as a user who
// reads it first.
struct SeenBox {
    std::string caption, text;
    bool waitWindowShown; // the wait window was on screen while the box was
};

class BoxAnswerer {
public:
    explicit BoxAnswerer(int answerAfterMs = 0);
    std::vector<SeenBox> Seen;

private:
    QTimer FPoll;
    QPointer<QWidget> FOpen; // the modal window being read, not yet answered
    std::chrono::steady_clock::time_point FOpenedAt;
};

// Ends the process when a test hangs in a place no event loop reaches (a blocking wait); the
// QTimer part fails the test and ends the loops when they still run.
class Watchdog {
public:
    explicit Watchdog(int seconds = 60);
    ~Watchdog();

private:
    QTimer FTimer;
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FStopped = false;
    std::thread FThread;
};

// Pumps the application's events until done() holds or the patience runs out.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 20000);
