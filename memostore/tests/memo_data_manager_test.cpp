// MemoDataManager: the two caches and how they follow the database.
#include "memostore/memo_data_manager.h"

#include "memostore/sqlite_manager.h"
#include "store_fixture.h"

namespace memostore {

using platform::Date;
using storetest::exec;
using storetest::query;
using storetest::Row;

using MemoDataManagerTest = storetest::StoreTest;

TEST_F(MemoDataManagerTest, AFreshStoreHasTheBuiltInCategoriesAndNoMemos) {
    MemoDataManager manager;
    EXPECT_EQ(manager.getArchiveTag(), nullptr);  // not loaded yet
    auto& tags = manager.getTags();
    ASSERT_EQ(tags.size(), 4u);
    const char* names[] = {"Archive", "Calendar", "Email", "Application"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(tags[i]->Title(), std::optional<std::string>(names[i]));
    EXPECT_EQ(manager.getArchiveTag(), tags[0]);
    EXPECT_EQ(manager.getCalendarTag(), tags[1]);
    EXPECT_EQ(manager.getEmailTag(), tags[2]);
    EXPECT_EQ(manager.getApplicationTag(), tags[3]);
    EXPECT_TRUE(manager.getMemos().empty());
    EXPECT_EQ(&manager.getMemos(), &manager.getMemos());
    EXPECT_EQ(&manager.getTags(), &tags);
}

TEST_F(MemoDataManagerTest, MemosAndMembershipsSurviveARestart) {
    auto memo = std::make_shared<Memo>();
    memo->setTitle(std::string("first"));
    {
        MemoDataManager manager;
        manager.getTags();
        auto calendar = manager.getCalendarTag();
        ASSERT_TRUE(manager.addTagToMemo(memo, {calendar}));
        ASSERT_TRUE(manager.addMemo(memo));
        EXPECT_EQ(manager.getMemos().back(), memo);
        std::vector<MemoPtr> batch{std::make_shared<Memo>(), std::make_shared<Memo>()};
        EXPECT_TRUE(manager.addMemoWithArray(batch));
        EXPECT_TRUE(manager.addTagWithArray(
            {std::make_shared<Tag>(std::string("X")), std::make_shared<Tag>(std::string("Y"))}));
        EXPECT_EQ(manager.getMemos().size(), 3u);
    }
    MemoDataManager manager;
    auto& memos = manager.getMemos();
    ASSERT_EQ(memos.size(), 3u);
    EXPECT_EQ(manager.getTags().size(), 6u);
    auto back = SqliteManager::FindMemo(memo->GUID(), memos);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(memo.get()));
    ASSERT_EQ(back->Tags().size(), 1u);
    EXPECT_EQ(back->Tags()[0], manager.getCalendarTag());
}

TEST_F(MemoDataManagerTest, RemoveMemoGoesByGUID) {
    MemoDataManager manager;
    auto memo = std::make_shared<Memo>();
    ASSERT_TRUE(manager.addMemo(memo));
    auto stranger = std::make_shared<Memo>();
    EXPECT_FALSE(manager.removeMemo(stranger));
    EXPECT_EQ(manager.getMemos().size(), 1u);

    auto sameGuid =
        std::make_shared<Memo>(memo->GUID(), std::nullopt, std::nullopt, std::nullopt, false, std::nullopt,
                               std::nullopt, std::nullopt, MemoColor{}, false, MemoPoint{});
    EXPECT_TRUE(manager.removeMemo(sameGuid));
    EXPECT_TRUE(manager.getMemos().empty());
    EXPECT_EQ(query(dbPath(), "SELECT COUNT(*) FROM Note;"), (std::vector<Row>{{"0"}}));
}

TEST_F(MemoDataManagerTest, RemoveTagStripsItEverywhere) {
    auto work = std::make_shared<Tag>(std::string("Work"));
    std::vector<MemoPtr> memos{std::make_shared<Memo>(), std::make_shared<Memo>()};
    {
        MemoDataManager manager;
        ASSERT_TRUE(manager.addTag(work));
        for (const auto& m : memos) {
            ASSERT_TRUE(manager.addMemo(m));
            ASSERT_TRUE(manager.addTagToMemo(m, {work, manager.getEmailTag()}));
        }
    }
    MemoDataManager manager;
    auto& loaded = manager.getMemos();
    ASSERT_EQ(loaded[0]->Tags().size(), 2u);
    auto stranger = std::make_shared<Tag>(std::string("Work"));  // same name, other GUID
    EXPECT_FALSE(manager.removeTag(stranger));

    EXPECT_TRUE(manager.removeTag(std::make_shared<Tag>(work->GUID(), std::string("whatever"))));
    for (const auto& m : loaded) {
        ASSERT_EQ(m->Tags().size(), 1u);
        EXPECT_EQ(m->Tags()[0], manager.getEmailTag());
    }
    EXPECT_EQ(SqliteManager::FindTag(work->GUID(), manager.getTags()), nullptr);
    const std::string guid = work->GUID().lowercaseString();
    EXPECT_EQ(query(dbPath(), "SELECT COUNT(*) FROM Tag WHERE GUID = '" + guid + "';"),
              (std::vector<Row>{{"0"}}));
    EXPECT_EQ(query(dbPath(), "SELECT COUNT(*) FROM Note_Tag_Rel WHERE TagGUID = '" + guid + "';"),
              (std::vector<Row>{{"0"}}));
}

TEST_F(MemoDataManagerTest, RenamingACachedCategoryShowsInEveryMemo) {
    {
        MemoDataManager manager;
        auto memo = std::make_shared<Memo>();
        manager.getTags();
        ASSERT_TRUE(manager.addMemo(memo));
        ASSERT_TRUE(manager.addTagToMemo(memo, {manager.getEmailTag()}));
    }
    MemoDataManager manager;
    auto& memos = manager.getMemos();
    auto email = manager.getEmailTag();
    email->setTitle(std::string("Mail"));
    ASSERT_TRUE(manager.updateTag(email));
    EXPECT_EQ(memos[0]->Tags()[0]->Title(), std::optional<std::string>("Mail"));
    EXPECT_EQ(query(dbPath(), "SELECT Name FROM Tag WHERE Ord = -4;"), (std::vector<Row>{{"Mail"}}));
}

TEST_F(MemoDataManagerTest, TheCacheKeepsWhatTheDatabaseRefused) {
    MemoDataManager manager;
    auto duplicate = std::make_shared<Tag>(std::string("Email"));
    EXPECT_FALSE(manager.addTag(duplicate));
    EXPECT_EQ(manager.getTags().size(), 5u);
    EXPECT_EQ(manager.getTags().back(), duplicate);

    // The write fails (the table is gone), yet the record's modification time moves on.
    auto memo = std::make_shared<Memo>();
    ASSERT_TRUE(manager.addMemo(memo));
    exec(dbPath(), "DROP TABLE Note;");
    memo->setLastModifyTime(Date{0});
    EXPECT_FALSE(manager.updateMemo(memo));
    EXPECT_GT(memo->LastModifyTime()->secondsSince1970, 1e9);
}

TEST_F(MemoDataManagerTest, TagOrderIsWrittenButTheListStays) {
    MemoDataManager manager;
    auto& tags = manager.getTags();
    std::vector<TagPtr> reversed(tags.rbegin(), tags.rend());
    EXPECT_TRUE(manager.updateTagOrder(reversed));
    EXPECT_EQ(tags[0], manager.getArchiveTag());
    EXPECT_EQ(query(dbPath(), "SELECT Name FROM Tag ORDER BY Ord;"),
              (std::vector<Row>{{"Application"}, {"Email"}, {"Calendar"}, {"Archive"}}));
}

}  // namespace memostore
