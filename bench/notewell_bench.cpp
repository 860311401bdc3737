// NotewellMac's board refresh: the hub rebuilds the board for the current tab and a search text over a
// store of 10,000 memos (no page files), as Return in the search field does it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_window_controller.h"
#include "memostore/memo_data_manager.h"
#include "scratch_home.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMemos = 10000;

// A store of kMemos memos in a home folder of its own.
class ScratchStore : public bench::ScratchHome {
  public:
    ScratchStore() : ScratchHome("notewell-bench") {
        fs::create_directories(fs::path(documents()) / "Quorvine/QZNotewell/Img");
        memostore::MemoDataManager store;
        std::vector<memostore::MemoPtr> memos;
        for (int i = 0; i < kMemos; ++i) {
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

}  // namespace
