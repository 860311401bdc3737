/*
 * Tests QZDictionaryTranslationController as a registry: which engines and language pairs it
 * offers, how a search runs or is refused, and how preferences are stored. The fixture puts fake
 * engines into the shared table of engine classes and takes them out again afterwards. Tests pick
 * an engine and languages with choose(), run search(), then compare the recorded callback values
 * with what the fake engines were asked.
 */
#include <gtest/gtest.h>

#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary_errors.h"
#include "dictionary_fixture.h"

namespace dictionary {
namespace {

using testing::DictionaryTest;
using testing::FakeEngine;
using testing::pairPlist;

// A registry over fake engines: Baidu's slot (online, type 4), the own database's slot (offline, type 6) and
// the StarDict slot (special, type 10), each with its own plist.
class RegistryTest : public DictionaryTest {
  protected:
    // The base SetUp comes first, then the plists, then the engines that name them, and last the
    // registry that is tested. The OCR list leaves out Klingon, which the online plist has as a
    // source, so that the filtering shows.
    void SetUp() override {
        DictionaryTest::SetUp();
        writeResource("FakeOnline.plist",
                      pairPlist({{"MLS_Japanese(Landscape)", {"MLS_English"}},
                                 {"MLS_English", {"MLS_ChineseSimplified", "MLS_French", "MLS_Japanese"}},
                                 {"MLS_ChineseSimplified", {"MLS_English"}},
                                 {"MLS_Klingon", {"MLS_English"}}}));
        writeResource("FakeOffline.plist", pairPlist({{"MLS_English", {"MLS_ChineseTraditional"}}}));
        // The engines in place are remembered before any slot is replaced, in the order of kFaked,
        // because TearDown pairs the two by index.
        for (const char* name : kFaked)
            saved_.push_back(engineClassNamed(name));
        setEngineClassNamed("BaiduDictionaryTranslationEngine", &online_);
        setEngineClassNamed("QuorvineDictionaryTranslationEngine", &offline_);
        starDict_.special = true;
        setEngineClassNamed("StarDictDictionaryTranslationEngine", &starDict_);
        registry_ = std::make_unique<QZDictionaryTranslationController>();
        registry_->setClassOfDataSourceRepository(&DefaultDictionaryDataSourceRepository::sharedInstance());
        registry_->setArrayOfAvailableOCRLanguages(
            StringList{"MLS_English", "MLS_Japanese(Landscape)", "MLS_ChineseSimplified", "MLS_French"});
    }
    // The table outlives the fixture and holds pointers to its members, so without this step later
    // tests would reach destroyed engines.
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kFaked); ++i)
            setEngineClassNamed(kFaked[i], saved_[i]);
        DictionaryTest::TearDown();
    }
    // The type is set before the languages because it decides whether they are kept: with type 0
    // they are not, as the refusal cases show.
    void choose(DictionaryTranslationEngineType type, OptString from, OptString to) {
        auto p = registry_->dictionaryLanguagePreference();
        p->setEngineType(type);
        p->setFromLanguage(from);
        p->setToLanguage(to);
    }
    // What one search reported. The calls count lets a test see that the callback ran exactly
    // once, which the default values of the other fields could not show.
    struct Search {
        bool fallback = false;
        OptString page, dictionary, translation;
        NSErrorPtr error;
        int calls = 0;
    };
    // The callback fills the local by reference, and the copy returned is complete only because
    // the callback runs before styledHTMLResultWithOriginal returns.
    Search search(const OptString& original) {
        Search s;
        registry_->styledHTMLResultWithOriginal(
            original, &s.error, [&](bool f, const OptString& p, const OptString& d, const OptString& t) {
                ++s.calls;
                s.fallback = f;
                s.page = p;
                s.dictionary = d;
                s.translation = t;
            });
        return s;
    }

    // Slots that the fixture replaces. A new name here also needs its own setEngineClassNamed call
    // in SetUp, while saving and restoring follow from the list.
    static constexpr const char* kFaked[] = {"BaiduDictionaryTranslationEngine",
                                             "QuorvineDictionaryTranslationEngine",
                                             "StarDictDictionaryTranslationEngine"};
    std::vector<BaseDictionaryTranslationEngine*> saved_;
    FakeEngine online_{"FakeOnline", "MLS_Baidu"};
    FakeEngine offline_{"FakeOffline", "MLS_Quorvine"};
    FakeEngine starDict_{"None", "MLS_StarDict"};
    // Declared after the fake engines and therefore destroyed before them.
    std::unique_ptr<QZDictionaryTranslationController> registry_;
};

