#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/once.h"
#include "platform/operation_queue.h"
#include "platform/serial_queue.h"

using namespace std::chrono_literals;

TEST(SerialQueue, RunsJobsOneAtATimeInSubmissionOrder) {
    platform::SerialQueue q("test");
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 50; ++i)
        q.async([&, i] {
            if (inside.fetch_add(1) != 0) overlapped = true;
            std::this_thread::sleep_for(100us);
            order.push_back(i);
            inside.fetch_sub(1);
        });
    q.waitUntilEmpty();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(SerialQueue, SyncWaitsAndRunsOnTheQueue) {
    platform::SerialQueue q;
    bool onQueue = false;
    q.sync([&] { onQueue = q.isCurrent(); });
    EXPECT_TRUE(onQueue);
    // sync from a job on the same queue must not deadlock.
    bool nested = false;
    q.sync([&] { q.sync([&] { nested = true; }); });
    EXPECT_TRUE(nested);
}

TEST(SerialQueue, DestructorFinishesQueuedJobs) {
    std::atomic<int> ran{0};
    {
        platform::SerialQueue q;
        for (int i = 0; i < 10; ++i)
            q.async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
}

TEST(OperationQueue, CancelAllSkipsQueuedAndFlagsRunning) {
    platform::OperationQueue q;
    std::atomic<bool> started{false}, sawCancel{false}, secondRan{false};
    q.addOperation([&](const platform::Operation& op) {
        started = true;
        while (!op.isCancelled())
            std::this_thread::sleep_for(1ms);
        sawCancel = true;
    });
    auto second = q.addOperation([&](const platform::Operation&) { secondRan = true; });
    while (!started)
        std::this_thread::sleep_for(1ms);
    q.cancelAllOperations();
    q.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(second->isCancelled());
    EXPECT_EQ(q.operationCount(), 0u);
}

TEST(OperationQueue, RunsOneOperationAtATime) {
    platform::OperationQueue q;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;
    for (int i = 0; i < 20; ++i)
        q.addOperation([&, i](const platform::Operation&) {
            if (inside.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            inside.fetch_sub(1);
        });
    q.waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(order.size(), 20u);
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.back(), 19);
}

TEST(OnceGuard, RunsOnceAcrossThreads) {
    platform::OnceGuard guard;
    std::atomic<int> runs{0};
    std::vector<std::thread> ts;
    for (int i = 0; i < 8; ++i)
        ts.emplace_back([&] { guard.run([&] { ++runs; }); });
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(runs, 1);
}
