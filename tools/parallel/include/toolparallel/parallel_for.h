// Work spread over a few threads, for the data builders and trainers: items are handed out one at a time,
// so the result depends only on what each item computes, never on which thread ran it.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace toolparallel {

// Runs body(item, worker) for every item in 0 .. n - 1 on `threads` threads (at least one); worker is
// 0 .. threads - 1 and names the thread, so that state kept a worker (a drawer, a partial sum) is never
// shared. Returns when every item is done.
template <typename Body>
void parallelFor(std::size_t n, int threads, Body&& body) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    const int count = threads < 1 ? 1 : threads;
    pool.reserve(static_cast<std::size_t>(count));
    for (int worker = 0; worker < count; ++worker)
        pool.emplace_back([&, worker] {
            for (std::size_t item; (item = next.fetch_add(1)) < n;)
                body(item, worker);
        });
    for (std::thread& t : pool)
        t.join();
}

}  // namespace toolparallel
