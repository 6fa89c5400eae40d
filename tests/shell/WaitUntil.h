#pragma once
// Waiting in tests: looks again and again until a condition holds or the time is up, so a broken
// test fails instead of hanging.
#include <functional>

// Runs pump (when given), then checks done(), every stepMs until done() holds; false when it
// still does not after timeoutMs. An in-process test passes its event pump; a test that waits for
// another program passes none.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& pump = {},
               int stepMs = 50);
