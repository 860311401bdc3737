// The store's files: a database put in place of the open one, a backup restored into an open store, backups
// that no start overwrites, the private modes of the folders and files, and page copies that are put in
// place only once their memo is stored.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "memostore/memo_page_files.h"
#include "memostore/sqlite_manager.h"
#include "store_fixture.h"

namespace memostore {

using storetest::query;
using storetest::readFile;
using storetest::Row;
using storetest::writeFile;

namespace {

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

MemoPtr titled(const std::string& title) {
    auto memo = std::make_shared<Memo>();
    memo->setTitle(title);
    return memo;
}

std::vector<std::string> titlesIn(const fs::path& db) {
    std::vector<std::string> titles;
    for (const Row& r : query(db, "SELECT Title FROM Note ORDER BY id;"))
        titles.push_back(r[0]);
    return titles;
}

std::vector<std::string> titlesOf(const std::vector<MemoPtr>& memos) {
    std::vector<std::string> titles;
    for (const auto& m : memos)
        titles.push_back(m->Title().value_or(""));
    return titles;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets a file's modification time back, as if written `seconds` ago.
void age(const fs::path& p, int seconds) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

}  // namespace

using StoreFiles = storetest::StoreTest;

// Another program moves a database file in place of the open one (a restore of an older version did): the
// running store opens that file before its next statement, so the memos it takes afterwards are kept.
TEST_F(StoreFiles, ADatabasePutInPlaceOfTheOpenOneIsOpenedBeforeTheNextStatement) {
    SqliteManager store;
    ASSERT_TRUE(store.addNote(*titled("before")));
    const fs::path replacement = userData() / "replacement.sqlite";
    fs::copy_file(dbPath(), replacement);
    storetest::exec(replacement, "UPDATE Note SET Title = 'restored';");
    fs::rename(replacement, dbPath());

    EXPECT_EQ(titlesOf(store.LoadNotes(store.LoadTags())), std::vector<std::string>{"restored"});
    ASSERT_TRUE(store.addNote(*titled("after")));
    EXPECT_EQ(titlesIn(dbPath()), (std::vector<std::string>{"restored", "after"}));
    EXPECT_TRUE(logged("was replaced by another file"));

    // Inside a transaction the check is made under the write lock.
    fs::copy_file(dbPath(), replacement);
    storetest::exec(replacement, "DELETE FROM Note;");
    fs::rename(replacement, dbPath());
    MemoPtr memo = titled("tagged");
    ASSERT_TRUE(store.addNote(*memo));
    auto tags = store.LoadTags();
    store.addTagToNote(*memo, {tags[1]});
    EXPECT_EQ(titlesIn(dbPath()), std::vector<std::string>{"tagged"});
    EXPECT_EQ(query(dbPath(), "SELECT TagGUID FROM Note_Tag_Rel;"),
              (std::vector<Row>{{tags[1]->GUID().lowercaseString()}}));
}

// A restore writes into the database that a running store has open: the store reads the restored memos at
// its next statement and goes on storing new ones in the same file.
TEST_F(StoreFiles, ABackupRestoredIntoAnOpenStoreIsWhatItReadsAndWritesNext) {
    SqliteManager store;
    ASSERT_TRUE(store.addNote(*titled("kept")));
    const std::string backup = SqliteManager::newBackupPath();
    std::string why;
    ASSERT_TRUE(SqliteManager::writeBackup(backup, &why)) << why;
    EXPECT_EQ(modeOf(backup), 0600u);
    ASSERT_TRUE(store.addNote(*titled("later")));
    struct stat before {};
    ASSERT_EQ(::stat(dbPath().c_str(), &before), 0);

    ASSERT_TRUE(SqliteManager::restoreBackup(backup, &why)) << why;
    struct stat after {};
    ASSERT_EQ(::stat(dbPath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the database is written in place, not replaced";
    EXPECT_EQ(titlesOf(store.LoadNotes(store.LoadTags())), std::vector<std::string>{"kept"});
    ASSERT_TRUE(store.addNote(*titled("new")));
    EXPECT_EQ(titlesIn(dbPath()), (std::vector<std::string>{"kept", "new"}));
}

TEST_F(StoreFiles, BackupsOnRequestAreNewFilesThatNoStartOverwrites) {
    { SqliteManager store; }
    std::string why;
    const std::string first = SqliteManager::newBackupPath();
    ASSERT_TRUE(SqliteManager::writeBackup(first, &why)) << why;
    EXPECT_EQ(fs::path(first).parent_path(), userData());
    EXPECT_EQ(SqliteManager::newestBackupPath(), first);
    const std::string bytes = readFile(first);
    EXPECT_FALSE(SqliteManager::writeBackup(first, &why));
    EXPECT_NE(why.find("exists already"), std::string::npos) << why;

    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        SqliteManager store;
        ASSERT_TRUE(store.addNote(*titled("second")));
    }
    const std::string second = SqliteManager::newBackupPath();
    ASSERT_TRUE(SqliteManager::writeBackup(second, &why)) << why;
    EXPECT_LT(fs::path(first).filename(), fs::path(second).filename());
    EXPECT_EQ(SqliteManager::newestBackupPath(), second);
    { SqliteManager store; }
    { SqliteManager store; }
    EXPECT_EQ(readFile(first), bytes) << "starts leave a backup taken on request alone";
    EXPECT_EQ(titlesIn(second), std::vector<std::string>{"second"});
}

TEST_F(StoreFiles, ARestoreRefusesWhatIsNoMemoDatabaseAndLeavesTheStoreAlone) {
    {
        SqliteManager store;
        ASSERT_TRUE(store.addNote(*titled("mine")));
    }
    const fs::path text = home_ / "notes.txt";
    writeFile(text, "not a database at all, just some words that fill a page of text");
    const fs::path other = home_ / "other.sqlite";
    storetest::exec(other, "CREATE TABLE Things(x);");
    const std::string dbBefore = readFile(dbPath());
    for (const fs::path& file : {text, other, home_ / "missing.sqlite"}) {
        std::string why;
        EXPECT_FALSE(SqliteManager::restoreBackup(file.string(), &why)) << file;
        EXPECT_FALSE(why.empty()) << file;
    }
    EXPECT_EQ(readFile(dbPath()), dbBefore);
    EXPECT_EQ(titlesIn(dbPath()), std::vector<std::string>{"mine"});
}

TEST_F(StoreFiles, TheStoreIsPrivateWhenNewAndIsMadePrivateWhenItWasNot) {
    { SqliteManager store; }
    { SqliteManager store; }  // the second start makes the start-up backup
    const fs::path store = userData().parent_path();
    for (const fs::path& folder : {store.parent_path(), store, userData(), imageFolder()})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const fs::path& file : {dbPath(), backupPath()})
        EXPECT_EQ(modeOf(file), 0600u) << file;
    EXPECT_FALSE(logged("made private"));

    const std::string explicitBackup = SqliteManager::newBackupPath();
    std::string why;
    ASSERT_TRUE(SqliteManager::writeBackup(explicitBackup, &why)) << why;
    for (const fs::path& folder : {store, userData(), imageFolder()})
        fs::permissions(folder, fs::perms(0755));
    for (const fs::path& file : {dbPath(), backupPath(), fs::path(explicitBackup)})
        fs::permissions(file, fs::perms(0644));
    clearLog();
    { SqliteManager again; }
    for (const fs::path& folder : {store, userData(), imageFolder()})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const fs::path& file : {dbPath(), backupPath(), fs::path(explicitBackup)})
        EXPECT_EQ(modeOf(file), 0600u) << file;
    std::size_t lines = 0;
    for (const auto& line : logLines())
        lines += line.find("made private") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "said once";
    clearLog();
    { SqliteManager third; }
    EXPECT_FALSE(logged("made private"));
}

TEST_F(StoreFiles, PageCopiesTakeTheirFinalNamesOnlyWhenCommitted) {
    { SqliteManager store; }
    Memo stored, refused;
    {
        MemoPageFiles pages(stored);
        ASSERT_TRUE(pages.addPage(0, "page zero", 9));
        ASSERT_TRUE(pages.addPage(2, "page two", 8));
        EXPECT_FALSE(pages.addPage(2, "again", 5));
        EXPECT_FALSE(fs::exists(stored.getImagePathWithIndex(0))) << "no final name before the commit";
        EXPECT_EQ(filesIn(imageFolder()).size(), 2u);
        EXPECT_TRUE(pages.commit());
    }
    EXPECT_EQ(readFile(stored.getImagePathWithIndex(0)), "page zero");
    EXPECT_EQ(readFile(stored.getImagePathWithIndex(2)), "page two");
    EXPECT_EQ(modeOf(stored.getImagePathWithIndex(0)), 0600u);
    {
        MemoPageFiles pages(refused);
        ASSERT_TRUE(pages.addPageFromFile(0, stored.getImagePathWithIndex(2)));
        std::string why;
        EXPECT_FALSE(pages.addPageFromFile(1, (home_ / "missing.png").string(), &why));
        EXPECT_NE(why.find("missing.png"), std::string::npos);
    }  // not committed: the copy goes
    const std::string guid = stored.GUID().lowercaseString();
    EXPECT_EQ(filesIn(imageFolder()), (std::vector<std::string>{guid + "-0.png", guid + "-2.png"}));
}

TEST_F(StoreFiles, TheStartSettlesOldPageCopiesAndNeverSweepsPagesWithTheirFinalNames) {
    MemoPtr storedMemo = titled("stored");
    const Memo& stored = *storedMemo;
    {
        SqliteManager store;
        ASSERT_TRUE(store.addNote(stored));
    }
    Memo unstored, removed;
    const std::string s = stored.GUID().lowercaseString(), u = unstored.GUID().lowercaseString();
    const std::string r = removed.GUID().lowercaseString();
    // Copies a killed program left: of the stored memo, of one never stored, and a young one still written.
    writeFile(imageFolder() / (s + "-0.png.tmp-AbC123"), "whole page");
    writeFile(imageFolder() / (u + "-0.png.tmp-XyZ789"), "partial pa");
    writeFile(imageFolder() / (u + "-1.png.tmp-young1"), "being written");
    // A removed memo's page, and files that are no page copies.
    writeFile(imageFolder() / (r + "-0.png"), "removed memo's page");
    writeFile(imageFolder() / "notes.png.tmp-123456", "not a memo's");
    age(imageFolder() / (s + "-0.png.tmp-AbC123"), 120);
    age(imageFolder() / (u + "-0.png.tmp-XyZ789"), 120);
    age(imageFolder() / (r + "-0.png"), 120);
    age(imageFolder() / "notes.png.tmp-123456", 120);
    { SqliteManager store; }
    std::vector<std::string> left = {s + "-0.png", u + "-1.png.tmp-young1", r + "-0.png",
                                     "notes.png.tmp-123456"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(filesIn(imageFolder()), left);
    EXPECT_EQ(readFile(imageFolder() / (s + "-0.png")), "whole page");
}

TEST(PageCopyNames, NameTheFinalPageTheyStandFor) {
    const std::string g = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
    struct Case {
        std::string name, final;
    } cases[] = {
        {g + "-0.png.tmp-AbC123", g + "-0.png"},
        {g + "-12.png.tmp-x", g + "-12.png"},
        {g + ".png.tmp-x", g + ".png"},
        {g + "-0.png", ""},
        {g + "-0.png.tmp-", ""},
        {g + "-a.png.tmp-x", ""},
        {g + "-.png.tmp-x", ""},
        {"3f2504e0-4f89-11d3-9a0c-0305e82c33zz-0.png.tmp-x", ""},
        {"page.png.tmp-x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoPageFiles::finalNameOfCopy(c.name), c.final) << c.name;
}

}  // namespace memostore
