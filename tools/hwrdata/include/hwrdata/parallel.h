// Work spread over a few threads: items are handed out one at a time, so the result depends only on what
// each item computes, never on which thread ran it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace hwrdata {

// Runs body(item, worker) for every item in 0 .. n - 1; worker is 0 .. threads - 1.
inline void parallelFor(size_t n, int threads, const std::function<void(size_t, int)>& body) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    const int t = threads < 1 ? 1 : threads;
    for (int w = 0; w < t; ++w)
        pool.emplace_back([&, w] {
            for (size_t i = next++; i < n; i = next++)
                body(i, w);
        });
    for (auto& th : pool)
        th.join();
}

}  // namespace hwrdata
