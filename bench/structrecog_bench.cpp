// The structure recogniser on one block: a two-stroke letter of about 90 points.
#include <benchmark/benchmark.h>
#include <structrecog/struct_recog.h>

#include <cmath>
#include <vector>

namespace {

std::vector<point_type> letterT() {
    std::vector<point_type> p;
    for (int i = 0; i <= 60; ++i)
        p.push_back({static_cast<int16_t>(50 + std::lround(6 * std::sin(i / 20.0))),
                     static_cast<int16_t>(10 + i * 3 / 2)});
    p.push_back({-1, -1});
    for (int i = 0; i <= 30; ++i)
        p.push_back({static_cast<int16_t>(25 + i * 2), 40});
    p.push_back({-1, -1});
    p.push_back({-2, -2});
    return p;
}

void BM_SubStructBlock(benchmark::State& state) {
    hwr::structure::install_recognition_struct();
    const std::vector<point_type> p = letterT();
    for (auto _ : state)
        benchmark::DoNotOptimize(hwr::structure::sub_struct(6, 1, p.data())->count);
}
BENCHMARK(BM_SubStructBlock);

}  // namespace
