#include "memostore_cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "testsupport/failing_calls.h"
#include "testsupport/small_filesystem.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct Result {
    int code;
    std::string out, err;
    std::vector<json> lines() const {
        std::vector<json> v;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            v.push_back(json::parse(line));
        return v;
    }
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MemostoreTool : public ::testing::Test {
  protected:
    Result run(std::vector<std::string> args) {
        std::ostringstream out, err;
        int code = memostore_cli::run(args, out, err);
        return {code, out.str(), err.str()};
    }
    fs::path image(const std::string& name, const std::string& bytes) {
        fs::path p = home_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path db() const { return home_ / "Documents/Quorvine/QZNotewell/UserData/NoteDefault.sqlite"; }
    fs::path backup() const {
        return home_ / "Documents/Quorvine/QZNotewell/UserData/NoteDefault_Backup.sqlite";
    }

    testsupport::TempDir home_{"memostore-tool"};
    testsupport::ScopedEnv env_{{{"HOME", home_.path().string()},
                                 {"XDG_DOCUMENTS_DIR", std::nullopt},
                                 {"XDG_CONFIG_HOME", std::nullopt}}};
};

TEST_F(MemostoreTool, InitAndCategories) {
    auto init = run({"init"});
    ASSERT_EQ(init.code, 0) << init.err;
    EXPECT_EQ(init.lines().at(0)["database"], db().string());
    EXPECT_TRUE(fs::exists(db()));
    auto categories = run({"categories"});
    ASSERT_EQ(categories.code, 0);
    std::vector<std::string> names;
    for (const auto& j : categories.lines())
        names.push_back(j["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Archive", "Calendar", "Email", "Application"}));
    EXPECT_EQ(categories.lines()[0]["guid"], "e13cbe09-ae6e-4993-9782-7ac755b42ff4");
}

TEST_F(MemostoreTool, AddListArchiveRemove) {
    auto page0 = image("p0.png", "first page"), page1 = image("p1.png", "second page");
    auto added = run({"add", "--title", "Tom's list", "--category", "Email", page0.string(), page1.string()});
    ASSERT_EQ(added.code, 0) << added.err;
    const json memo = added.lines().at(0);
    const std::string guid = memo["guid"];
    ASSERT_EQ(memo["pages"].size(), 2u);
    EXPECT_EQ(fs::path(memo["pages"][1].get<std::string>()).filename(), guid + "-1.png");
    EXPECT_EQ(readFile(memo["pages"][1].get<std::string>()), "second page");

    auto list = run({"list"});
    ASSERT_EQ(list.code, 0);
    ASSERT_EQ(list.lines().size(), 1u);
    EXPECT_EQ(list.lines()[0]["title"], "Tom's list");
    EXPECT_EQ(list.lines()[0]["categories"], json::array({"Email"}));
    EXPECT_EQ(list.lines()[0]["archived"], false);

    ASSERT_EQ(run({"archive", guid}).code, 0);
    list = run({"list"});
    EXPECT_EQ(list.lines()[0]["archived"], true);
    EXPECT_EQ(list.lines()[0]["categories"], json::array({"Email", "Archive"}));

    ASSERT_EQ(run({"remove", guid}).code, 0);
    EXPECT_TRUE(run({"list"}).out.empty());
    auto again = run({"remove", guid});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("no memo"), std::string::npos);
}

TEST_F(MemostoreTool, BackupAndRestore) {
    ASSERT_EQ(run({"add", image("a.png", "a").string()}).code, 0);
    auto b = run({"backup"});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(readFile(backup()), readFile(db()));
    // Every run backs the database up as it was when the run began, so a restore undoes the last run.
    ASSERT_EQ(run({"add", image("b.png", "b").string()}).code, 0);
    ASSERT_EQ(run({"restore"}).code, 0);
    EXPECT_EQ(run({"list"}).lines().size(), 1u);
}

