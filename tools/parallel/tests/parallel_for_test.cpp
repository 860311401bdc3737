#include "toolparallel/parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every item runs once, on a worker in 0 .. threads - 1, for any count of items and threads (none or a
// negative count of threads is one thread).
TEST(ParallelFor, RunsEveryItemOnceOnANamedWorker) {
    struct Case {
        std::size_t items;
        int threads;
        int workers;  // the workers that may run an item
    } cases[] = {{0, 4, 4}, {1, 4, 4}, {3, 8, 8}, {1000, 4, 4}, {17, 1, 1}, {17, 0, 1}, {17, -3, 1}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> runs(c.items);
        std::vector<int> workerOf(c.items, -1);
        toolparallel::parallelFor(c.items, c.threads, [&](std::size_t item, int worker) {
            ++runs[item];
            workerOf[item] = worker;
        });
        for (std::size_t i = 0; i < c.items; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << c.items << " items, " << c.threads << " threads, item " << i;
            EXPECT_GE(workerOf[i], 0) << i;
            EXPECT_LT(workerOf[i], c.workers) << i;
        }
    }
}

// State kept a worker is used by one thread only, never the caller's, and a worker takes its items in
// rising order.
TEST(ParallelFor, AWorkerIsOneThread) {
    constexpr int kThreads = 4;
    struct Seen {
        std::set<std::thread::id> threads;
        std::vector<std::size_t> items;
    };
    std::vector<Seen> seen(kThreads);
    toolparallel::parallelFor(400, kThreads, [&](std::size_t item, int worker) {
        Seen& s = seen[static_cast<std::size_t>(worker)];
        s.threads.insert(std::this_thread::get_id());
        s.items.push_back(item);
    });
    std::size_t items = 0;
    for (const Seen& s : seen) {
        EXPECT_LE(s.threads.size(), 1u);
        EXPECT_FALSE(s.threads.count(std::this_thread::get_id()));
        EXPECT_TRUE(std::is_sorted(s.items.begin(), s.items.end()));
        items += s.items.size();
    }
    EXPECT_EQ(items, 400u);
}

}  // namespace
