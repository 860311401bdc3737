// NotewellMac's board refresh: the hub rebuilds the board for the current tab and a search text over a
// store of 10,000 memos (no page files), as Return in the search field does it. And its start over stores of
// 1,000 to 100,000 memos: the hub made and its window drawn once, beside the read of the same store alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "memostore/memo_data_manager.h"
#include "notewell/main_window_controller.h"
#include "scratch_home.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMemos = 10000;

// A store of `count` memos in a home folder of its own.
class ScratchStore : public bench::ScratchHome {
  public:
    explicit ScratchStore(int count = kMemos) : ScratchHome("notewell-bench") {
        fs::create_directories(fs::path(documents()) / "Quorvine/QZNotewell/Img");
        memostore::MemoDataManager store;
        std::vector<memostore::MemoPtr> memos;
        for (int i = 0; i < count; ++i) {
            auto memo = std::make_shared<memostore::Memo>();
            memo->setTitle("memo " + std::to_string(i));
            memo->setLocation(i % 7 == 0 ? "Paris" : "Lyon");
            memo->setCreateTime(platform::Date{1797336000.0 - (i % 300) * 86400.0 - i});
            memos.push_back(memo);
        }
        store.addMemoWithArray(memos);
    }
};

void BM_BoardRefreshWithSearch(benchmark::State& state) {
    ScratchStore store;
    notewell::NotewellServices services;
    services.createCalendarWindow = false;
    services.scheduleTimer = [](double, bool, std::function<void()>) { return platform::TimerPtr(); };
    auto hub = notewell::MainWindowController::make(services);
    hub->searchField().setStringValue("memo 9");
    for (auto _ : state) {
        hub->refreshDocumentViewMemos();
        benchmark::DoNotOptimize(hub->documentView().memos().size());
    }
    state.counters["shown"] = static_cast<double>(hub->documentView().memos().size());
}
BENCHMARK(BM_BoardRefreshWithSearch)->Unit(benchmark::kMillisecond);

notewell::NotewellServices quietServices() {
    notewell::NotewellServices services;
    services.createCalendarWindow = false;
    services.scheduleTimer = [](double, bool, std::function<void()>) { return platform::TimerPtr(); };
    return services;
}

// The start: the store read, the board laid out and the main window drawn, as it is when it first shows.
void BM_StartWithMemos(benchmark::State& state) {
    ScratchStore store(static_cast<int>(state.range(0)));
    notewell::NotewellServices services = quietServices();
    long tiles = 0;
    for (auto _ : state) {
        auto hub = notewell::MainWindowController::make(services);
        benchmark::DoNotOptimize(hub->window().renderImage());
        state.PauseTiming();
        tiles = 0;
        for (const auto& group : hub->documentView().memoContainers())
            for (const auto& v : group->subviews())
                tiles += dynamic_cast<const memoapp::MemoView*>(v.get()) != nullptr;
        hub.reset();
        state.ResumeTiming();
    }
    state.counters["memos"] = static_cast<double>(state.range(0));
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_StartWithMemos)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The same stores read alone, as `memostore list` reads them.
void BM_ReadTheStore(benchmark::State& state) {
    ScratchStore store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        memostore::MemoDataManager manager;
        benchmark::DoNotOptimize(manager.getMemos().size());
    }
}
BENCHMARK(BM_ReadTheStore)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
