#pragma once
// Diagnostics by channel. TW_TRACE(com, "...", ...) writes "tonwick com: ..." to stderr when the
// channel is switched on by TONWICK_DEBUG (a comma-separated list of channel names, or "all").
// TW_WARN writes always: for faults a user must learn of even without debugging.
#include <cstdarg>

#include "base/Export.h"

namespace tw::trace {
// Whether the named channel is on. TONWICK_DEBUG is read once, at the first call.
TW_API bool Enabled(const char* channel);
// Writes one line "tonwick <channel>: <text>" to stderr.
[[gnu::format(printf, 2, 3)]] TW_API void Write(const char* channel, const char* format, ...);
} // namespace tw::trace

#define TW_TRACE(channel, ...)                                                                               \
    do {                                                                                                     \
        if (::tw::trace::Enabled(#channel))                                                                  \
            ::tw::trace::Write(#channel, __VA_ARGS__);                                                       \
    } while (0)

#define TW_WARN(channel, ...) ::tw::trace::Write(#channel, __VA_ARGS__)
