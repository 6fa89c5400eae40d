/*
 * Polls a condition, running an optional pump before each look and sleeping between looks, until
 * it holds or a steady-clock deadline passes; PumpUntil uses Qt event processing as that pump.
 */
#include "support/WaitUntil.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

bool WaitUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& pump,
               int stepMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (pump)
            pump();
        if (done())
            return true;
        // Checked after done(), so the condition gets one last look even when the deadline passed
        // during the pump or the sleep.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
}

void PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool PumpUntil(const std::function<bool()>& done, int timeoutMs, int stepMs)
{
    return WaitUntil(done, timeoutMs, PumpEvents, stepMs);
}
