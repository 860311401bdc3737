// Main-queue throughput: posting and running jobs.
#include <benchmark/benchmark.h>

#include "platform/main_loop.h"

static void BM_PostAndDrain(benchmark::State& state) {
    platform::MainLoop loop;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            loop.post([] {});
        loop.drain();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PostAndDrain);
