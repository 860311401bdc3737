// The store's start-up: folders, a new database, the start-up backup, the built-in categories, and files
// that are not databases.
#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>

#include "memostore/sqlite_manager.h"
#include "store_fixture.h"

namespace memostore {

using storetest::query;
using storetest::readFile;
using storetest::Row;
using storetest::writeFile;

namespace {

const std::vector<Row> kBuiltIns = {{"Archive", "-999", "e13cbe09-ae6e-4993-9782-7ac755b42ff4"},
                                    {"Calendar", "-5", "a82d3d58-4f5e-4085-96c6-347f6313b873"},
                                    {"Email", "-4", "56c80bfb-8bac-4ed8-b9aa-215ad61f5b36"},
                                    {"Application", "-1", "5613b8de-97da-43da-9234-2b7c5d9404d7"}};

const char* kTagsQuery = "SELECT Name, Ord, GUID FROM Tag ORDER BY Ord, id;";

}  // namespace

using StoreStartup = storetest::StoreTest;

TEST_F(StoreStartup, FirstStartCreatesFoldersDatabaseVersionAndCategories) {
    ASSERT_FALSE(fs::exists(home_ / "Documents"));
    {
        SqliteManager store;
        EXPECT_TRUE(store.isAvailable());
        EXPECT_TRUE(fs::is_directory(userData()));
        EXPECT_TRUE(fs::is_directory(imageFolder()));
        auto tags = store.LoadTags();
        ASSERT_EQ(tags.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(tags[i]->Title(), std::optional<std::string>(kBuiltIns[i][0]));
            EXPECT_EQ(tags[i]->GUID().lowercaseString(), kBuiltIns[i][2]);
        }
        EXPECT_TRUE(store.LoadNotes(tags).empty());
    }
    EXPECT_EQ(storetest::tableNames(dbPath()),
              (std::vector<std::string>{"Note", "Note_Tag_Rel", "Tag", "Version", "sqlite_sequence"}));
    EXPECT_EQ(query(dbPath(), "SELECT Major, Minor FROM Version;"), (std::vector<Row>{{"1", "1"}}));
    EXPECT_EQ(query(dbPath(), kTagsQuery), kBuiltIns);
    EXPECT_FALSE(fs::exists(backupPath()));
}

TEST_F(StoreStartup, SecondStartBacksUpTheDatabaseAsItWasAndDuplicatesNothing) {
    {
        SqliteManager store;
        ASSERT_TRUE(store.addTag(Tag(std::string("Work"))));
    }
    const std::string before = readFile(dbPath());
    clearLog();
    {
        SqliteManager store;
        EXPECT_TRUE(store.isAvailable());
        ASSERT_TRUE(fs::exists(backupPath()));
        EXPECT_EQ(readFile(backupPath()), before);
        EXPECT_EQ(store.LoadTags().size(), 5u);
    }
    EXPECT_FALSE(logged("CheckDatabaseVersion"));
    EXPECT_EQ(query(dbPath(), "SELECT Major, Minor FROM Version;"), (std::vector<Row>{{"1", "1"}}));
    auto tags = query(dbPath(), kTagsQuery);
    ASSERT_EQ(tags.size(), 5u);
    EXPECT_EQ(std::vector<Row>(tags.begin(), tags.begin() + 4), kBuiltIns);
    EXPECT_EQ(tags[4][0], "Work");
    EXPECT_EQ(tags[4][1], "9999");
    EXPECT_FALSE(fs::exists(backupPath().string() + ".tmp"));
}

TEST_F(StoreStartup, BuiltInCategoriesAreEnsuredEveryStart) {
    { SqliteManager store; }
    // A renamed built-in keeps its name but gets its order back; a deleted one comes back; a user category
    // that holds a missing built-in's name keeps it from coming back.
    storetest::exec(
        dbPath(),
        "UPDATE Tag SET Name='Mail', Ord=50 WHERE Name='Email';"
        "DELETE FROM Tag WHERE Name IN ('Archive', 'Calendar');"
        "INSERT INTO Tag (GUID, Name) VALUES ('00000000-0000-4000-8000-000000000001', 'Calendar');");
    { SqliteManager store; }
    EXPECT_EQ(query(dbPath(), kTagsQuery),
              (std::vector<Row>{{"Archive", "-999", "e13cbe09-ae6e-4993-9782-7ac755b42ff4"},
                                {"Mail", "-4", "56c80bfb-8bac-4ed8-b9aa-215ad61f5b36"},
                                {"Application", "-1", "5613b8de-97da-43da-9234-2b7c5d9404d7"},
                                {"Calendar", "9999", "00000000-0000-4000-8000-000000000001"}}));
    EXPECT_TRUE(logged("Add Tag Failed -- SQL: INSERT INTO Tag"));
    EXPECT_TRUE(logged("UNIQUE constraint failed: Tag.Name"));
}

TEST_F(StoreStartup, AFileThatIsNotADatabaseIsLeftAsItIs) {
    struct Case {
        std::string contents;
        bool backupBefore;
    } cases[] = {
        {"These are my notes, not a database.\n", false},
        {std::string(4096, '\x5a'), true},
    };
    for (const auto& c : cases) {
        fs::remove_all(home_ / "Documents");
        writeFile(dbPath(), c.contents);
        std::string oldBackup;
        if (c.backupBefore) {
            storetest::exec(backupPath(), "CREATE TABLE kept(a); INSERT INTO kept VALUES(1);");
            oldBackup = readFile(backupPath());
        }
        clearLog();
        {
            SqliteManager store;
            EXPECT_FALSE(store.isAvailable());
            EXPECT_FALSE(store.addTag(Tag(std::string("x"))));
            EXPECT_FALSE(store.addNote(Memo()));
            EXPECT_TRUE(store.LoadTags().empty());
            EXPECT_TRUE(store.LoadNotes({}).empty());
            Memo m;
            EXPECT_FALSE(store.addTagToNote(m, {std::make_shared<Tag>(std::string("y"))}));
            EXPECT_TRUE(m.Tags().empty());
            EXPECT_FALSE(store.BackupDatabase());
        }
        EXPECT_EQ(readFile(dbPath()), c.contents);
        EXPECT_EQ(fs::exists(backupPath()), c.backupBefore);
        if (c.backupBefore) {
            EXPECT_EQ(readFile(backupPath()), oldBackup);
        }
        EXPECT_TRUE(logged("is not an SQLite database"));
        EXPECT_EQ(std::distance(fs::directory_iterator(userData()), fs::directory_iterator()),
                  c.backupBefore ? 2 : 1);
    }
}

TEST_F(StoreStartup, ABackupIsNeverReplacedByAFileThatIsNotADatabase) {
    { SqliteManager store; }
    { SqliteManager store; }  // writes the backup
    const std::string backup = readFile(backupPath());
    SqliteManager store;
    ASSERT_TRUE(store.sqliteController()->closeWithError(nullptr));
    writeFile(dbPath(), "garbage that replaced the database");
    EXPECT_FALSE(store.BackupDatabase());
    EXPECT_EQ(readFile(backupPath()), backup);

    // Putting the backup back restores the store.
    EXPECT_TRUE(store.RestoreDatabase());
    EXPECT_EQ(readFile(dbPath()), backup);
    EXPECT_EQ(store.LoadTags().size(), 4u);
}

TEST_F(StoreStartup, RestoreFromBackupWithoutAStore) {
    { SqliteManager store; }
    { SqliteManager store; }
    const std::string backup = readFile(backupPath());
    {
        SqliteManager store;
        store.addTag(Tag(std::string("later")));
    }
    ASSERT_NE(readFile(dbPath()), backup);
    EXPECT_TRUE(SqliteManager::restoreDatabaseFromBackup());
    EXPECT_EQ(readFile(dbPath()), backup);

    fs::remove(backupPath());
    EXPECT_FALSE(SqliteManager::restoreDatabaseFromBackup());
    EXPECT_EQ(readFile(dbPath()), backup);
}

TEST_F(StoreStartup, AnUnopenableDatabaseFailsEveryStatement) {
    // The database folder cannot be made: a file holds its place.
    writeFile(home_ / "Documents/Quorvine/QZNotewell", "in the way");
    SqliteManager store;
    EXPECT_FALSE(store.addTag(Tag(std::string("x"))));
    EXPECT_TRUE(store.LoadTags().empty());
    EXPECT_TRUE(logged("unable to open database file"));
}

namespace {

const char* kMemoCount = "SELECT COUNT(*) FROM Note;";

// A store of three memos whose start-up backup holds the three.
void storeThreeMemosWithTheirBackup() {
    {
        SqliteManager store;
        for (const char* title : {"one", "two", "three"}) {
            Memo memo;
            memo.setTitle(std::string(title));
            ASSERT_TRUE(store.addNote(memo));
        }
    }
    SqliteManager again;  // its start backs the three up
}

}  // namespace

// A database emptied behind the store's back (a copy cut short, a sync tool): the next starts leave the
// backup of its memos alone and say how to bring them back, and the restore does.
TEST_F(StoreStartup, AnEmptiedDatabaseNeverTakesTheBackupOfItsMemosWithIt) {
    struct Case {
        const char* name;
        std::string contents;  // the database file afterwards; empty: 0 bytes
        const char* sql;       // or statements run on it
    } cases[] = {
        {"0 bytes", "", nullptr},
        {"no memo table", "", "DROP TABLE Note; DROP TABLE Note_Tag_Rel; DROP TABLE Tag;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_ / "Documents");
        storeThreeMemosWithTheirBackup();
        ASSERT_EQ(query(backupPath(), kMemoCount), (std::vector<Row>{{"3"}}));
        if (c.sql)
            storetest::exec(dbPath(), c.sql);
        else
            writeFile(dbPath(), c.contents);
        const std::string emptied = readFile(dbPath());
        for (int start = 0; start < 2; ++start) {
            clearLog();
            SqliteManager store;
            EXPECT_FALSE(store.isAvailable());
            EXPECT_TRUE(
                logged("was found empty while its backup " + backupPath().string() + " holds 3 memos"));
            EXPECT_TRUE(logged("`memostore restore` brings them back"));
        }
        EXPECT_EQ(readFile(dbPath()), emptied);
        EXPECT_EQ(query(backupPath(), kMemoCount), (std::vector<Row>{{"3"}}));
        // Nor does the copy taken while no store is open put it over the backup.
        EXPECT_FALSE(SqliteManager::copyDatabaseToBackup());
        EXPECT_EQ(query(backupPath(), kMemoCount), (std::vector<Row>{{"3"}}));

        std::string why;
        ASSERT_TRUE(SqliteManager::restoreBackup(backupPath().string(), &why)) << why;
        SqliteManager store;
        ASSERT_TRUE(store.isAvailable());
        std::vector<std::string> titles;
        for (const auto& memo : store.LoadNotes(store.LoadTags()))
            titles.push_back(memo->Title().value_or(""));
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"one", "three", "two"}));
    }
}

