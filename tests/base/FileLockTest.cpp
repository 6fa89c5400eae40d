// Lock files: the waits for a lock another holds.
#include "base/FileLock.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The bounded wait pauses between its tries and ends when the holder lets go, or not held when its
// bound has gone by; a free lock is taken at once.
TEST(FileLock, BoundedWaitEndsWhenTheHolderLetsGoOrItsBoundIsOver)
{
    struct Case {
        const char* Name;
        bool OtherHolds;
        int ReleaseAfterPauses; // 0: the other never lets go
        std::chrono::milliseconds Bound;
        bool Held;
    } cases[] = {
        {"Free", false, 0, 0ms, true},
        {"ReleasedWhileWaiting", true, 3, 300s, true},
        {"HeldThroughout", true, 0, 200ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchFolder dir;
        const std::string path = dir / "start.lock";
        std::optional<FileLock> other;
        if (c.OtherHolds)
            other.emplace(path);
        int pauses = 0;
        FileLock lock(path, c.Bound, [&] {
            if (++pauses == c.ReleaseAfterPauses)
                other.reset();
            std::this_thread::sleep_for(10ms);
        });
        EXPECT_EQ(lock.Held(), c.Held);
        if (!c.OtherHolds)
            EXPECT_EQ(pauses, 0);
        else if (c.ReleaseAfterPauses > 0)
            EXPECT_EQ(pauses, c.ReleaseAfterPauses);
        else
            EXPECT_GT(pauses, 0);
    }
}

// The blocking wait says once that it waits, and only when another holds the lock.
TEST(FileLock, BlockingWaitSaysOnceThatItWaits)
{
    ScratchFolder dir;
    const std::string path = dir / "setup.lock";
    int told = 0;
    {
        FileLock free(path, [&] { ++told; });
    }
    EXPECT_EQ(told, 0);

    std::optional<FileLock> other(std::in_place, path);
    FileLock lock(path, [&] {
        ++told;
        other.reset();
    });
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(told, 1);
}

} // namespace
