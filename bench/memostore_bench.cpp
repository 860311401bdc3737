// The memo store with 10,000 memos: adding them in one batch, and a start that loads them all (start-up
// with its backup copy, the category list, then every memo with its categories).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "memostore/memo_data_manager.h"
#include "memostore/sqlite_manager.h"
#include "scratch_home.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMemos = 10000;

std::vector<memostore::MemoPtr> makeMemos() {
    std::vector<memostore::MemoPtr> memos;
    memos.reserve(kMemos);
    for (int i = 0; i < kMemos; ++i) {
        auto m = std::make_shared<memostore::Memo>();
        m->setTitle("Memo " + std::to_string(i));
        m->setSummary("A summary that is a little longer, as people write them.");
        memos.push_back(m);
    }
    return memos;
}

void BM_AddMemos(benchmark::State& state) {
    bench::ScratchHome home("memostore-bench");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(home.documents());
        auto memos = makeMemos();
        auto manager = std::make_unique<memostore::MemoDataManager>();
        manager->getMemos();
        state.ResumeTiming();
        manager->addMemoWithArray(memos);
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMemos);
}
BENCHMARK(BM_AddMemos)->Unit(benchmark::kMillisecond);

void BM_StartAndLoadMemos(benchmark::State& state) {
    bench::ScratchHome home("memostore-bench");
    {
        memostore::MemoDataManager manager;
        auto memos = makeMemos();
        manager.addMemoWithArray(memos);
    }
    // Every other memo in the Email category, written in one statement.
    sqlite3* db = nullptr;
    sqlite3_open(memostore::SqliteManager::getDatabasePath().c_str(), &db);
    sqlite3_exec(
        db,
        "INSERT INTO Note_Tag_Rel (NoteGUID, TagGUID) SELECT GUID, '56c80bfb-8bac-4ed8-b9aa-215ad61f5b36' "
        "FROM Note WHERE id % 2 = 0;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    for (auto _ : state) {
        memostore::MemoDataManager manager;
        benchmark::DoNotOptimize(manager.getMemos().size());
    }
    state.SetItemsProcessed(state.iterations() * kMemos);
}
BENCHMARK(BM_StartAndLoadMemos)->Unit(benchmark::kMillisecond);

}  // namespace
