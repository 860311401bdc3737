// NotewellMac's board refresh: the hub rebuilds the board for the current tab and a search text over a
// store of 10,000 memos (no page files), as Return in the search field does it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_window_controller.h"
#include "memostore/memo_data_manager.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMemos = 10000;

class ScratchHome {
  public:
    ScratchHome() {
        std::string tmpl = (fs::temp_directory_path() / "notewell-bench-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
        setenv("HOME", path_.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (path_ + "/Documents").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path_ + "/config").c_str(), 1);
        fs::create_directories(fs::path(path_) / "Documents/Quorvine/QZNotewell/Img");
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
    ~ScratchHome() { fs::remove_all(path_); }

  private:
    std::string path_;
};

void BM_BoardRefreshWithSearch(benchmark::State& state) {
    ScratchHome home;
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