TEST_F(MemostoreTool, ErrorsGoToStderrWithANonZeroExit) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        {{"restore"}, 1, "no backup"},
        {{}, 2, "usage"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"add"}, 2, "at least one image"},
        {{"add", "--title"}, 2, "needs a value"},
        {{"add", (home_ / "missing.png").string()}, 1, "no image file"},
        {{"add", "--category", "Nope", image("x.png", "x").string()}, 1, "no category Nope"},
        {{"archive", "not-a-guid"}, 2, "not a GUID"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_TRUE(run({"list"}).out.empty());  // nothing was stored
}

TEST_F(MemostoreTool, RefusesAFileThatIsNotADatabase) {
    fs::create_directories(db().parent_path());
    std::ofstream(db()) << "not a database";
    auto r = run({"list"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot be used"), std::string::npos);
    EXPECT_EQ(readFile(db()), "not a database");
}

// Several programs adding at once: each waits for the others' locks instead of failing, and the first start
// on a new store creates it once, so every memo is there afterwards.
TEST_F(MemostoreTool, ConcurrentAddsFromSeveralProcessesLoseNoMemo) {
    constexpr int kProcesses = 10;
    const fs::path page = image("page.png", "page");
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) > 0) {
            }  // every child starts once the gate closes
            std::ostringstream out, err;
            _exit(
                memostore_cli::run({"add", "--title", "memo " + std::to_string(i), page.string()}, out, err));
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    std::set<std::string> titles;
    for (const auto& memo : run({"list"}).lines())
        titles.insert(memo["title"].get<std::string>());
    std::set<std::string> expected;
    for (int i = 0; i < kProcesses; ++i)
        expected.insert("memo " + std::to_string(i));
    EXPECT_EQ(titles, expected);
    auto categories = run({"categories"});
    EXPECT_EQ(categories.lines().size(), 4u) << categories.out;  // the built-in ones, once each
}

// A database that another program holds locked is waited for, not taken for a damaged file.
TEST_F(MemostoreTool, WaitsForADatabaseThatAnotherProgramHoldsLocked) {
    ASSERT_EQ(run({"add", image("a.png", "a").string()}).code, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    auto added = run({"add", image("b.png", "b").string()});
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(added.code, 0) << added.err;
    EXPECT_EQ(run({"list"}).lines().size(), 2u);
}

// A full disk or a read-only folder under the store: a new memo is refused with a message, the memos kept
// stay listed, and once there is room again the store takes memos as before.
TEST_F(MemostoreTool, AFullOrReadOnlyDiskRefusesTheNewMemoAndKeepsTheOthers) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
        testsupport::SmallFilesystem disk(2 * 1024 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.error();
        testsupport::ScopedEnv home{{{"HOME", disk.path().string()}}};
        const fs::path page = image("page.png", "page");
        ASSERT_EQ(run({"add", "--title", "kept", page.string()}).code, 0);
        auto titles = [this] {
            auto r = run({"list"});
            std::vector<std::string> t;
            for (const auto& memo : r.lines())
                t.push_back(memo["title"].get<std::string>());
            return std::make_pair(r.code, t);
        };
        ASSERT_TRUE(readOnly ? disk.makeReadOnly() : disk.fill());
        auto refused = run({"add", "--title", "refused", page.string()});
        EXPECT_NE(refused.code, 0);
        EXPECT_FALSE(refused.err.empty());
        EXPECT_EQ(titles(), std::make_pair(0, std::vector<std::string>{"kept"}));
        if (!readOnly) {
            disk.empty();
            EXPECT_EQ(run({"add", "--title", "later", page.string()}).code, 0);
            auto after = titles().second;
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, (std::vector<std::string>{"kept", "later"}));
        }
    }
}

// The image folder's files, and the page files the listed memos name.
std::set<std::string> imageFolderFiles(const fs::path& home) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(home / "Documents/Quorvine/QZNotewell/Img", ec))
        names.insert(e.path().string());
    return names;
}

std::set<std::string> listedPages(const std::vector<json>& memos) {
    std::set<std::string> pages;
    for (const auto& memo : memos)
        for (const auto& page : memo["pages"])
            pages.insert(page.get<std::string>());
    return pages;
}

std::string integrity(const fs::path& db) {
    sqlite3* h = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check;", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return answer;
}

unsigned modeOf(const fs::path& p) {
    return static_cast<unsigned>(fs::status(p).permissions()) & 0777;
}

