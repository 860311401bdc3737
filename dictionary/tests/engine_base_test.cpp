/*
 * Checks the parts that dictionary engines share, without a panel or a network. Language queries
 * are answered from an engine's plist, and a result is placed into a page built from template
 * files, where a missing template becomes an error. Separate tests cover the cleaning of outside
 * HTML, the archive round trip of a dictionary model and the answers of the base repository. The
 * engine tests use a fixture whose resources can be written, removed and restored; the others need
 * no fixture.
 */
#include <gtest/gtest.h>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/imported_dictionary_model.h"
#include "dictionary_errors.h"
#include "dictionary_fixture.h"
#include "html_text.h"

namespace dictionary {
namespace {

using testing::DictionaryTest;
using testing::FakeEngine;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class EngineBaseTest : public DictionaryTest {};

// The Yahoo plist as shipped: its code table sends the Japanese pairs to the Japanese site.
class ShippedYahoo : public BaseDictionaryTranslationEngine {
  public:
    // The base class finds its plist through this name, so overriding it is enough to make a
    // working engine for the queries.
    OptString fileNameOfPlist() const override { return "YahooEngine"; }
};

TEST_F(EngineBaseTest, PlistQueries) {
    ShippedYahoo yahoo;
    // The landscape suffix goes because the plist maps this name. The portrait name below comes
    // back unchanged, so suffixes are not simply cut off.
    EXPECT_EQ(yahoo.codeWithLanguage("MLS_Japanese(Landscape)"), "MLS_Japanese");
    EXPECT_EQ(yahoo.codeWithLanguage("MLS_English"), "MLS_English");
    EXPECT_EQ(yahoo.codeWithLanguage("MLS_ChineseTraditional(Portrait)"), "MLS_ChineseTraditional(Portrait)");
    EXPECT_EQ(yahoo.codeWithLanguage(std::nullopt), std::nullopt);
    // An unknown source language gives no list at all, which callers can tell from an empty list.
    EXPECT_EQ(yahoo.supportDictionaryToLanguagesWithFromLanguage("MLS_Klingon"), std::nullopt);
    auto to = yahoo.supportDictionaryToLanguagesWithFromLanguage("MLS_English");
    ASSERT_TRUE(to);
    EXPECT_EQ(*to, (StringList{"MLS_Japanese", "MLS_ChineseTraditional"}));

    // Without a plist name there is nothing to load, and each query answers null instead of
    // failing.
    BaseDictionaryTranslationEngine nameless;
    EXPECT_EQ(nameless.engineDictionary(), std::nullopt);
    EXPECT_EQ(nameless.supportDictionaryFromLanguages(), std::nullopt);
    // The plist is cut off in the middle, so parsing fails; the query must treat that like a
    // missing file.
    writeResource("Broken.plist", "<plist><dict><key>Code</key>");
    FakeEngine broken("Broken", "X");
    EXPECT_EQ(broken.supportDictionaryFromLanguages(), std::nullopt);
}

// A dictionary result wins over a translation, and an empty one counts as none. Dictionary markup
// is inserted as it is, while a translation is plain text and gets escaped, so "1 < 2" appears as
// "1 &lt; 2". With neither there is still a page and no error.
TEST_F(EngineBaseTest, PageShowsDictionaryThenTranslationThenNoResult) {
    BaseDictionaryTranslationEngine engine;
    struct Case {
        OptString dictionary;
        OptString translation;
        std::string body;
    } cases[] = {
        {"<b>word</b>", "abc", "<b>word</b>"},
        {"", "abc", "abc"},
        {std::nullopt, "1 < 2 & <b>", "1 &lt; 2 &amp; &lt;b&gt;"},
        {std::nullopt, std::nullopt, "No result was found."},
    };
    for (const auto& c : cases) {
        NSErrorPtr error;
        OptString page = engine.styledHTMLResultWithDictionaryResult(
            c.dictionary, c.translation, "MLS_English", "MLS_ChineseTraditional", &error);
        ASSERT_TRUE(page);
        EXPECT_EQ(error, nullptr);
        EXPECT_NE(page->find("<div class=\"dictionary-body\">" + c.body + "</div>"), std::string::npos)
            << *page;
        EXPECT_EQ(page->rfind("<html><head>", 0), 0u);
        EXPECT_NE(page->find("Content-Security-Policy"), std::string::npos);
        // 14 is the length of the two closing tags, seven characters each.
        EXPECT_EQ(page->substr(page->size() - 14), "</body></html>");
    }
}

TEST_F(EngineBaseTest, MissingTemplateIsAnError) {
    struct Case {
        const char* removed;
        const char* detail;
    } cases[] = {{"Header_Default.html", "headerHTML not found"},
                 {"BodyDictionary_Default.html", "bodyDictionaryName.html not found"},
                 {"Footer.html", "footer html not found"}};
    for (const auto& c : cases) {
        // One template is missing per round and is put back at the end, so the next case fails on
        // its own file and not on this one.
        removeResource(c.removed);
        BaseDictionaryTranslationEngine engine;
        NSErrorPtr error;
        EXPECT_EQ(engine.styledHTMLResultWithDictionaryResult("x", std::nullopt, {}, {}, &error),
                  std::nullopt);
        // Stops the test before the error is dereferenced in the checks below.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), foundation::kErrorCodeOperationFailed);
        EXPECT_EQ(errorDetail(error), c.detail);
        restoreResource(c.removed);
    }
}

// A script goes together with its content, while an unknown element such as custom loses its tags
// and keeps its text. A link with a javascript address keeps its text but not the address, and a
// style survives if it loads nothing: the colour stays, url( does not.
TEST(HtmlSanitiser, OutsideMarkupLosesEverythingThatRunsOrLoads) {
    std::string page = sanitizedHTMLFragment(
        "<div class=\"entry\" onclick=\"steal()\">word<script>alert(1)</script>"
        "<img src=x onerror=\"alert(2)\"><a href=\"javascript:alert(3)\">bad</a>"
        "<a href=\"https://example.org/w\">good</a><iframe src=\"https://x\"></iframe>"
        "<span style=\"color: red\">red</span><span style=\"background:url(https://x)\">u</span>"
        "<style>body{}</style><form><input></form><custom>kept text</custom></div>");
    // These are plain substring searches over the whole page, so the input's visible text must not
    // contain such words itself.
    for (const char* absent : {"script", "alert", "img", "onerror", "onclick", "javascript", "iframe", "url(",
                               "<style", "form", "input", "custom"})
        EXPECT_EQ(page.find(absent), std::string::npos) << absent << " in " << page;
    for (const char* kept : {"<div class=\"entry\">word", "href=\"https://example.org/w\"", ">bad</a>",
                             "style=\"color: red\"", "kept text"})
        EXPECT_NE(page.find(kept), std::string::npos) << kept << " not in " << page;
}

TEST(SpecialDictionaryModel, ArchiveRestoresNameAndIdentifier) {
    // The class is registered before the round trip that has to create it again from the archive.
    BaseSpecialDictionaryModel::registerClass();
    auto model =
        BaseSpecialDictionaryModel::modelWithDisplayName("Oxford", "0F1E2D3C-0000-4000-8000-000000000001");
    auto restored = platform::KeyedUnarchiver::unarchiveObjectOfClass<BaseSpecialDictionaryModel>(
        platform::KeyedArchiver::archivedDataWithRootObject(*model));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->displayName, "Oxford");
    EXPECT_EQ(restored->dictionaryID, "0F1E2D3C-0000-4000-8000-000000000001");
    // Matches the name and just the start of the identifier, leaving the rest of the description
    // free to change.
    EXPECT_NE(restored->debugDescription().find(":\":Oxford\", ID:0F1E2D3C"), std::string::npos);
}

TEST(DataSourceRepository, BaseAnswersAndStandIn) {
    BaseDictionaryDataSourceRepository base;
    StringList languages = {"MLS_French", "MLS_English"};
    // The base class hands the given languages back unfiltered and in the same order.
    EXPECT_EQ(base.arrayOfAvailableLanguagesWithEngineType(4, languages, true, std::nullopt), languages);
    EXPECT_FALSE(base.isDictoinaryValidWithEngineType(9));
    NSErrorPtr error;
    // The base class reports a call that needs a subclass through the error and a null result, not
    // by throwing.
    EXPECT_EQ(base.dbPathOfStarDictWithDictionaryID("id", &error), std::nullopt);
    EXPECT_EQ(errorDetail(error), "subclass should override this method.");
    EXPECT_EQ(error->code(), foundation::kErrorCodeParameterInvalidity);
    // The default repository accepts engine type 7, whereas the base class refused type 9 above.
    EXPECT_TRUE(DefaultDictionaryDataSourceRepository::sharedInstance().isDictoinaryValidWithEngineType(7));
}

}  // namespace
}  // namespace dictionary
