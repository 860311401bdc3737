// The board of memos: filling and laying out a board of 2,000 memos created over 200 days, every memo with
// a page file (two pages for every third), as a refresh of the main window does it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "memoapp/memo_board.h"
#include "memostore/memo.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMemos = 2000;
constexpr int kDays = 200;

class ScratchDocuments {
  public:
    ScratchDocuments() {
        std::string tmpl = (fs::temp_directory_path() / "memoviews-bench-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
        setenv("XDG_DOCUMENTS_DIR", path_.c_str(), 1);
        fs::create_directories(fs::path(path_) / "Quorvine/QZNotewell/Img");
    }
    ~ScratchDocuments() { fs::remove_all(path_); }

  private:
    std::string path_;
};

std::vector<memostore::MemoPtr> makeMemos() {
    std::vector<memostore::MemoPtr> memos;
    auto page = platform::Image::make({280, 140}, platform::Color::rgb(0.9, 0.9, 0.8));
    for (int i = 0; i < kMemos; ++i) {
        auto memo = std::make_shared<memostore::Memo>();
        memo->setTitle("memo " + std::to_string(i));
        memo->setCreateTime(platform::Date{1797336000.0 - (i % kDays) * 86400.0 - i});
        page->writePNG(memo->getImagePathWithIndex(0));
        if (i % 3 == 0) page->writePNG(memo->getImagePathWithIndex(1));
        memos.push_back(memo);
    }
    return memos;
}

void BM_FillAndLayOutBoard(benchmark::State& state) {
    ScratchDocuments documents;
    std::vector<memostore::MemoPtr> memos = makeMemos();
    for (auto _ : state) {
        auto board = std::make_shared<memoapp::MemoDocumentView>(platform::Rect{0, 0, 1020, 700});
        board->setDataManagerArray(memos);
        board->updateUIAnimator(false);
        benchmark::DoNotOptimize(board->frame());
    }
    state.SetItemsProcessed(state.iterations() * kMemos);
}
BENCHMARK(BM_FillAndLayOutBoard)->Unit(benchmark::kMillisecond);

}  // namespace