TEST_F(RegistryTest, EngineNamesAndTypes) {
    EXPECT_EQ(registry_->engineNameFromEngineType(9), "MLS_OnlineDictionary");
    // These numbers have no engine name. An unknown name maps to 0, which is one of them, so 0
    // serves as "no engine".
    for (DictionaryTranslationEngineType absent : {0, 5, 7, 8, 13, -1})
        EXPECT_EQ(registry_->engineNameFromEngineType(absent), std::nullopt) << absent;
    EXPECT_EQ(registry_->engineTypeFromEngineName("MLS_OnlineDictionary"), 9);
    EXPECT_EQ(registry_->engineTypeFromEngineName("MLS_Nothing"), 0);
    EXPECT_EQ(
        *registry_->supportDictionaryEngineNames(),
        (StringList{"MLS_OnlineDictionary", "MLS_Baidu", "MLS_Quorvine", "MLS_StarDict", "MLS_Lingoes"}));
    EXPECT_EQ(registry_->supportTranslationEngineNames(), (StringList{"MLS_Google", "MLS_Baidu"}));
    // The own database's slot is missing because its plist only leads from English to traditional
    // Chinese. Baidu's slot qualifies although its plist has Japanese in landscape form only.
    EXPECT_EQ(
        *registry_->supportedDictionaryEngineNamesWithFromLanguage("MLS_Japanese(Portrait)", "MLS_English"),
        (StringList{"MLS_OnlineDictionary", "MLS_Baidu"}));
    for (DictionaryTranslationEngineType online : {1, 2, 3, 4, 9})
        EXPECT_TRUE(
            QZDictionaryTranslationController::isOnlineEngineWithDictionaryTranslationEngineType(online));
    for (DictionaryTranslationEngineType offline : {0, 5, 6, 10, 11, 12, 13})
        EXPECT_FALSE(
            QZDictionaryTranslationController::isOnlineEngineWithDictionaryTranslationEngineType(offline));

    // Without a data source there are no engine names, and even English to French, which the
    // online plist contains, is no longer accepted.
    registry_->setClassOfDataSourceRepository(nullptr);
    EXPECT_EQ(registry_->supportDictionaryEngineNames(), std::nullopt);
    EXPECT_FALSE(registry_->isDictionaryEngine(4, "MLS_English", "MLS_French"));
}

TEST_F(RegistryTest, LanguageListsArePlistIntersectedWithTheOcrLanguages) {
    // Klingon is offered by the engine but cannot be written; destinations are not limited.
    EXPECT_EQ(registry_->supportDictionaryFromLanguagesWithEngineType(4),
              (StringList{"MLS_ChineseSimplified", "MLS_English", "MLS_Japanese(Landscape)"}));
    EXPECT_EQ(registry_->supportDictionaryToLanguagesWithEngineType(4, "MLS_English"),
              (StringList{"MLS_ChineseSimplified", "MLS_French", "MLS_Japanese"}));
    EXPECT_EQ(registry_->supportDictionaryFromLanguagesWithEngineType(0), StringList{});
    // A special dictionary takes every OCR language, unsorted, and no destination.
    EXPECT_EQ(registry_->supportDictionaryFromLanguagesWithEngineType(10),
              (StringList{"MLS_English", "MLS_Japanese(Landscape)", "MLS_ChineseSimplified", "MLS_French"}));
    EXPECT_EQ(registry_->supportDictionaryToLanguagesWithEngineType(10, "MLS_English"), StringList{});
    // An absent OCR list leaves no source language at all; it does not lift the limit.
    registry_->setArrayOfAvailableOCRLanguages(std::nullopt);
    EXPECT_EQ(registry_->supportDictionaryFromLanguagesWithEngineType(4), StringList{});
}