// A memo removed by mistake: a backup taken on request outlives the starts after it, and restoring it
// brings the memo back with its pages, which the removal left in the image folder.
TEST_F(MemostoreTool, ABackupTakenOnRequestBringsBackARemovedMemoWithItsPages) {
    auto kept = run({"add", "--title", "kept", image("k.png", "kept page").string()});
    auto gone = run({"add", "--title", "removed by mistake", image("g0.png", "page 0").string(),
                     image("g1.png", "page 1").string()});
    ASSERT_EQ(gone.code, 0) << gone.err;
    const std::string guid = gone.lines().at(0)["guid"];
    auto b = run({"backup"});
    ASSERT_EQ(b.code, 0) << b.err;
    const std::string file = b.lines().at(0)["backup"];
    EXPECT_EQ(fs::path(file).parent_path(), db().parent_path());
    EXPECT_NE(fs::path(file).filename().string().find("NoteDefault_Backup_"), std::string::npos);
    EXPECT_EQ(modeOf(file), 0600u);

    ASSERT_EQ(run({"remove", guid}).code, 0);
    ASSERT_EQ(run({"list"}).lines().size(), 1u);
    ASSERT_EQ(run({"list"}).lines().size(), 1u);  // two starts: the start-up backup no longer has it

    auto r = run({"restore"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines().at(0)["restoredFrom"], file);
    auto memos = run({"list"}).lines();
    ASSERT_EQ(memos.size(), 2u);
    const json& back = memos[0]["guid"] == guid ? memos[0] : memos[1];
    EXPECT_EQ(back["title"], "removed by mistake");
    ASSERT_EQ(back["pages"].size(), 2u);
    EXPECT_EQ(readFile(back["pages"][0].get<std::string>()), "page 0");
    EXPECT_EQ(readFile(back["pages"][1].get<std::string>()), "page 1");
}

TEST_F(MemostoreTool, BackupAndRestoreOfANamedFile) {
    ASSERT_EQ(run({"add", "--title", "one", image("a.png", "a").string()}).code, 0);
    const fs::path file = home_ / "saved.sqlite";
    auto b = run({"backup", file.string()});
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.lines().at(0)["backup"], file.string());
    auto again = run({"backup", file.string()});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;

    ASSERT_EQ(run({"add", "--title", "two", image("b.png", "b").string()}).code, 0);
    // A newer backup beside the database is the default; the named file is taken only when named.
    ASSERT_EQ(run({"backup"}).code, 0);
    auto r = run({"restore", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines().at(0)["restoredFrom"], file.string());
    auto memos = run({"list"}).lines();
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0]["title"], "one");

    const fs::path text = image("text.sqlite", "no database here, only words");
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"restore", text.string()}, "not an SQLite database"},
             {{"restore", (home_ / "missing.sqlite").string()}, "no backup file"},
             {{"restore", db().string()}, "the database itself"},
             {{"restore", "a", "b"}, "at most one file"}}) {
        auto refused = run(args);
        EXPECT_NE(refused.code, 0) << args[1];
        EXPECT_NE(refused.err.find(message), std::string::npos) << refused.err;
    }
    EXPECT_EQ(run({"list"}).lines().size(), 1u);
}

