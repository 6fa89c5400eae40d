/*
 * Switched parses TONWICK_DEBUG once into a set of channel names plus an all flag. Enabled looks
 * channels up in that set. Write formats into a fixed buffer and prints one line under a mutex.
 */
#include "base/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace tw::trace {
namespace {
struct Channels {
    std::set<std::string> names;
    bool all = false;
};

const Channels& Switched()
{
    // A function-local static is initialised once and thread-safely, so changes to the environment
    // after the first call are ignored.
    static const Channels channels = [] {
        Channels c;
        const char* value = std::getenv("TONWICK_DEBUG");
        std::string list = value ? value : "";
        size_t start = 0;
        // The condition uses <= so that the piece after the last comma is read. "com,,all," sets
        // all and adds only "com"; empty pieces are skipped.
        while (start <= list.size()) {
            size_t end = list.find(',', start);
            if (end == std::string::npos)
                end = list.size();
            std::string name = list.substr(start, end - start);
            if (name == "all")
                c.all = true;
            else if (!name.empty())
                c.names.insert(name);
            start = end + 1;
        }
        return c;
    }();
    return channels;
}
} // namespace

bool Enabled(const char* channel)
{
    const Channels& c = Switched();
    return c.all || c.names.count(channel) != 0;
}

void Write(const char* channel, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    // Text beyond 2047 characters is cut off by vsnprintf.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // One write per line, so that lines of two threads do not interleave.
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::fprintf(stderr, "tonwick %s: %s\n", channel, text);
}
} // namespace tw::trace