// An empty file with no memos to keep, as a start killed right after it made the file leaves it, becomes a
// new store as before.
TEST_F(StoreStartup, AnEmptyFileWithoutMemosToKeepBecomesANewStore) {
    for (const bool emptyBackup : {false, true}) {
        SCOPED_TRACE(emptyBackup ? "a backup without memos" : "no backup");
        fs::remove_all(home_ / "Documents");
        if (emptyBackup) {
            { SqliteManager store; }
            { SqliteManager store; }
            ASSERT_EQ(query(backupPath(), kMemoCount), (std::vector<Row>{{"0"}}));
        }
        writeFile(dbPath(), "");
        SqliteManager store;
        EXPECT_TRUE(store.isAvailable());
        EXPECT_EQ(store.LoadTags().size(), 4u);
        EXPECT_FALSE(logged("found empty"));
    }
}

// Triggers or views in the database could delete memos at every later write: a start refuses such a file
// and leaves it and the backup as they are; a restore refuses such a backup and keeps the store.
TEST_F(StoreStartup, AFileWithTriggersOrViewsIsNeitherUsedNorRestored) {
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"trigger wipe",
         "CREATE TRIGGER wipe AFTER INSERT ON Note BEGIN DELETE FROM Note WHERE GUID <> NEW.GUID; END;"},
        {"view Note_Tag_View", "CREATE VIEW Note_Tag_View AS SELECT * FROM Note;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_ / "Documents");
        storeThreeMemosWithTheirBackup();
        const fs::path hostile = home_ / "hostile.sqlite";
        fs::copy_file(dbPath(), hostile, fs::copy_options::overwrite_existing);
        storetest::exec(hostile, c.sql);

        std::string why;
        EXPECT_FALSE(SqliteManager::restoreBackup(hostile.string(), &why));
        EXPECT_NE(why.find(c.name), std::string::npos) << why;
        EXPECT_NE(why.find("not restored"), std::string::npos) << why;
        {
            SqliteManager store;
            ASSERT_TRUE(store.isAvailable());
            Memo later;
            ASSERT_TRUE(store.addNote(later));
        }
        EXPECT_EQ(query(dbPath(), kMemoCount), (std::vector<Row>{{"4"}}));

        // The same file found in the store's place.
        fs::copy_file(hostile, dbPath(), fs::copy_options::overwrite_existing);
        const std::string backup = readFile(backupPath());
        clearLog();
        {
            SqliteManager store;
            EXPECT_FALSE(store.isAvailable());
            EXPECT_FALSE(store.addNote(Memo()));
        }
        EXPECT_TRUE(logged(c.name));
        EXPECT_EQ(query(dbPath(), kMemoCount), (std::vector<Row>{{"3"}}));
        EXPECT_EQ(readFile(backupPath()), backup);
    }
}

