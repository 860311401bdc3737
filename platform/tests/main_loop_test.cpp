#include "platform/main_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using platform::MainLoop;

TEST(MainLoop, TimersFireInOrderOfTheirFireTimes) {
    // Each fire time counts from its own call. Calls held up (a loaded machine) by the 20 ms between two
    // fire times would reorder them, so a try whose calls took that long is made again.
    constexpr auto kGap = std::chrono::milliseconds(20);
    for (int attempt = 0; attempt < 20; ++attempt) {
        MainLoop loop;
        std::vector<int> order;
        const auto start = MainLoop::Clock::now();
        loop.scheduleTimer(0.06, false, [&] { order.push_back(3); });
        loop.scheduleTimer(0.02, false, [&] { order.push_back(1); });
        loop.scheduleTimer(0.04, false, [&] { order.push_back(2); });
        // Two timers due at the same time fire in the order they were made.
        loop.scheduleTimer(0.08, false, [&] { order.push_back(4); });
        loop.scheduleTimer(0.08, false, [&] { order.push_back(5); });
        if (MainLoop::Clock::now() - start >= kGap) continue;
        EXPECT_TRUE(loop.runUntil([&] { return order.size() == 5; }, 5));
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_TRUE(loop.isIdle());
        return;
    }
    FAIL() << "every try's calls were held up for 20 ms or more";
}

TEST(MainLoop, RepeatingTimerFiresUntilInvalidated) {
    MainLoop loop;
    int fired = 0;
    platform::TimerPtr t;
    t = loop.scheduleTimer(0.005, true, [&] {
        if (++fired == 3) t->invalidate();
    });
    EXPECT_TRUE(loop.runUntil([&] { return !t->isValid(); }, 5));
    loop.runFor(0.03);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST(MainLoop, InvalidatedOneShotTimerNeverFires) {
    MainLoop loop;
    bool fired = false;
    auto t = loop.scheduleTimer(0.01, false, [&] { fired = true; });
    t->invalidate();
    loop.runFor(0.03);
    EXPECT_FALSE(fired);
}

TEST(MainLoop, PostedJobsRunOnTheLoopThreadInOrder) {
    MainLoop loop;
    std::vector<int> order;
    std::atomic<bool> onLoopThread{true};
    auto loopThread = std::this_thread::get_id();
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            loop.post([&, i] {
                if (std::this_thread::get_id() != loopThread) onLoopThread = false;
                order.push_back(i);
            });
    });
    poster.join();
    EXPECT_TRUE(loop.runUntil([&] { return order.size() == 100; }, 5));
    EXPECT_TRUE(onLoopThread);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(order[i], i);
}

TEST(MainLoop, PostAndWaitBlocksUntilTheJobRan) {
    MainLoop loop;
    std::atomic<bool> ran{false}, returned{false};
    std::thread t([&] {
        loop.postAndWait([&] { ran = true; });
        returned = ran.load();
    });
    loop.runUntil([&] { return ran.load(); }, 5);
    t.join();
    EXPECT_TRUE(returned);
    // On the loop thread itself the job runs at once.
    bool inline_ran = false;
    loop.postAndWait([&] { inline_ran = true; });
    EXPECT_TRUE(inline_ran);
}

TEST(MainLoop, StopEndsRun) {
    MainLoop loop;
    loop.scheduleTimer(0.01, false, [&] { loop.stop(); });
    loop.run();
    SUCCEED();
}

namespace {

// Desktop events that never run out, as when each drawing of a window asks for the next.
class NeverIdleSource : public platform::LoopEventSource {
  public:
    bool dispatchPending() override {
        ++dispatched;
        return true;
    }
    bool waitAndDispatch(std::chrono::steady_clock::time_point) override { return dispatchPending(); }
    void wake() override {}
    int dispatched = 0;
};

}  // namespace

TEST(MainLoop, DesktopEventsThatNeverRunOutLeaveJobsAndTimersTheirTurn) {
    MainLoop loop;
    auto source = std::make_shared<NeverIdleSource>();
    loop.setEventSource(source);
    bool ran = false, fired = false;
    loop.post([&] { ran = true; });
    loop.scheduleTimer(0, false, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return ran && fired; }, 5));
    EXPECT_GT(source->dispatched, 0);
    loop.setEventSource(nullptr);
}
