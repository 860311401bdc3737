// The offline engines' data sources: the default repository's folders and the own dictionary database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/quorvine_dictionary_translation_engine.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary_errors.h"
#include "dictionary_fixture.h"
#include "foundation/ns_string_additions.h"

namespace dictionary {
namespace {

namespace fs = std::filesystem;

// Gives each test a private home folder and its own copy of the dictionary database among the
// resources. Working on a copy lets a test add rows to the database or delete it without harming
// the test data.
class OfflineSourcesTest : public testing::DictionaryTest {
  protected:
    void SetUp() override {
        DictionaryTest::SetUp();
        fs::create_directories(dir_ / "home");
        // The documents folder is looked up below HOME, so the paths expected in the tests start
        // from this temporary folder.
        env_.set("HOME", (dir_ / "home").string());
        fs::copy_file(fs::path(HWR_TEST_DATA_DIR) / "QuorvineDictionaryTranslationEngine.db",
                      dir_ / "resources" / "QuorvineDictionaryTranslationEngine.db");
    }
    const DefaultDictionaryDataSourceRepository& repository_ =
        DefaultDictionaryDataSourceRepository::sharedInstance();
};

TEST_F(OfflineSourcesTest, ImportedDictionariesLiveUnderTheDocumentsFolderByTheirID) {
    // A fresh GUID is used because only IDs of that form are turned into a folder name.
    std::string id = *foundation::NSStringAdditions::GUID();
    std::string documents = (dir_ / "home" / "Documents").string();
    EXPECT_EQ(repository_.dbPathOfStarDictWithDictionaryID(id, nullptr),
              documents + "/Dictionarys/starDict/" + id);
    EXPECT_EQ(repository_.dbPathOfLingoesWithDictionaryID(id, nullptr),
              documents + "/Dictionarys/lingoes/" + id);
    // An empty or missing ID is not refused like a malformed one: it gives the parent folder of
    // that engine's dictionaries.
    EXPECT_EQ(repository_.dbPathOfStarDictWithDictionaryID("", nullptr), documents + "/Dictionarys/starDict");
    EXPECT_EQ(repository_.dbPathOfLingoesWithDictionaryID(std::nullopt, nullptr),
              documents + "/Dictionarys/lingoes");
    // An ID from the settings that is not a GUID names no folder.
    for (const char* bad : {"../..", "a/b", "..", "/etc"}) {
        // Declared inside the loop, so each malformed ID has to produce its own error.
        NSErrorPtr error;
        EXPECT_EQ(repository_.dbPathOfStarDictWithDictionaryID(bad, &error), std::nullopt) << bad;
        // The error pointer may be null; the ID must be refused all the same.
        EXPECT_EQ(repository_.dbPathOfLingoesWithDictionaryID(bad, nullptr), std::nullopt) << bad;
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->code(), foundation::kErrorCodeParameterInvalidity);
    }
}

TEST_F(OfflineSourcesTest, DataFoldersOfTheOtherEnginesByLanguagePair) {
    // Each row expects either a folder below the resources or an error detail, in which '@' stands
    // for the resources folder. The rows show that an orientation such as "(Landscape)" does not
    // change the folder, and that Collins accepts English to Arabic but not the reverse.
    struct Case {
        DictionaryTranslationEngineType type;
        const char* from;
        const char* to;
        const char* folder;  // made before the query; null: none made
        const char* detail;  // the error's detail, or null for a path
    } cases[] = {
        {kEngineTypeQuorvine, "MLS_English", "MLS_ChineseTraditional", nullptr,
         "unknown engineType:6, break."},
        {kEngineTypeDrEye, "MLS_ChineseTraditional(Landscape)", "MLS_English", "CHTData", nullptr},
        {kEngineTypeDrEye, "MLS_English", "MLS_ChineseSimplified", nullptr,
         "dbPath:@/CHSData does not exist"},
        {kEngineTypeDrEye, "MLS_English", "MLS_Japanese", nullptr,
         "unknown Dr.Eye fromLanguage:MLS_English, toLanguage:MLS_Japanese"},
        {kEngineTypeTranStar, "MLS_ChineseSimplified(Portrait)", "MLS_Japanese", "JpChs", nullptr},
        {kEngineTypeCollins, "MLS_English", "MLS_Arabic", "collins.enar/en", nullptr},
        {kEngineTypeCollins, "MLS_Arabic", "MLS_English", nullptr,
         "unknown Collins fromLanguage:MLS_Arabic, toLanguage:MLS_English"},
    };
    std::string resources = (dir_ / "resources").string();
    for (const auto& c : cases) {
        // Folders are made as the rows need them and stay for later rows. Dr.Eye finds CHTData in
        // its first row and still misses CHSData in the next, because nothing has made that one.
        if (c.folder) fs::create_directories(dir_ / "resources" / c.folder);
        NSErrorPtr error;
        OptString path = repository_.dbPathWithEngineType(c.type, c.from, c.to, &error);
        if (c.detail) {
            EXPECT_EQ(path, std::nullopt) << c.from;
            std::string detail = c.detail;
            // The temporary folder is known only at run time, so its path is put in here:
            // "dbPath:@/CHSData" becomes the full path below the resources.
            if (auto at = detail.find('@'); at != std::string::npos) detail.replace(at, 1, resources);
            EXPECT_EQ(errorDetail(error), detail) << c.from;
        } else {
            EXPECT_EQ(path, resources + "/" + c.folder) << c.from;
            // A path that was found must leave the error unset.
            EXPECT_EQ(error, nullptr) << c.from;
        }
    }
}

TEST_F(OfflineSourcesTest, TheOwnDatabaseTranslatesByTableAndColumn) {
    auto& engine = QuorvineDictionaryTranslationEngine::sharedInstance();
    // A Chinese source needs an orientation in its identifier, as the row without one shows. Equal
    // languages return the word as it is, letter case included. The apostrophe in "it's" has to
    // reach the database as plain text and not end a quoted string.
    struct Case {
        const char* word;
        const char* from;
        const char* to;
        OptString expected;
    } cases[] = {
        {"龍", "MLS_ChineseTraditional(Landscape)", "MLS_English", "dragon"},
        {"龍", "MLS_ChineseTraditional(Portrait)", "MLS_ChineseSimplified", "龙"},
        {"龙", "MLS_ChineseSimplified(Landscape)", "MLS_ChineseTraditional", "龍"},
        {"龍", "MLS_ChineseTraditional", "MLS_English", std::nullopt},  // no orientation: no table
        {"龍", "MLS_ChineseTraditional(Landscape)", "MLS_Japanese", std::nullopt},
        {"Dragon", "MLS_English", "MLS_English", "Dragon"},  // untouched
        {"it's", "MLS_English", "MLS_ChineseTraditional", std::nullopt},
        {"not a gloss of any character", "MLS_English", "MLS_ChineseSimplified", std::nullopt},
    };
    for (const auto& c : cases) {
        NSErrorPtr error;
        EXPECT_EQ(engine.translationWithString(c.word, c.from, c.to, &error), c.expected) << c.word << c.to;
        // The dictionary call and the translation call give the same answer in this engine.
        EXPECT_EQ(engine.dictionaryWithString(c.word, c.from, c.to, nullptr), c.expected) << c.word << c.to;
        // A word, language or table that is not found gives null but no error.
        EXPECT_EQ(error, nullptr);
    }
    // An English gloss lists the characters that carry it, in either script, letter case aside.
    OptString dragon =
        engine.translationWithString("DRAGON", "MLS_English", "MLS_ChineseTraditional", nullptr);
    ASSERT_TRUE(dragon);
    // The test looks for the one character instead of comparing the whole answer, since other
    // characters may carry the same gloss.
    EXPECT_NE(dragon->find("龍"), std::string::npos) << *dragon;
    // Through the registry, engine 6 has its class now.
    EXPECT_EQ(QZDictionaryTranslationController::sharedInstance().classWithEngineType(kEngineTypeQuorvine),
              &engine);
}

TEST_F(OfflineSourcesTest, OpeningChecksTheFileAndItsVersion) {
    NSErrorPtr error;
    auto controller = QuorvineDictionaryDataController::initWithError(&error);
    ASSERT_TRUE(controller);
    EXPECT_EQ(error, nullptr);
    // Starting from -1 shows that both numbers are really written, as 0 is the expected minor
    // version.
    std::int32_t major = -1, minor = -1;
    EXPECT_TRUE(controller->getVersionMajor(&major, &minor, nullptr));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(controller->description().front(), '<');
    // Searching backwards from position 0 tests only the beginning of the text, because the
    // address after 0x differs from run to run.
    EXPECT_EQ(controller->debugDescription().rfind("<QuorvineDictionaryDataController: 0x", 0), 0u);
    // The controller is released before a second connection writes to the same database file.
    controller.reset();

    // A wrong version is reported, and the opened object still comes back.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "resources" / "QuorvineDictionaryTranslationEngine.db").c_str(), &db),
                  SQLITE_OK);
        // This adds a row instead of changing the old one, and the check below then reports 2, 3
        // as the version.
        sqlite3_exec(db, "INSERT INTO Version(Major, Minor) VALUES(2, 3);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    controller = QuorvineDictionaryDataController::initWithError(&error);
    // A version mismatch sets the error and still returns an object, so callers have to look at
    // the error and not only at the result.
    EXPECT_TRUE(controller);
    EXPECT_EQ(errorDetail(error), "wrong db version(2, 3), should be (1, 0)");
    controller.reset();

    // The controller was released just before, so no open database stands in the way of removing
    // its file.
    fs::remove(dir_ / "resources" / "QuorvineDictionaryTranslationEngine.db");
    // The error still holds the version message and is cleared, so the next check sees only the
    // new one.
    error.reset();
    // A missing file gives no object at all, unlike the wrong version above.
    EXPECT_FALSE(QuorvineDictionaryDataController::initWithError(&error));
    EXPECT_EQ(errorDetail(error), "dbFile:QuorvineDictionaryTranslationEngine not exist");
}

}  // namespace
}  // namespace dictionary
