/*
 * Tests cancelling threads and waiting for a condition while the main loop goes on serving queued
 * work. The loop is one object shared by these tests, so those that depend on its queue drain it
 * first. Conditions are made true by blocks posted to the loop, which means that a wait that
 * failed to run the loop would never return.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/ns_object_wait.h"
#include "foundation/ns_thread_additions.h"
#include "platform/main_loop.h"

namespace foundation {

namespace {

TEST(NSThreadAdditions, TerminateEndsALoopThatChecksCancel) {
    std::atomic<int> steps{0};
    // The body needs the thread object that is still being constructed, so it goes through a
    // pointer that must be set before start().
    NSThread* self = nullptr;
    NSThread thread([&] {
        while (!NSThreadAdditions::checkCancel(*self))
            ++steps;
    });
    self = &thread;
    thread.start();
    // Waits until the loop is really running, so the cancel reaches a thread in mid-work.
    while (steps < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    NSThreadAdditions::terminate(thread);
    thread.waitUntilFinished();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(thread.isCancelled());
}

TEST(NSThreadAdditions, TerminateLeavesAFinishedThreadAlone) {
    NSThread thread([] {});
    thread.start();
    thread.waitUntilFinished();
    NSThreadAdditions::terminate(thread);
    EXPECT_FALSE(thread.isCancelled());
}

TEST(NSObjectWait, TrueConditionReturnsWithoutRunningTheLoop) {
    auto& loop = platform::MainLoop::main();
    loop.drain();
    bool ran = false;
    loop.post([&] { ran = true; });
    int asked = 0;
    // The condition is asked before the loop is run: one call is enough, and the posted block
    // stays queued until the drain below.
    NSObjectWait::waitBlock([&] { return ++asked > 0; });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(ran);
    loop.drain();
    EXPECT_TRUE(ran);
}

TEST(NSObjectWait, MainLoopKeepsServingWhileWaiting) {
    auto& loop = platform::MainLoop::main();
    loop.drain();
    bool flag = false;
    loop.post([&] { flag = true; });
    NSObjectWait::waitBlock([&] { return flag; });
    EXPECT_TRUE(flag);

    // From another thread the wait runs on the main loop, which this thread keeps running.
    std::atomic<bool> done{false};
    bool ready = false;
    std::thread worker([&] {
        NSObjectWait::waitBlockOnMainThread([&] { return ready; });
        done = true;
        platform::MainLoop::main().post([] {});  // wakes the loop to see `done`
    });
    // Both this block and the waiting condition run on the main loop's thread, so a plain bool
    // will do for ready. The worker itself writes done, which therefore is atomic.
    loop.post([&] { ready = true; });
    loop.runUntil([&] { return done.load(); }, 5.0);
    worker.join();
    EXPECT_TRUE(done);
}

TEST(NSThreadAdditions, WaitOnTheMainThreadRunsQueuedWork) {
    auto& loop = platform::MainLoop::main();
    loop.drain();
    bool ran = false;
    loop.post([&] { ran = true; });
    NSThreadAdditions::waitWithTimeInterval(0.02);
    EXPECT_TRUE(ran);
}

}  // namespace

}  // namespace foundation
