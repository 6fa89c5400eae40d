#pragma once
// Waiting in tests: looks again and again until a condition holds or the time is up, so a broken
// test fails instead of hanging.
#include <functional>

// How long a test waits for what should come at once (ms); only a broken test waits that long.
constexpr int Patience = 20000;

// Runs pump (when given), then checks done(), every stepMs until done() holds; false when it
// still does not after timeoutMs. An in-process test passes its event pump; a test that waits for
// another program passes none.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = Patience,
               const std::function<void()>& pump = {}, int stepMs = 50);

// One round of the process's Qt events: the pump of an in-process test.
void PumpEvents();
// WaitUntil with that pump; a benchmark that reads its clock when the wait ends looks again
// without a pause (stepMs 0).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = Patience, int stepMs = 10);