TEST_F(RegistryTest, PairAndSwapChecks) {
    struct Case {
        OptString from, to;
        bool pair, switchable;
    } cases[] = {
        {"MLS_Japanese(Portrait)", "MLS_English", true, true},  // found through the landscape form
        {"MLS_Japanese", "MLS_English", true, true},
        {"MLS_English", "MLS_ChineseSimplified", true, true},
        {"MLS_English", "MLS_Japanese", true, true},  // the destination as a source in landscape form
        {"MLS_English", "MLS_French", true, false},
        {"MLS_French", "MLS_English", false, true},
        {"MLS_English", std::nullopt, false, false},
    };
    // The two checks are independent. English to French is a valid pair but cannot be swapped,
    // since French is not a source in the plist. French to English is not valid, yet it counts as
    // switchable because the swap check only looks for the opposite direction.
    for (const auto& c : cases) {
        EXPECT_EQ(registry_->isDictionaryEngine(4, c.from, c.to), c.pair) << *c.from;
        EXPECT_EQ(registry_->isSwitchableDictionaryLanguagePairWithFromLangauge(c.from, c.to, 4),
                  c.switchable)
            << *c.from << " " << c.to.value_or("(nil)");
    }
    EXPECT_FALSE(registry_->isDictionaryEngine(0, "MLS_English", "MLS_French"));
    // The special slot has no destination languages, so there is nothing to swap.
    EXPECT_FALSE(
        registry_->isSwitchableDictionaryLanguagePairWithFromLangauge("MLS_English", "MLS_English", 10));
}

TEST_F(RegistryTest, SearchRefusals) {
    struct Case {
        DictionaryTranslationEngineType type;
        OptString from, to, original;
        std::int64_t code;
        const char* detail;
    } cases[] = {
        {4, "MLS_English", "MLS_French", "", 2, "original cannot be nil or empty"},
        {4, "MLS_English", "MLS_French", std::nullopt, 2, "original cannot be nil or empty"},
        {4, "MLS_English", std::nullopt, "word", 1, "fromLanguage or toLanguage cannot be nil."},
        // Type 0 keeps no languages, so it stops at the language check.
        {0, "MLS_English", "MLS_French", "word", 1, "fromLanguage or toLanguage cannot be nil."},
    };
    for (const auto& c : cases) {
        // Each case gets a new preference object, so languages chosen in an earlier case cannot
        // fill in for the one a case leaves out.
        auto p = std::make_shared<QZLanguagePreference>();
        registry_->setDictionaryLanguagePreference(p);
        choose(c.type, c.from, c.to);
        Search s = search(c.original);
        // A refused search still calls back once, with no page, dictionary or translation, so a
        // caller waiting for the callback is not left without an answer.
        EXPECT_EQ(s.calls, 1);
        EXPECT_FALSE(s.fallback);
        EXPECT_EQ(s.page, std::nullopt);
        EXPECT_EQ(s.dictionary, std::nullopt);
        EXPECT_EQ(s.translation, std::nullopt);
        ASSERT_TRUE(s.error);
        EXPECT_EQ(s.error->code(), c.code);
        EXPECT_EQ(errorDetail(s.error), c.detail);
    }
    // All four cases must be turned down before the engine is consulted.
    EXPECT_TRUE(online_.dictionaryAsked.empty());
}