// Adds until the disk is full, then more: a memo that is not stored leaves no page file behind, so each
// one left in the image folder is a page of a listed memo, and the database stays whole.
TEST_F(MemostoreTool, AFullDiskLeavesNoPageFileWithoutItsMemo) {
    testsupport::SmallFilesystem disk(2 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.error();
    testsupport::ScopedEnv home{{{"HOME", disk.path().string()}}};
    const std::string bytes(150 * 1024, 'p');
    const fs::path page = image("page.png", bytes);
    int stored = 0, refused = 0;
    for (int i = 0; i < 40 && refused < 8; ++i) {
        auto r = run({"add", "--title", "memo " + std::to_string(i), page.string(), page.string()});
        (r.code == 0 ? stored : refused) += 1;
        if (r.code != 0) {
            EXPECT_FALSE(r.err.empty());
        }
    }
    EXPECT_GT(stored, 0);
    ASSERT_GE(refused, 8) << "the disk never filled";
    auto memos = run({"list"}).lines();
    EXPECT_EQ(static_cast<int>(memos.size()), stored);
    EXPECT_EQ(imageFolderFiles(disk.path()), listedPages(memos));
    for (const auto& p : listedPages(memos))
        EXPECT_EQ(fs::file_size(p), bytes.size()) << p;
    EXPECT_EQ(integrity(disk.path() / "Documents/Quorvine/QZNotewell/UserData/NoteDefault.sqlite"), "ok");
}

// The memostore program killed at random times while it adds a large page: after the next start there is
// no page file without its memo, and every listed memo's page is whole.
TEST_F(MemostoreTool, AddsKilledAtRandomTimesLeaveNoPageWithoutItsMemo) {
    std::string bytes(8 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    const fs::path page = image("large.png", bytes);
    ASSERT_EQ(run({"init"}).code, 0);
    auto spawnAdd = [&](int i) {
        pid_t pid = fork();
        if (pid == 0) {
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execl(MEMOSTORE_PROGRAM, "memostore", "add", "--title", ("killed " + std::to_string(i)).c_str(),
                  page.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    // One add that runs to its end gives the time over which the kills are spread.
    auto start = std::chrono::steady_clock::now();
    pid_t whole = spawnAdd(-1);
    int status = 0;
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::srand(72);
    int killed = 0;
    for (int i = 0; i < 16; ++i) {
        pid_t pid = spawnAdd(i);
        std::this_thread::sleep_for(span * (std::rand() % 1000) / 1000);
        killed += kill(pid, SIGKILL) == 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    EXPECT_GT(killed, 0);
    // The copies the kills left are a minute old at the next start.
    for (const auto& file : imageFolderFiles(home_.path()))
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    auto memos = run({"list"}).lines();
    ASSERT_GE(memos.size(), 1u);
    EXPECT_EQ(imageFolderFiles(home_.path()), listedPages(memos));
    for (const auto& memo : memos) {
        ASSERT_EQ(memo["pages"].size(), 1u) << memo.dump();
        EXPECT_TRUE(readFile(memo["pages"][0].get<std::string>()) == bytes) << memo["title"];
    }
    EXPECT_EQ(integrity(db()), "ok");
}

// The store emptied behind its back: the program says that the backup holds the memos and how to bring them
// back, the backup keeps them, and the restore brings the three back.
TEST_F(MemostoreTool, AnEmptiedDatabaseKeepsItsBackupAndRestoreBringsTheMemosBack) {
    for (const char* title : {"one", "two", "three"})
        ASSERT_EQ(run({"add", "--title", title, image("p.png", "page").string()}).code, 0);
    ASSERT_EQ(run({"list"}).lines().size(), 3u);  // this start's backup holds the three
    std::ofstream(db(), std::ios::trunc).close();

    auto list = testsupport::runProgram(MEMOSTORE_PROGRAM, {"list"});
    EXPECT_NE(list.exitCode, 0);
    EXPECT_NE(list.err.find("was found empty while its backup " + backup().string() + " holds 3 memos"),
              std::string::npos)
        << list.err;
    EXPECT_NE(list.err.find("`memostore restore` brings them back"), std::string::npos) << list.err;
    EXPECT_GT(fs::file_size(backup()), 0u);

    auto restored = run({"restore"});
    ASSERT_EQ(restored.code, 0) << restored.err;
    std::set<std::string> titles;
    for (const auto& memo : run({"list"}).lines())
        titles.insert(memo["title"].get<std::string>());
    EXPECT_EQ(titles, (std::set<std::string>{"one", "two", "three"}));
}

// A backup with a trigger that deletes the other memos at every insert is refused, and the memos stay.
TEST_F(MemostoreTool, ABackupWithATriggerIsRefused) {
    for (const char* title : {"one", "two"})
        ASSERT_EQ(run({"add", "--title", title, image("p.png", "page").string()}).code, 0);
    const fs::path hostile = home_ / "hostile.sqlite";
    fs::copy_file(db(), hostile);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(hostile.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TRIGGER wipe AFTER INSERT ON Note BEGIN DELETE FROM Note WHERE GUID <> "
                           "NEW.GUID; END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);

    auto refused = run({"restore", hostile.string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("trigger wipe"), std::string::npos) << refused.err;
    ASSERT_EQ(run({"add", "--title", "three", image("p.png", "page").string()}).code, 0);
    EXPECT_EQ(run({"list"}).lines().size(), 3u);
}

// Each write of a removal failing in turn: the program exits non-zero and the memo stays listed, or it
// exits 0 and the memo is gone; the database stays whole either way.
TEST_F(MemostoreTool, ARemovalWhoseWriteFailsSaysSoAndKeepsTheMemo) {
    auto added = run({"add", "--title", "kept", image("p.png", "page").string()});
    ASSERT_EQ(added.code, 0) << added.err;
    const std::string guid = added.lines().at(0)["guid"];
    ASSERT_EQ(run({"init"}).code, 0);
    const std::string pristine = readFile(db());
    int refused = 0, runs = 0;
    testsupport::forEachFailingCall(
        MEMOSTORE_PROGRAM, {"remove", guid}, "write,pwrite,writev,fsync,fdatasync,ftruncate,rename,link", EIO,
        200, [&] { std::ofstream(db(), std::ios::binary | std::ios::trunc) << pristine; },
        [&](const testsupport::FaultRun& f) {
            SCOPED_TRACE("call " + std::to_string(f.failAt) + " (" + f.failedCall + ") failed");
            ++runs;
            auto listed = run({"list"}).lines();
            EXPECT_EQ(integrity(db()), "ok");
            if (f.run.exitCode == 0) {
                EXPECT_TRUE(listed.empty());
                return;
            }
            ++refused;
            EXPECT_EQ(f.run.exitCode, 1);
            EXPECT_NE(f.run.err.find("memostore: the memo " + guid + " was not removed"), std::string::npos)
                << f.run.err;
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed[0]["guid"], guid);
        });
    EXPECT_GT(refused, 0);
    EXPECT_GT(runs, refused);  // the last run met no fault and removed the memo
}

// An add whose write, sync or rename fails says so and loses no memo and no page: it stores the memo with its
// page, or stores nothing (no page file left under a final name), or stores the memo and says that its page
// is put in place later, which a start does once the copy is stale.
TEST_F(MemostoreTool, AnAddWhoseWriteFailsSaysSoAndLosesNoPage) {
    const std::string bytes = "a page of the new memo";
    const fs::path page = image("p.png", bytes);
    ASSERT_EQ(run({"add", "--title", "earlier", image("q.png", "earlier page").string()}).code, 0);
    const std::string pristine = readFile(db());
    const std::set<std::string> pages = imageFolderFiles(home_.path());
    int stored = 0, refused = 0, storedLater = 0;
    testsupport::forEachFailingCall(
        MEMOSTORE_PROGRAM, {"add", "--title", "new", page.string()},
        "write,pwrite,writev,fsync,fdatasync,ftruncate,rename,link", EIO, 200,
        [&] {
            std::ofstream(db(), std::ios::binary | std::ios::trunc) << pristine;
            for (const auto& f : imageFolderFiles(home_.path()))
                if (!pages.count(f)) fs::remove(f);
        },
        [&](const testsupport::FaultRun& f) {
            SCOPED_TRACE("call " + std::to_string(f.failAt) + " (" + f.failedCall + ") failed: " + f.run.err);
            EXPECT_EQ(integrity(db()), "ok");
            auto listed = run({"list"}).lines();
            if (f.run.exitCode == 0) {
                ++stored;
                ASSERT_EQ(listed.size(), 2u);
                EXPECT_EQ(imageFolderFiles(home_.path()), listedPages(listed));
                return;
            }
            EXPECT_EQ(f.run.exitCode, 1);
            if (listed.size() == 1) {
                ++refused;
                EXPECT_EQ(listed[0]["title"], "earlier");
                for (const auto& file : imageFolderFiles(home_.path()))
                    EXPECT_TRUE(pages.count(file) || file.find(".tmp-") != std::string::npos) << file;
                return;
            }
            ++storedLater;
            ASSERT_EQ(listed.size(), 2u);
            EXPECT_NE(f.run.err.find(
                          "the memo was stored, but its pages are put in place by a start at least 60 s"),
                      std::string::npos);
            // The copy made a while ago: the next start puts it under its final name.
            for (const auto& file : imageFolderFiles(home_.path()))
                if (file.find(".tmp-") != std::string::npos)
                    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(2));
            listed = run({"list"}).lines();
            const auto it =
                std::find_if(listed.begin(), listed.end(), [](const json& m) { return m["title"] == "new"; });
            ASSERT_NE(it, listed.end());
            ASSERT_EQ((*it)["pages"].size(), 1u);
            EXPECT_EQ(readFile((*it)["pages"][0].get<std::string>()), bytes);
        });
    EXPECT_GT(refused, 0);
    EXPECT_GT(storedLater, 0);
    EXPECT_GT(stored, 0);  // at least the last run, which met no fault
}

// The titles of the memos a database file holds, read without a start of the store; "no memo table" when it
// has none (a 0-byte file among them).
std::multiset<std::string> titlesIn(const fs::path& db) {
    std::multiset<std::string> titles;
    sqlite3* h = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, "SELECT Title FROM Note;", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            titles.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    } else {
        titles.insert("no memo table");
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return titles;
}

// The names of a database's schema objects of one type.
std::set<std::string> schemaNames(const fs::path& db, const std::string& type) {
    std::set<std::string> names;
    sqlite3* h = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = ?;", -1, &s, nullptr) ==
            SQLITE_OK) {
        sqlite3_bind_text(s, 1, type.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            names.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return names;
}

bool execIn(const fs::path& db, const char* sql) {
    sqlite3* h = nullptr;
    const bool ok = sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
                    sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// A backup with a table and an index of its own beside the store's: the restore takes the memos and the
// store's own tables, leaves the others out (their rows too) and says so.
TEST_F(MemostoreTool, ARestoreTakesOnlyTheStoresOwnTablesAndIndexes) {
    for (const char* title : {"one", "two"})
        ASSERT_EQ(run({"add", "--title", title, image("p.png", "page").string()}).code, 0);
    const fs::path foreign = home_ / "foreign.sqlite";
    fs::copy_file(db(), foreign);
    ASSERT_TRUE(execIn(foreign,
                       "CREATE TABLE junk(x TEXT); INSERT INTO junk VALUES('rows from elsewhere');"
                       "CREATE INDEX by_title ON Note(Title); CREATE INDEX junk_x ON junk(x);"));
    ASSERT_EQ(run({"add", "--title", "three", image("p.png", "page").string()}).code, 0);

    auto restored = testsupport::runProgram(MEMOSTORE_PROGRAM, {"restore", foreign.string()});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_NE(restored.err.find("left out table junk, index by_title, which a memo database never holds"),
              std::string::npos)
        << restored.err;
    EXPECT_EQ(titlesIn(db()), (std::multiset<std::string>{"one", "two"}));
    EXPECT_EQ(schemaNames(db(), "table"),
              (std::set<std::string>{"Note", "Tag", "Note_Tag_Rel", "Version", "sqlite_sequence"}));
    EXPECT_EQ(schemaNames(db(), "index"), (std::set<std::string>{"sqlite_autoindex_Tag_1"}));
    EXPECT_EQ(readFile(db()).find("rows from elsewhere"), std::string::npos);
    EXPECT_EQ(integrity(db()), "ok");
    for (const auto& e : fs::directory_iterator(db().parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    ASSERT_EQ(run({"add", "--title", "four", image("p.png", "page").string()}).code, 0);
    EXPECT_EQ(run({"list"}).lines().size(), 3u);
    // A store's own file is restored as it is, with nothing said.
    const fs::path plain = home_ / "plain.sqlite";
    ASSERT_EQ(run({"backup", plain.string()}).code, 0);
    auto again = testsupport::runProgram(MEMOSTORE_PROGRAM, {"restore", plain.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err.find("left out"), std::string::npos) << again.err;
}

// Each write, sync, rename and link of a backup, a restore and a start's backup failing in turn: the program
// says so or succeeds, and no database, backup or restored store is ever left short, empty or without its
// memos; a backup that failed leaves no file under its name.
TEST_F(MemostoreTool, BackupAndRestoreWritesThatFailLeaveNoShortDatabase) {
    const char* calls = "write,pwrite,writev,fsync,fdatasync,ftruncate,rename,link";
    for (const char* title : {"one", "two", "three"})
        ASSERT_EQ(run({"add", "--title", title, image("p.png", "page").string()}).code, 0);
    const fs::path saved = home_ / "saved.sqlite";
    ASSERT_EQ(run({"backup", saved.string()}).code, 0);
    ASSERT_EQ(run({"remove", run({"list"}).lines().at(0)["guid"].get<std::string>()}).code, 0);
    ASSERT_EQ(run({"list"}).lines().size(), 2u);  // the start-up backup now holds the two as well
    const std::multiset<std::string> before = titlesIn(db()), all{"one", "two", "three"};
    ASSERT_EQ(before.size(), 2u);
    const std::string pristine = readFile(db()), pristineBackup = readFile(backup());
    auto reset = [&] {
        std::ofstream(db(), std::ios::binary | std::ios::trunc) << pristine;
        std::ofstream(backup(), std::ios::binary | std::ios::trunc) << pristineBackup;
    };

    int failedBackups = 0, runs = 0;
    const fs::path copy = home_ / "copy.sqlite";
    testsupport::forEachFailingCall(
        MEMOSTORE_PROGRAM, {"backup", copy.string()}, calls, EIO, 200,
        [&] {
            reset();
            fs::remove(copy);
        },
        [&](const testsupport::FaultRun& f) {
            SCOPED_TRACE("backup, call " + std::to_string(f.failAt) + " (" + f.failedCall +
                         ") failed: " + f.run.err);
            ++runs;
            EXPECT_EQ(titlesIn(db()), before);
            EXPECT_EQ(titlesIn(backup()), before);
            if (f.run.exitCode == 0) {
                EXPECT_EQ(titlesIn(copy), before);
                EXPECT_EQ(integrity(copy), "ok");
                return;
            }
            ++failedBackups;
            EXPECT_NE(f.run.err.find("backup failed"), std::string::npos);
            EXPECT_FALSE(fs::exists(copy));
        });
    EXPECT_GT(failedBackups, 0);

    int failedRestores = 0;
    testsupport::forEachFailingCall(
        MEMOSTORE_PROGRAM, {"restore", saved.string()}, calls, EIO, 200, reset,
        [&](const testsupport::FaultRun& f) {
            SCOPED_TRACE("restore, call " + std::to_string(f.failAt) + " (" + f.failedCall +
                         ") failed: " + f.run.err);
            ++runs;
            EXPECT_EQ(integrity(db()), "ok");
            EXPECT_EQ(titlesIn(saved), all);
            const auto now = titlesIn(db());
            EXPECT_TRUE(now == before || now == all) << now.size();
            EXPECT_TRUE(titlesIn(backup()) == before || titlesIn(backup()) == all);
            if (f.run.exitCode == 0) {
                EXPECT_EQ(now, all);
                return;
            }
            ++failedRestores;
            EXPECT_FALSE(f.run.err.empty());
        });
    EXPECT_GT(failedRestores, 0);

    // A start copies the store over its start-up backup.
    testsupport::forEachFailingCall(MEMOSTORE_PROGRAM, {"list"}, calls, EIO, 200, reset,
                                    [&](const testsupport::FaultRun& f) {
                                        SCOPED_TRACE("start, call " + std::to_string(f.failAt) + " (" +
                                                     f.failedCall + ") failed: " + f.run.err);
                                        ++runs;
                                        EXPECT_EQ(titlesIn(db()), before);
                                        EXPECT_EQ(titlesIn(backup()), before);
                                        EXPECT_EQ(integrity(backup()), "ok");
                                    });
    EXPECT_GT(runs, 10);
    RecordProperty("faultRuns", runs);
    RecordProperty("failedBackups", failedBackups);
    RecordProperty("failedRestores", failedRestores);
}

}  // namespace
