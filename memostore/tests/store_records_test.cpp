// SqliteManager's statements: memos and categories written, read back, changed and removed.
#include "memostore/sqlite_manager.h"
#include "store_fixture.h"

namespace memostore {

using platform::Date;
using platform::NSUUID;
using storetest::exec;
using storetest::query;
using storetest::Row;

namespace {

MemoPtr sampleMemo() {
    auto m = std::make_shared<Memo>(NSUUID(), std::string("It's \"quoted\"; DROP TABLE Note; --"),
                                    std::string("summary ' \" ;"), std::string("O'Hare; \"Gate\" 5"), true,
                                    Date{1420070401}, Date{1420070300}, Date{1420070200},
                                    MemoColor{0.5, 0.25, 1.0, 0.5}, true, MemoPoint{12.7, -3.9});
    return m;
}

}  // namespace

using StoreRecords = storetest::StoreTest;

TEST_F(StoreRecords, AMemoReadsBackAsItWasStored) {
    SqliteManager store;
    auto memo = sampleMemo();
    ASSERT_TRUE(store.addNote(*memo));
    auto memos = store.LoadNotes(store.LoadTags());
    ASSERT_EQ(memos.size(), 1u);
    const Memo& back = *memos[0];
    EXPECT_TRUE(back.isEqual(memo.get()));
    EXPECT_EQ(back.Title(), memo->Title());
    EXPECT_EQ(back.Summary(), memo->Summary());
    EXPECT_EQ(back.Location(), memo->Location());
    EXPECT_TRUE(back.UseNotify());
    EXPECT_EQ(back.NotifyTime(), memo->NotifyTime());
    EXPECT_EQ(back.LastModifyTime(), memo->LastModifyTime());
    EXPECT_EQ(back.CreateTime(), memo->CreateTime());
    EXPECT_EQ(back.BackgroundColor(), (MemoColor{127 / 255.0, 63 / 255.0, 1.0, 1.0}));
    EXPECT_TRUE(back.IsPinnerOnDesktop());
    EXPECT_EQ(back.PinnerPoint(), (MemoPoint{12, -3}));
    EXPECT_TRUE(back.Tags().empty());
    EXPECT_EQ(query(dbPath(), "SELECT GUID, BackgroundColor, NotifyTime FROM Note;"),
              (std::vector<Row>{{memo->GUID().lowercaseString(), "7f3fff", "635556672010000000"}}));
    EXPECT_EQ(storetest::tableNames(dbPath()).size(), 5u);
}

TEST_F(StoreRecords, NullTextsAndAMissingReminderDate) {
    SqliteManager store;
    Memo memo(NSUUID(), std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, Date{1}, Date{1},
              MemoColor{}, false, MemoPoint{});
    ASSERT_TRUE(store.addNote(memo));
    EXPECT_EQ(query(dbPath(), "SELECT Title, Summary, Location, NotifyTime FROM Note;"),
              (std::vector<Row>{{"NULL", "NULL", "NULL", "621355968000000000"}}));
    auto back = store.LoadNotes({});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FALSE(back[0]->Title());
    EXPECT_EQ(back[0]->NotifyTime(), std::optional<Date>(Date{0}));
}

TEST_F(StoreRecords, RowsTheStoreDidNotWriteAreReadCarefully) {
    { SqliteManager store; }
    exec(dbPath(),
         "INSERT INTO Note (GUID, BackgroundColor, CreateTime, UseNotify, PinnerOnDesktop) VALUES "
         "('3F2504E0-4F89-11D3-9A0C-0305E82C3301', 'fff', 635556672000000000 | (3 << 62), 2, 7);"
         "INSERT INTO Note (GUID, BackgroundColor) VALUES ('not a uuid', 'ffffff');");
    SqliteManager store;
    auto memos = store.LoadNotes({});
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0]->GUID().lowercaseString(), "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    EXPECT_EQ(memos[0]->CreateTime(), std::optional<Date>(Date{1420070400}));
    EXPECT_FALSE(memos[0]->UseNotify());
    EXPECT_FALSE(memos[0]->IsPinnerOnDesktop());
    EXPECT_EQ(memos[0]->BackgroundColor(), MemoColor{});
    EXPECT_TRUE(logged("GUID is not a UUID"));
}

