#pragma once
// Calls on the office that a document can make last without end, bounded. A call runs on a thread
// of its own while the calling thread waits up to a limit; a call that did not end by then goes on
// in the background until the office answers or is ended. A call lets go of all it holds (the
// office's objects among it) before its end is told, so nothing of it is left once the caller goes
// on. While a call runs, a watcher process of its own ends the office's process group when this
// process ends before the call returned, so a reading its client abandoned does not keep the office
// busy.
#include "base/AnsiString.h"

#include <sys/types.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// How long a document's load, its text or its closing may take.
constexpr std::chrono::seconds ReadingLimit{45};
// How long a document may take to close after a call on it went past the limit.
constexpr std::chrono::seconds ClosingLimit{10};

// Runs `call` as above; true when it ended within `limit`. `call` must own all it uses.
// `officeSession` is the office's session (0: none is watched).
bool RunWithin(std::chrono::seconds limit, pid_t officeSession, std::function<void()> call);

// Waits up to `limit` until no call started by RunWithin runs any more, those past their limit
// among them; true when none does.
bool AwaitCalls(std::chrono::seconds limit);

// The result of `call` when it ended within `limit`, its exception passed on; nothing when it did not.
template <class T>
std::optional<T> CallWithin(std::chrono::seconds limit, pid_t officeSession, std::function<T()> call)
{
    auto result = std::make_shared<std::optional<T>>();
    auto error = std::make_shared<std::exception_ptr>();
    const bool ended = RunWithin(limit, officeSession, [result, error, call = std::move(call)] {
        try {
            *result = call();
        } catch (...) {
            *error = std::current_exception();
        }
    });
    if (!ended)
        return std::nullopt;
    if (*error)
        std::rethrow_exception(*error);
    return std::move(*result);
}
