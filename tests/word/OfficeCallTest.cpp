// Bounded calls on the office, from the word processor module's own source: what a call holds is
// gone once its end is told, and calls past their limit can be awaited.
#include "word/server/OfficeCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using std::chrono::seconds;

// Stands for a reference to one of the office's objects: letting go of it takes a while (as a
// release sent over the bridge does), and it tells when it is done.
class Held {
public:
    explicit Held(std::shared_ptr<std::atomic<bool>> released) : released_(std::move(released)) {}
    ~Held()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        *released_ = true;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    std::shared_ptr<std::atomic<bool>> released_;
};

TEST(OfficeCall, WhatACallHeldIsGoneWhenItsEndIsTold)
{
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<Held>(released);
    const std::optional<int> result = CallWithin<int>(seconds(60), 0, [held = std::move(held)] { return 7; });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 7);
    // The caller may end the process now: nothing of the call may be left on its thread.
    EXPECT_TRUE(*released) << "the call still held its objects after its end was told";
}

TEST(OfficeCall, CallsPastTheirLimitAreAwaited)
{
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<Held>(released);
    const std::optional<int> result = CallWithin<int>(seconds(1), 0, [answered, held = std::move(held)] {
        answered.wait();
        return 7;
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(AwaitCalls(seconds(1))) << "a call that still waits for its answer was not counted";

    answer.set_value();
    EXPECT_TRUE(AwaitCalls(seconds(120)));
    EXPECT_TRUE(*released) << "the call past its limit still held its objects";
}

} // namespace
