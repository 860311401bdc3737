// Memo and Tag records, the value encodings of the database, and where the store's files live.
#include <cmath>

#include "foundation/qz_path_controller.h"
#include "memostore/memo.h"
#include "memostore/sqlite_manager.h"
#include "memostore/tag.h"
#include "store_fixture.h"

namespace memostore {

using platform::Date;
using platform::NSUUID;
using StorePaths = storetest::StoreTest;

TEST(MemoRecord, InitGivesFreshDefaults) {
    const double before = Date::now().secondsSince1970;
    Memo a, b;
    EXPECT_NE(a.GUID(), b.GUID());
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_EQ(a.Title(), std::optional<std::string>(""));
    EXPECT_EQ(a.Summary(), std::optional<std::string>(""));
    EXPECT_EQ(a.Location(), std::optional<std::string>(""));
    EXPECT_FALSE(a.UseNotify());
    EXPECT_FALSE(a.NotifyTime());
    ASSERT_TRUE(a.LastModifyTime() && a.CreateTime());
    EXPECT_GE(a.LastModifyTime()->secondsSince1970, before);
    EXPECT_GE(a.CreateTime()->secondsSince1970, a.LastModifyTime()->secondsSince1970);
    EXPECT_TRUE(a.Tags().empty());
    EXPECT_EQ(a.BackgroundColor(), (MemoColor{1, 1, 1, 1}));
    EXPECT_EQ(a.PinnerPoint(), (MemoPoint{0, 0}));
    EXPECT_FALSE(a.IsPinnerOnDesktop());
}

TEST(MemoRecord, FullInitialiserKeepsNulls) {
    NSUUID guid;
    Memo m(guid, std::nullopt, std::string("s"), std::nullopt, true, std::nullopt, std::nullopt, Date{5},
           MemoColor{0.5, 0, 0, 1}, true, MemoPoint{3, 4});
    EXPECT_EQ(m.GUID(), guid);
    EXPECT_FALSE(m.Title());
    EXPECT_EQ(m.Summary(), std::optional<std::string>("s"));
    EXPECT_FALSE(m.Location());
    EXPECT_TRUE(m.UseNotify());
    EXPECT_FALSE(m.NotifyTime());
    EXPECT_FALSE(m.LastModifyTime());
    EXPECT_EQ(m.CreateTime(), std::optional<Date>(Date{5}));
    EXPECT_TRUE(m.IsPinnerOnDesktop());
    EXPECT_EQ(m.PinnerPoint(), (MemoPoint{3, 4}));
    EXPECT_TRUE(m.Tags().empty());
}

TEST(MemoRecord, EqualityIsByGUIDAndClass) {
    Memo a;
    Memo sameGuid(a.GUID(), std::string("other"), {}, {}, false, {}, {}, {}, {}, false, {});
    EXPECT_TRUE(a.isEqual(&sameGuid));
    Tag tag(a.GUID(), std::string("t"));
    EXPECT_FALSE(a.isEqual(&tag));
    EXPECT_FALSE(tag.isEqual(&a));
    EXPECT_FALSE(a.isEqual(nullptr));

    Tag t1(std::string("x")), t2(std::string("x"));
    EXPECT_NE(t1.GUID(), t2.GUID());
    EXPECT_FALSE(t1.isEqual(&t2));
    Tag t3(t1.GUID(), std::string("y"));
    EXPECT_TRUE(t1.isEqual(&t3));
}

TEST(MemoRecord, ArchiveIsRecognisedByGUIDValue) {
    auto builtIn = std::make_shared<Tag>(SqliteManager::archiveUUID(), std::string("Archive"));
    auto copy =
        std::make_shared<Tag>(*NSUUID::fromString("E13CBE09-AE6E-4993-9782-7AC755B42FF4"), std::string("A"));
    auto other = std::make_shared<Tag>(std::string("Work"));
    EXPECT_TRUE(copy->isArchiveTag());
    EXPECT_FALSE(other->isArchiveTag());

    struct Case {
        std::vector<TagPtr> tags;
        bool archived;
    } cases[] = {{{}, false}, {{other}, false}, {{other, builtIn}, true}, {{copy}, true}};
    for (const auto& c : cases) {
        Memo m;
        m.setTags(c.tags);
        EXPECT_EQ(m.isArchive(), c.archived);
    }
}

TEST_F(StorePaths, ImagePathsUseTheLowerCaseGUIDInTheImageFolder) {
    Memo m;
    m.setGUID(*NSUUID::fromString("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(m.getImagePathWithIndex(2),
              (imageFolder() / "3f2504e0-4f89-11d3-9a0c-0305e82c3301-2.png").string());
    EXPECT_EQ(m.getImagePathWithIndex(0),
              (imageFolder() / "3f2504e0-4f89-11d3-9a0c-0305e82c3301-0.png").string());
    EXPECT_EQ(m.getImagePath(), (imageFolder() / "3f2504e0-4f89-11d3-9a0c-0305e82c3301.png").string());
}

TEST_F(StorePaths, DocumentsFolderFollowsTheXDGConvention) {
    const std::string home = home_.path().string();
    const auto config = home_.path() / "config";
    struct Case {
        std::optional<std::string> documentsEnv;
        std::optional<std::string> userDirsLine;
        std::string expected;
    } cases[] = {
        {std::nullopt, std::nullopt, home + "/Documents"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", home + "/Papers"},
        {std::nullopt, "  XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs"},
        {std::nullopt, "# XDG_DOCUMENTS_DIR=\"/commented\"", home + "/Documents"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"relative\"", home + "/Documents"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", home + "/My \"Docs\""},
        {"/env/docs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", "/env/docs"},
        {"~/tilde", std::nullopt, home + "/tilde"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/Papers/\"", home + "/Papers"},
        {"/env/docs//", std::nullopt, "/env/docs"},
    };
    for (const auto& c : cases) {
        fs::remove_all(config);
        if (c.userDirsLine)
            storetest::writeFile(config / "user-dirs.dirs",
                                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + *c.userDirsLine + "\n");
        testsupport::ScopedEnv env(
            {{"XDG_CONFIG_HOME", config.string()}, {"XDG_DOCUMENTS_DIR", c.documentsEnv}});
        EXPECT_EQ(SqliteManager::getDatabasePath(),
                  c.expected + "/Quorvine/QZNotewell/UserData/NoteDefault.sqlite")
            << c.userDirsLine.value_or("") << " " << c.documentsEnv.value_or("");
        // The dictionaries and the other readers of the folder find the same one.
        EXPECT_EQ(foundation::QZPathController::documentsDirectory(), c.expected)
            << c.userDirsLine.value_or("") << " " << c.documentsEnv.value_or("");
    }
}

TEST(StoreValues, DatesAreTicksSinceYearOne) {
    EXPECT_EQ(SqliteManager::dateToTicks(Date{1420070400}), 635556672000000000);  // 2015-01-01 UTC
    EXPECT_EQ(SqliteManager::dateToTicks(std::nullopt), 621355968000000000);
    EXPECT_EQ(SqliteManager::dateToTicks(Date{0}), 621355968000000000);
    EXPECT_EQ(SqliteManager::ticksToDate(635556672000000000).secondsSince1970, 1420070400);
    // The two top bits are not part of the value.
    for (std::uint64_t bits : {0x4000000000000000ull, 0x8000000000000000ull, 0xC000000000000000ull})
        EXPECT_EQ(SqliteManager::ticksToDate(static_cast<std::int64_t>(635556672000000000ull | bits))
                      .secondsSince1970,
                  1420070400);
    // The sum is formed in double precision: at present-day dates a step is 128 ticks (12.8 microseconds).
    const double t = 1420070400.123456789;
    EXPECT_NEAR(SqliteManager::ticksToDate(SqliteManager::dateToTicks(Date{t})).secondsSince1970, t, 1.3e-5);
    EXPECT_EQ(SqliteManager::dateToTicks(Date{1420070400.5}), 635556672004999936);
    // Dates no tick count can hold saturate instead of overflowing.
    EXPECT_EQ(SqliteManager::dateToTicks(Date{1e300}), INT64_MAX);
    EXPECT_EQ(SqliteManager::dateToTicks(Date{std::nan("")}), 0);
}

TEST(StoreValues, ColoursAreSixHexDigits) {
    struct Case {
        MemoColor color;
        std::string hex;
    } cases[] = {
        {{0.5, 0.25, 1.0, 0.3}, "7f3fff"},
        {{1, 1, 1, 1}, "ffffff"},
        {{0, 0, 0, 1}, "000000"},
        {{1.5, -0.2, 0.999, 1}, "ff00fe"},  // outside 0..1 is clamped like a device colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqliteManager::colorToHex(c.color), c.hex);

    EXPECT_EQ(SqliteManager::hexToColor(std::string("7f3fff")),
              (MemoColor{127 / 255.0, 63 / 255.0, 1.0, 1.0}));
    EXPECT_EQ(SqliteManager::hexToColor(std::string("7F3FFF")),
              (MemoColor{127 / 255.0, 63 / 255.0, 1.0, 1.0}));
    for (const auto& unreadable : {std::optional<std::string>(), std::optional<std::string>("7f3f"),
                                   std::optional<std::string>("zz3fff")})
        EXPECT_EQ(SqliteManager::hexToColor(unreadable), MemoColor{});
}

TEST(StoreValues, BuiltInIdentifiers) {
    EXPECT_EQ(SqliteManager::archiveUUID().lowercaseString(), "e13cbe09-ae6e-4993-9782-7ac755b42ff4");
    EXPECT_EQ(SqliteManager::calendarUUID().lowercaseString(), "a82d3d58-4f5e-4085-96c6-347f6313b873");
    EXPECT_EQ(SqliteManager::emailUUID().lowercaseString(), "56c80bfb-8bac-4ed8-b9aa-215ad61f5b36");
    EXPECT_EQ(SqliteManager::appUUID().lowercaseString(), "5613b8de-97da-43da-9234-2b7c5d9404d7");
    EXPECT_EQ(SqliteManager::imUUID().lowercaseString(), "1cfffbf6-0288-4d81-9498-a328b59603b7");
    EXPECT_EQ(SqliteManager::PDFUUID().lowercaseString(), "34506598-4678-4a25-a13a-fe2c100dcdbc");
}

TEST(StoreValues, FindHelpersScanByGUID) {
    auto a = std::make_shared<Memo>(), b = std::make_shared<Memo>();
    std::vector<MemoPtr> memos{a, b};
    EXPECT_EQ(SqliteManager::FindMemo(b->GUID(), memos), b);
    EXPECT_EQ(SqliteManager::FindMemo(NSUUID(), memos), nullptr);
    Memo probe(a->GUID(), {}, {}, {}, false, {}, {}, {}, {}, false, {});
    EXPECT_TRUE(SqliteManager::isContainObject(memos, probe));
    EXPECT_FALSE(SqliteManager::isContainObject(memos, Memo()));

    auto t = std::make_shared<Tag>(std::string("x"));
    std::vector<TagPtr> tags{t};
    EXPECT_EQ(SqliteManager::FindTag(t->GUID(), tags), t);
    EXPECT_TRUE(SqliteManager::isContainObject(tags, Tag(t->GUID(), std::nullopt)));
}

}  // namespace memostore