TEST_F(RegistryTest, SearchBuildsThePageOfTheEngine) {
    choose(4, "MLS_English", "MLS_French");
    // The raw dictionary value keeps its script, and only the page drops it. Code that uses the
    // dictionary value from the callback therefore gets the engine's text unchanged.
    online_.dictionaryAnswers["word"] = "<b>mot</b><script>x()</script>";
    online_.translationAnswers["word"] = "mot";
    Search s = search("word");
    EXPECT_FALSE(s.fallback);
    EXPECT_EQ(s.dictionary, "<b>mot</b><script>x()</script>");
    EXPECT_EQ(s.translation, "mot");
    ASSERT_TRUE(s.page);
    EXPECT_NE(s.page->find("<b>mot</b>"), std::string::npos);
    EXPECT_EQ(s.page->find("x()"), std::string::npos);
    // An online engine that finds nothing is not asked again with a base form.
    Search miss = search("nothing");
    EXPECT_EQ(online_.dictionaryAsked, (std::vector<std::string>{"word", "nothing"}));
    // A miss is not an error to the caller: a page is still built, and it carries the message that
    // nothing was found.
    ASSERT_TRUE(miss.page);
    EXPECT_NE(miss.page->find("No result was found."), std::string::npos);
}

TEST_F(RegistryTest, AbsentEngineLeavesTheTranslationError) {
    // Type 5 has no engine, but unlike type 0 it gets past the language check. The search fails
    // only when the engine is needed, and the error left at the end is the one from the
    // translation step.
    choose(5, "MLS_English", "MLS_French");
    Search s = search("word");
    EXPECT_EQ(s.page, std::nullopt);
    EXPECT_EQ(errorDetail(s.error), "does not conform to TranslationProtocol");
}

TEST_F(RegistryTest, OfflineMissRetriesWithTheBaseFormAndFallsBackOnlyWhenAsked) {
    // This pair is in the offline plist, and it is also one that the default online engine passes
    // to Yahoo, which matters for the second half of the test.
    choose(6, "MLS_English", "MLS_ChineseTraditional");
    Search s = search("qzx vbnq");
    // No language data here, so the base form is the phrase itself, asked a second time.
    EXPECT_EQ(offline_.dictionaryAsked, (std::vector<std::string>{"qzx vbnq", "qzx vbnq"}));
    EXPECT_FALSE(s.fallback);
    ASSERT_TRUE(s.page);
    EXPECT_NE(s.page->find("No result was found."), std::string::npos);

    // Turned on only after the first search, which shows that no fallback happens without the
    // setting.
    foundation::QZSettings::setIntegerValue(1, kUsingOnlineDictionaryWhenOfflineFailedKey);
    Search fallback = search("qzx vbnq");
    // The flag says that the online engine took over, not that it found something: here it is true
    // although the page reports no result.
    EXPECT_TRUE(fallback.fallback);
    // The default online engine asks Yahoo, whose service does not answer here, and builds its own page.
    ASSERT_TRUE(fallback.page);
    EXPECT_NE(fallback.page->find("No result was found."), std::string::npos);
}

TEST_F(RegistryTest, PreferencesRoundTripThroughTheSettings) {
    choose(4, "MLS_English", "MLS_French");
    registry_->starDictPreference()->addDictionaryModel(
        BaseSpecialDictionaryModel::modelWithDisplayName("D", "ID"));
    registry_->saveAllSharedPreferenceToSetting();
    // No load call is needed before the checks, so the constructor itself reads the saved
    // preferences.
    QZDictionaryTranslationController second;
    EXPECT_EQ(second.dictionaryLanguagePreference()->engineType(), 4);
    EXPECT_EQ(second.dictionaryLanguagePreference()->toLanguage(), "MLS_French");
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(second.starDictPreference()->dictionaryModelArray().size(), 1u);
    EXPECT_EQ(second.starDictPreference()->dictionaryModelArray()[0]->displayName, "D");

    // Data that does not unarchive leaves no preference; a missing key leaves the one there is.
    std::string junk = "not an archive";
    foundation::QZSettings::setDataValue(platform::Bytes(junk.begin(), junk.end()),
                                         kDictionaryLanguagePreferenceKey);
    second.loadDictionaryLanguagePreference();
    EXPECT_EQ(second.dictionaryLanguagePreference(), nullptr);
    // With the key removed, loading must keep the object that the second registry already holds,
    // in contrast to the damaged data above, which replaced it with null.
    foundation::QZSettings::removeValueWithKey(kTranslationLanguagePreferenceKey);
    second.loadTranslationLanguagePreference();
    EXPECT_NE(second.translationLanguagePreference(), nullptr);
}

}  // namespace
}  // namespace dictionary