// Copies that killed programs left beside the database are removed at the next start; a copy that its
// writer still holds, a copy made a moment ago and files of other names stay.
TEST_F(StoreStartup, CopiesLeftByKilledProgramsAreSwept) {
    { SqliteManager store; }
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    auto leave = [&](const std::string& name, bool aged) {
        writeFile(userData() / name, std::string(8192, 'c'));
        if (aged) fs::last_write_time(userData() / name, old);
        return userData() / name;
    };
    const std::vector<fs::path> swept = {
        leave("NoteDefault_Backup.sqlite.tmp-a1B2c3", true),
        leave("NoteDefault.sqlite.tmp-Zz9yY8", true),
        leave("NoteDefault_Backup_20250101T000000.000Z.sqlite.tmp-q0w9e8", true),
    };
    const std::vector<fs::path> kept = {
        leave("NoteDefault_Backup.sqlite.tmp-fresh1", false),
        leave("NoteDefault_Backup.sqlite.tmp-held01", true),
        leave("Mine.sqlite.tmp-a1B2c3", true),
        leave("NoteDefault_Backup.sqlite.tmp-toolong", true),
    };
    int held = ::open(kept[1].c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    { SqliteManager store; }
    ::close(held);
    for (const auto& p : swept)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : kept)
        EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(query(backupPath(), "SELECT COUNT(*) FROM Tag;"), (std::vector<Row>{{"4"}}));
}

}  // namespace memostore
