/*
 * Exercises the stored language and dictionary preferences and the base form lookup. Language
 * pairs are filed under an engine type, the dictionary list protects its current entry, and both
 * go through the keyed archiver after their classes are registered.
 */
#include <gtest/gtest.h>

#include "dictionary/qz_language_preference.h"
#include "dictionary_errors.h"

namespace dictionary {
namespace {

TEST(LanguagePreference, PairsFollowTheEngineType) {
    QZLanguagePreference p;
    p.setFromLanguage("MLS_English");  // engine type 0 stores nothing
    EXPECT_EQ(p.fromLanguage(), std::nullopt);
    p.setEngineType(9);
    p.setFromLanguage("MLS_English");
    p.setToLanguage(std::nullopt);
    // Type 10 has no pair of its own and does not borrow the one of type 9; switching back shows
    // that the pair of type 9 was kept.
    p.setEngineType(10);
    EXPECT_EQ(p.fromLanguage(), std::nullopt);
    p.setEngineType(9);
    EXPECT_EQ(p.fromLanguage(), "MLS_English");
    EXPECT_EQ(p.toLanguage(), std::nullopt);
}

TEST(LanguagePreference, ArchiveKeepsPairsAndEngineType) {
    QZLanguagePreference::registerClass();
    QZLanguagePreference p;
    // With the engine type given, a pair is stored although the current type is still 0, for which
    // the shorter setter stores nothing.
    p.setFromLanguage("MLS_English", 9);
    p.setToLanguage("MLS_ChineseTraditional", 9);
    p.setFromLanguage("MLS_Japanese(Landscape)", 4);
    p.setEngineType(4);
    std::string archive = platform::KeyedArchiver::archivedDataWithRootObject(p);
    auto restored = platform::KeyedUnarchiver::unarchiveObjectOfClass<QZLanguagePreference>(archive);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->engineType(), 4);
    // The getter without a type reads the pair of the current type, which is 4 after restoring.
    EXPECT_EQ(restored->fromLanguage(), "MLS_Japanese(Landscape)");
    EXPECT_EQ(restored->toLanguageOfEngineType(9), "MLS_ChineseTraditional");
    EXPECT_EQ(restored->fromLanguageOfEngineType(9), "MLS_English");

    std::string reason;
    // The dictionary field holds an array where a map belongs, and the whole object is refused
    // instead of coming back without its pairs.
    EXPECT_EQ(
        platform::KeyedUnarchiver::unarchiveObjectOfClass<QZLanguagePreference>(
            R"({"$class":"QZLanguagePreference","engineType":1,"fromLanguageDictionary":"[1]"})", &reason),
        nullptr);
}

TEST(SpecialDictionaryPreference, CurrentDictionaryIsNeverRemoved) {
    QZSpecialDictionaryPreference::registerClass();
    QZSpecialDictionaryPreference p;
    p.addDictionaryModel(BaseSpecialDictionaryModel::modelWithDisplayName("A", "ID-A"));
    p.addDictionaryModel(BaseSpecialDictionaryModel::modelWithDisplayName("B", "ID-B"));
    p.setCurrentDictionaryID("ID-A");
    EXPECT_EQ(p.currentDictionaryName(), "A");
    // Removal by ID and removal by name both leave the current entry alone, so the count stays at
    // two.
    p.removeDictionaryModelWithID("ID-A");
    p.removeDictionaryModelWithDisplayName("A");
    EXPECT_EQ(p.dictionaryModelArray().size(), 2u);
    auto restored = platform::KeyedUnarchiver::unarchiveObjectOfClass<QZSpecialDictionaryPreference>(
        platform::KeyedArchiver::archivedDataWithRootObject(p));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->currentDictionaryName(), "A");
    // The protection covers only the current entry: B can go, and A is still current after the
    // archive round.
    restored->removeDictionaryModelWithID("ID-B");
    ASSERT_EQ(restored->dictionaryModelArray().size(), 1u);
    EXPECT_EQ(restored->dictionaryModelArray()[0]->dictionaryID, "ID-A");
}

TEST(PrototypeWordController, PhrasesKeepTheirSpacingAndRefuseNothing) {
    NSErrorPtr error;
    // A missing language gives null plus an error, unlike the empty text below, which is valid and
    // comes back empty.
    EXPECT_EQ(PrototypeWordController::prototypeStringFromString("x", std::nullopt, &error), std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "PrototypeWordController");
    EXPECT_EQ(error->code(), foundation::kErrorCodeParameterInvalidity);
    EXPECT_EQ(errorDetail(error), "string or language is nil");
    // Without language data no word has a base form: every word stays as written, spaces and all.
    EXPECT_EQ(PrototypeWordController::prototypeStringFromString("", "MLS_English", nullptr), "");
    EXPECT_EQ(PrototypeWordController::prototypeStringFromString("qzx  vbnq ", "MLS_English", nullptr),
              "qzx  vbnq ");
}

}  // namespace
}  // namespace dictionary