TEST_F(StoreRecords, MembershipsResolveToTheGivenCategoryObjects) {
    SqliteManager store;
    Tag work(std::string("Work")), home(std::string("Home")), gone(std::string("Gone"));
    for (const Tag* t : {&work, &home, &gone})
        ASSERT_TRUE(store.addTag(*t));
    Memo two, none;
    ASSERT_TRUE(store.addNote(two));
    ASSERT_TRUE(store.addNote(none));
    auto tags = store.LoadTags();
    auto workTag = SqliteManager::FindTag(work.GUID(), tags),
         homeTag = SqliteManager::FindTag(home.GUID(), tags);
    auto goneTag = SqliteManager::FindTag(gone.GUID(), tags);
    ASSERT_TRUE(store.addTagToNote(two, {workTag, homeTag, goneTag}));
    // A second time adds neither a list entry nor a relation row.
    ASSERT_TRUE(store.addTagToNote(two, {workTag}));
    EXPECT_EQ(two.Tags().size(), 3u);
    EXPECT_EQ(query(dbPath(), "SELECT COUNT(*) FROM Note_Tag_Rel;"), (std::vector<Row>{{"3"}}));
    // A relation row of a removed memo is never read; one of a removed category is left out.
    exec(dbPath(), "INSERT INTO Note_Tag_Rel (NoteGUID, TagGUID) VALUES ('" + NSUUID().lowercaseString() +
                       "', '" + work.GUID().lowercaseString() + "');" + "DELETE FROM Tag WHERE GUID = '" +
                       gone.GUID().lowercaseString() + "';");

    tags = store.LoadTags();
    auto memos = store.LoadNotes(tags);
    ASSERT_EQ(memos.size(), 2u);
    auto loadedTwo = SqliteManager::FindMemo(two.GUID(), memos);
    auto loadedNone = SqliteManager::FindMemo(none.GUID(), memos);
    ASSERT_TRUE(loadedTwo && loadedNone);
    EXPECT_TRUE(loadedNone->Tags().empty());
    auto twoTags = loadedTwo->Tags();
    ASSERT_EQ(twoTags.size(), 2u);
    for (const auto& t : twoTags)
        EXPECT_EQ(t, SqliteManager::FindTag(t->GUID(), tags));  // the same object, not a copy

    ASSERT_TRUE(store.removeTagFromNote(*loadedTwo, {SqliteManager::FindTag(work.GUID(), tags)}));
    EXPECT_EQ(loadedTwo->Tags().size(), 1u);
    EXPECT_EQ(
        query(dbPath(),
              "SELECT COUNT(*) FROM Note_Tag_Rel WHERE NoteGUID = '" + two.GUID().lowercaseString() + "';"),
        (std::vector<Row>{{"2"}}));  // Home, and the row of the category deleted behind the store's back
}

TEST_F(StoreRecords, RemovingAndUpdating) {
    SqliteManager store;
    Tag work(std::string("Work"));
    Memo memo;
    ASSERT_TRUE(store.addTag(work));
    ASSERT_TRUE(store.addNote(memo));
    auto tags = store.LoadTags();
    ASSERT_TRUE(store.addTagToNote(memo, {SqliteManager::FindTag(work.GUID(), tags)}));

    memo.setTitle(std::string("new title"));
    memo.setLastModifyTime(Date{0});
    ASSERT_TRUE(store.updateNote(memo));
    EXPECT_GT(memo.LastModifyTime()->secondsSince1970, 1e9);
    EXPECT_EQ(query(dbPath(), "SELECT Title FROM Note;"), (std::vector<Row>{{"new title"}}));

    work.setTitle(std::string("Jobs; 'n' \"stuff\""));
    ASSERT_TRUE(store.updateTag(work));
    EXPECT_EQ(SqliteManager::FindTag(work.GUID(), store.LoadTags())->Title(), work.Title());

    // Records without a row change nothing and succeed.
    Memo stranger;
    Tag strangerTag(std::string("nobody"));
    EXPECT_TRUE(store.updateNote(stranger));
    EXPECT_TRUE(store.updateTag(strangerTag));
    EXPECT_TRUE(store.removeNote(stranger));

    // Removing a memo keeps its relation rows; removing a category takes its relation rows with it.
    ASSERT_TRUE(store.removeNote(memo));
    EXPECT_EQ(query(dbPath(), "SELECT COUNT(*) FROM Note;"), (std::vector<Row>{{"0"}}));
    EXPECT_EQ(query(dbPath(), "SELECT COUNT(*) FROM Note_Tag_Rel;"), (std::vector<Row>{{"1"}}));
    EXPECT_TRUE(store.removeTag(work));
    EXPECT_EQ(query(dbPath(), "SELECT COUNT(*) FROM Note_Tag_Rel;"), (std::vector<Row>{{"0"}}));
    EXPECT_FALSE(store.isTagExist(work));
}

TEST_F(StoreRecords, CategoryNamesAreUniqueAndOrderIsKept) {
    SqliteManager store;
    EXPECT_FALSE(store.addTag(Tag(std::string("Archive"))));
    EXPECT_TRUE(logged("Add Tag Failed -- SQL: INSERT INTO Tag (GUID, Name) VALUES (?, ?);"));
    EXPECT_TRUE(logged("UNIQUE constraint failed: Tag.Name"));

    auto b = std::make_shared<Tag>(std::string("B")), a = std::make_shared<Tag>(std::string("A"));
    ASSERT_TRUE(store.addTag(*b));
    ASSERT_TRUE(store.addTag(*a));
    auto tags = store.LoadTags();
    ASSERT_EQ(tags.size(), 6u);
    EXPECT_EQ(tags[4]->Title(), std::optional<std::string>("B"));  // same Ord: by id

    ASSERT_TRUE(store.updateTagPosition({a, b}));
    EXPECT_EQ(query(dbPath(), "SELECT Name, Ord FROM Tag ORDER BY Ord LIMIT 4 OFFSET 2;"),
              (std::vector<Row>{{"Email", "-4"}, {"Application", "-1"}, {"A", "0"}, {"B", "1"}}));
    EXPECT_TRUE(store.IsTableExits("Tag"));
    EXPECT_FALSE(store.IsTableExits("Tag' OR '1'='1"));
}

}  // namespace memostore
