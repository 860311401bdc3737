// Upgrading older memo databases to 1.1, with fixture databases built here.
#include "memostore/memo_data_manager.h"
#include "memostore/sqlite_manager.h"
#include "store_fixture.h"

namespace memostore {

using storetest::exec;
using storetest::query;
using storetest::readFile;
using storetest::Row;

namespace {

const char* kNote1 = "0a1b2c3d-0000-4000-8000-000000000001";
const char* kNote2 = "0a1b2c3d-0000-4000-8000-000000000002";
const char* kTagWork = "0a1b2c3d-0000-4000-8000-0000000000a1";
const char* kTagHome = "0a1b2c3d-0000-4000-8000-0000000000a2";

std::string oldRows() {
    return std::string("INSERT INTO Note VALUES(1, '") + kNote1 +
           "', 'Tom''s list', 'milk; \"eggs\"', 'Home', '7f3fff', 635556672000000000, 635556672000000007, "
           "621355968000000000, 1);"
           "INSERT INTO Note VALUES(5, '" +
           kNote2 +
           "', 'Two', NULL, '', 'ffffff', 635556672000000000, 635556672000000000, 635556672000000000, 0);"
           "INSERT INTO Tag VALUES(3, '" +
           kTagWork + "', 'Work');INSERT INTO Tag VALUES(7, '" + kTagHome +
           "', 'Home');"
           "INSERT INTO Note_Tag_Rel VALUES(1, '" +
           kNote1 + "', '" + kTagWork + "');INSERT INTO Note_Tag_Rel VALUES(2, '" + kNote1 + "', '" +
           kTagHome + "');INSERT INTO Note_Tag_Rel VALUES(4, '" + kNote2 + "', '" + kTagWork + "');";
}

const std::vector<Row> kNotesAfter = {
    {"1", kNote1, "Tom's list", "milk; \"eggs\"", "Home", "7f3fff", "635556672000000000",
     "635556672000000007", "621355968000000000", "1", "0", "0", "0"},
    {"5", kNote2, "Two", "NULL", "", "ffffff", "635556672000000000", "635556672000000000",
     "635556672000000000", "0", "0", "0", "0"}};

const char* kNotesQuery =
    "SELECT id, GUID, Title, Summary, Location, BackgroundColor, CreateTime, LastModifyTime, NotifyTime, "
    "UseNotify, PinnerOnDesktop, PinnerX, PinnerY FROM Note ORDER BY id;";

std::vector<Row> newestVersion(const fs::path& db) {
    return query(db, "SELECT Major, Minor FROM Version ORDER BY Row DESC LIMIT 1;");
}

}  // namespace

using StoreUpgrade = storetest::StoreTest;

TEST_F(StoreUpgrade, Version10DatabasesKeepEveryRow) {
    struct Case {
        const char* name;
        std::string version;
    } cases[] = {
        {"no version table", ""},
        {"empty version table", storetest::kVersionTable},
        {"a 1.0 row",
         std::string(storetest::kVersionTable) + "INSERT INTO Version(Major, Minor) VALUES(1, 0);"},
        {"a 0.9 row",
         std::string(storetest::kVersionTable) + "INSERT INTO Version(Major, Minor) VALUES(0, 9);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_ / "Documents");
        exec(dbPath(), std::string(storetest::kVersion10Tables) + oldRows() + c.version);
        const std::string fixture = readFile(dbPath());
        clearLog();
        {
            MemoDataManager manager;
            EXPECT_TRUE(manager.isStoreAvailable());
            auto& memos = manager.getMemos();
            ASSERT_EQ(memos.size(), 2u);
            auto first = SqliteManager::FindMemo(*platform::NSUUID::fromString(kNote1), memos);
            ASSERT_TRUE(first);
            ASSERT_EQ(first->Tags().size(), 2u);
            EXPECT_EQ(first->Tags()[0]->Title(), std::optional<std::string>("Work"));
            EXPECT_EQ(first->Tags()[0], SqliteManager::FindTag(first->Tags()[0]->GUID(), manager.getTags()));
        }
        EXPECT_TRUE(logged("CheckDatabaseVersion"));
        EXPECT_EQ(readFile(backupPath()), fixture);
        EXPECT_EQ(query(dbPath(), kNotesQuery), kNotesAfter);
        EXPECT_EQ(query(dbPath(), "SELECT id, GUID, Name, Ord FROM Tag WHERE id IN (3, 7) ORDER BY id;"),
                  (std::vector<Row>{{"3", kTagWork, "Work", "9999"}, {"7", kTagHome, "Home", "9999"}}));
        EXPECT_EQ(query(dbPath(), "SELECT COUNT(*) FROM Tag;"), (std::vector<Row>{{"6"}}));
        EXPECT_EQ(
            query(dbPath(), "SELECT id, NoteGUID, TagGUID FROM Note_Tag_Rel ORDER BY id;"),
            (std::vector<Row>{{"1", kNote1, kTagWork}, {"2", kNote1, kTagHome}, {"4", kNote2, kTagWork}}));
        EXPECT_EQ(storetest::tableNames(dbPath()),
                  (std::vector<std::string>{"Note", "Note_Tag_Rel", "Tag", "Version", "sqlite_sequence"}));
        EXPECT_EQ(newestVersion(dbPath()), (std::vector<Row>{{"1", "1"}}));

        // The next start finds 1.1 and leaves it alone.
        clearLog();
        { SqliteManager again; }
        EXPECT_FALSE(logged("CheckDatabaseVersion"));
        EXPECT_EQ(query(dbPath(), kNotesQuery), kNotesAfter);
    }
}

TEST_F(StoreUpgrade, RowsThatTheNewConstraintsRefuseStillArrive) {
    exec(dbPath(),
         std::string(storetest::kVersion10Tables) +
             "INSERT INTO Tag VALUES(1, '00000000-0000-4000-8000-000000000001', 'Work');"
             "INSERT INTO Tag VALUES(2, '00000000-0000-4000-8000-000000000002', 'Work');"
             "INSERT INTO Tag VALUES(3, '00000000-0000-4000-8000-000000000003', 'Work 2');"
             "INSERT INTO Tag VALUES(4, NULL, 'Home');"
             "INSERT INTO Tag VALUES(5, '00000000-0000-4000-8000-000000000005', 'Work');"
             "INSERT INTO Tag VALUES(6, '00000000-0000-4000-8000-000000000006', NULL);"
             "INSERT INTO Tag VALUES(7, '00000000-0000-4000-8000-000000000007', NULL);"
             "INSERT INTO Note VALUES(1, NULL, 'no guid', '', '', 'abcdef', 1, 2, 3, 0);"
             "INSERT INTO Note VALUES(2, '00000000-0000-4000-8000-0000000000b2', 'no colour', '', '', "
             "NULL, 1, 2, 3, 0);");
    {
        MemoDataManager manager;
        EXPECT_TRUE(manager.isStoreAvailable());
        EXPECT_EQ(manager.getTags().size(), 11u);
        ASSERT_EQ(manager.getMemos().size(), 2u);
    }
    EXPECT_EQ(query(dbPath(), "SELECT id, Name FROM Tag WHERE id <= 7 ORDER BY id;"),
              (std::vector<Row>{{"1", "Work"},
                                {"2", "Work 3"},
                                {"3", "Work 2"},
                                {"4", "Home"},
                                {"5", "Work 4"},
                                {"6", "NULL"},
                                {"7", "NULL"}}));
    auto guids =
        query(dbPath(), "SELECT (SELECT GUID FROM Tag WHERE id = 4), (SELECT GUID FROM Note WHERE id = 1);");
    ASSERT_EQ(guids.size(), 1u);
    for (const auto& g : guids[0]) {
        auto parsed = platform::NSUUID::fromString(g);
        ASSERT_TRUE(parsed) << g;
        EXPECT_EQ(parsed->lowercaseString(), g);
    }
    EXPECT_EQ(query(dbPath(), "SELECT id, BackgroundColor FROM Note ORDER BY id;"),
              (std::vector<Row>{{"1", "abcdef"}, {"2", "ffffff"}}));
    EXPECT_TRUE(logged("the copy is named \"Work 3\""));
}

TEST_F(StoreUpgrade, CurrentAndNewerVersionsAreNotUpgraded) {
    const std::pair<int, int> versions[] = {{1, 1}, {1, 5}, {2, 0}};
    for (auto [major, minor] : versions) {
        SCOPED_TRACE(std::to_string(major) + "." + std::to_string(minor));
        fs::remove_all(home_ / "Documents");
        // A column of its own shows whether the Note table was rebuilt.
        exec(dbPath(),
             std::string(storetest::kVersion11Tables) + storetest::kVersionTable +
                 "ALTER TABLE Note ADD COLUMN Extra TEXT;"
                 "INSERT INTO Note (GUID, BackgroundColor, PinnerOnDesktop, PinnerX, PinnerY, Extra) "
                 "VALUES ('" +
                 kNote1 + "', 'ffffff', 1, 12, -3, 'kept');" + "INSERT INTO Version(Major, Minor) VALUES(" +
                 std::to_string(major) + ", " + std::to_string(minor) + ");");
        clearLog();
        { SqliteManager store; }
        EXPECT_FALSE(logged("CheckDatabaseVersion"));
        EXPECT_EQ(query(dbPath(), "SELECT Major, Minor FROM Version;"),
                  (std::vector<Row>{{std::to_string(major), std::to_string(minor)}}));
        EXPECT_EQ(query(dbPath(), "SELECT PinnerOnDesktop, PinnerX, PinnerY, Extra FROM Note;"),
                  (std::vector<Row>{{"1", "12", "-3", "kept"}}));
    }
}

TEST_F(StoreUpgrade, TablesOfVersion11WithoutAVersionRowAreOnlyRecorded) {
    for (const std::string& version : {std::string(), std::string(storetest::kVersionTable)}) {
        SCOPED_TRACE(version.empty() ? "no version table" : "empty version table");
        fs::remove_all(home_ / "Documents");
        exec(dbPath(),
             std::string(storetest::kVersion11Tables) + version +
                 "ALTER TABLE Note ADD COLUMN Extra TEXT;"
                 "INSERT INTO Note (GUID, BackgroundColor, PinnerOnDesktop, PinnerX, PinnerY, Extra) "
                 "VALUES ('" +
                 kNote1 + "', 'ffffff', 1, 12, -3, 'kept');" + "INSERT INTO Tag (GUID, Name, Ord) VALUES ('" +
                 kTagWork + "', 'Work', 5);");
        { SqliteManager store; }
        EXPECT_EQ(query(dbPath(), "SELECT Major, Minor FROM Version;"), (std::vector<Row>{{"1", "1"}}));
        EXPECT_EQ(query(dbPath(), "SELECT PinnerOnDesktop, PinnerX, PinnerY, Extra FROM Note;"),
                  (std::vector<Row>{{"1", "12", "-3", "kept"}}));
        EXPECT_EQ(query(dbPath(), std::string("SELECT Ord FROM Tag WHERE GUID = '") + kTagWork + "';"),
                  (std::vector<Row>{{"5"}}));
    }
}

TEST_F(StoreUpgrade, PinColumnsOfAnOldTableAreCarriedOver) {
    // Old tables that already had the pin columns but lack the rest of 1.1 (no Ord) are rebuilt; the pins
    // survive.
    exec(dbPath(), std::string(storetest::kVersion10Tables) +
                       "ALTER TABLE Note ADD COLUMN PinnerOnDesktop INTEGER DEFAULT 0;"
                       "ALTER TABLE Note ADD COLUMN PinnerX INTEGER DEFAULT 0;"
                       "ALTER TABLE Note ADD COLUMN PinnerY INTEGER DEFAULT 0;"
                       "INSERT INTO Note VALUES(1, '" +
                       kNote1 + "', 't', 's', 'l', 'ffffff', 1, 2, 3, 1, 1, 40, 50);");
    { SqliteManager store; }
    EXPECT_EQ(query(dbPath(), "SELECT PinnerOnDesktop, PinnerX, PinnerY FROM Note;"),
              (std::vector<Row>{{"1", "40", "50"}}));
    EXPECT_EQ(newestVersion(dbPath()), (std::vector<Row>{{"1", "1"}}));
}

TEST_F(StoreUpgrade, AFailedUpgradeLeavesBothFilesAsTheyWere) {
    struct Case {
        const char* name;
        std::string fixture;
        const char* failure;
        std::vector<std::string> titles;  // of the memos served read-only
    } cases[] = {
        {"a copied row refused: two memo rows share an id, which the old table did not make a key",
         std::string("CREATE TABLE Note(id INTEGER, GUID TEXT, Title TEXT, Summary TEXT, Location TEXT, "
                     "BackgroundColor TEXT, CreateTime LONG, LastModifyTime LONG, NotifyTime LONG, UseNotify "
                     "INTEGER);"
                     "CREATE TABLE Tag(id INTEGER PRIMARY KEY, GUID TEXT, Name TEXT);"
                     "INSERT INTO Tag VALUES(1, '") +
             kTagWork + "', 'Work');INSERT INTO Note VALUES(1, '" + kNote1 +
             "', 'a', '', '', 'ffffff', 1, 2, 3, 0);INSERT INTO Note VALUES(1, '" + kNote2 +
             "', 'b', '', '', 'ffffff', 1, 2, 3, 0);",
         "UNIQUE constraint failed: Note.id",
         {"a", "b"}},
        {"a new table refused: an index holds the name Note",
         std::string("CREATE TABLE Tag(id INTEGER PRIMARY KEY, GUID TEXT, Name TEXT);"
                     "CREATE TABLE Note_Tag_Rel(id INTEGER PRIMARY KEY, NoteGUID TEXT, TagGUID TEXT);"
                     "CREATE INDEX Note ON Tag(Name);INSERT INTO Tag VALUES(1, '") +
             kTagWork + "', 'Work');",
         "there is already an index named Note",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_ / "Documents");
        exec(dbPath(), c.fixture);
        const std::string fixture = readFile(dbPath());
        // The next start tries again and fails the same way.
        for (int start = 0; start < 2; ++start) {
            clearLog();
            {
                MemoDataManager manager;
                EXPECT_FALSE(manager.isStoreAvailable());
                EXPECT_TRUE(manager.isStoreReadOnly());
                // The old file's rows, read as they stand: its one category, no built-in ones added.
                std::vector<std::string> titles;
                for (const auto& memo : manager.getMemos())
                    titles.push_back(memo->Title().value_or("?"));
                EXPECT_EQ(titles, c.titles);
                ASSERT_EQ(manager.getTags().size(), 1u);
                EXPECT_EQ(manager.getTags()[0]->Title(), std::optional<std::string>("Work"));
                for (const auto& memo : manager.getMemos()) {
                    EXPECT_FALSE(memo->IsPinnerOnDesktop());
                    EXPECT_TRUE(memo->Tags().empty());
                }
                EXPECT_FALSE(manager.addTag(std::make_shared<Tag>(std::string("new"))));
                if (!manager.getMemos().empty()) {
                    manager.getMemos()[0]->setTitle(std::string("changed"));
                    EXPECT_FALSE(manager.updateMemo(manager.getMemos()[0]));
                }
            }
            EXPECT_TRUE(logged(c.failure));
            EXPECT_TRUE(logged("UpdateDatabase"));
            EXPECT_EQ(readFile(dbPath()), fixture);
            EXPECT_EQ(readFile(backupPath()), fixture);
        }

        // Without a backup to put back (its place is taken by a folder), the rollback alone keeps the file.
        fs::remove(backupPath());
        fs::create_directory(backupPath());
        clearLog();
        {
            MemoDataManager manager;
            EXPECT_FALSE(manager.isStoreAvailable());
        }
        EXPECT_TRUE(logged("UpdateDatabase"));
        EXPECT_FALSE(logged("RestoreDatabase"));
        EXPECT_EQ(readFile(dbPath()), fixture);
    }
}

// A 1.0 file whose upgrade fails (an index holds the name the old memo table is moved to) shows every memo
// with its texts, colour, times and categories for that run, unpinned, and keeps both files as they were.
TEST_F(StoreUpgrade, AFailedUpgradeServesTheOldFileReadOnly) {
    exec(dbPath(),
         std::string(storetest::kVersion10Tables) + oldRows() + "CREATE INDEX TempOldNote ON Tag(Name);");
    const std::string fixture = readFile(dbPath());
    {
        MemoDataManager manager;
        EXPECT_FALSE(manager.isStoreAvailable());
        ASSERT_TRUE(manager.isStoreReadOnly());
        auto& tags = manager.getTags();
        ASSERT_EQ(tags.size(), 2u);
        EXPECT_EQ(tags[0]->Title(), std::optional<std::string>("Work"));
        EXPECT_EQ(tags[1]->Title(), std::optional<std::string>("Home"));
        auto& memos = manager.getMemos();
        ASSERT_EQ(memos.size(), 2u);
        const MemoPtr& first =
            memos[0]->Title() == std::optional<std::string>("Tom's list") ? memos[0] : memos[1];
        EXPECT_EQ(first->Summary(), std::optional<std::string>("milk; \"eggs\""));
        EXPECT_EQ(first->Location(), std::optional<std::string>("Home"));
        EXPECT_EQ(SqliteManager::colorToHex(first->BackgroundColor()), "7f3fff");
        EXPECT_TRUE(first->UseNotify());
        EXPECT_FALSE(first->IsPinnerOnDesktop());
        ASSERT_EQ(first->Tags().size(), 2u);
        EXPECT_EQ(first->Tags()[0].get(), tags[0].get());  // the very objects of the category list
        // The list lets the memo go, as it always does first; the file keeps it (checked below).
        manager.removeMemo(first);
        first->setTitle(std::string("changed"));
        EXPECT_FALSE(manager.updateMemo(memos[0]));
        EXPECT_FALSE(manager.addTag(std::make_shared<Tag>(std::string("new"))));
    }
    EXPECT_EQ(readFile(dbPath()), fixture);
    EXPECT_EQ(readFile(backupPath()), fixture);
}

}  // namespace memostore
