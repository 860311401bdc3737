// The store's start-up: folders, a new database, the start-up backup, the built-in categories, and files
// that are not databases.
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

}  // namespace memostore
