/*
 * Runs the Baidu, Yahoo, Bing and Google engines against canned HTTP answers and checks both what
 * they send and what they make of the reply. Each test sets a response for a path, calls an engine
 * directly or through QZDictionaryTranslationController, then reads the recorded requests. All
 * services share one base address, so the path tells them apart. A response must be set before the
 * call that needs it, and setting the same path again changes what the next call gets.
 */
#include <gtest/gtest.h>

#include "dictionary/baidu_dictionary_translation_engine.h"
#include "dictionary/google_dictionary_translation_engine.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary/yahoo_bing_engines.h"
#include "dictionary_errors.h"
#include "dictionary_fixture.h"
#include "testsupport/http_test_server.h"

namespace dictionary {
namespace {

using testsupport::CannedResponse;

// The online engines against a local server that stands in for every service.
class OnlineEnginesTest : public testing::DictionaryTest {
  protected:
    // The base SetUp runs first and the service addresses are set after it. The server must be
    // started before baseUrl() is used, and a failed ASSERT here makes Google Test skip the test
    // body.
    void SetUp() override {
        DictionaryTest::SetUp();
        ASSERT_TRUE(server_.start());
        for (const char* service : kServices)
            setService(service, server_.baseUrl());
    }
    // Google Test builds a new fixture for each test, so every test has its own server object and
    // must set its own responses.
    testsupport::HttpTestServer server_;
};

// The translation in "dst" is percent-encoded and has to be decoded to 你好. One meaning contains
// markup to show that it is escaped, and "word_third" is a string where "word_pl" has a list, so
// the entry must still be built when a form has the wrong type.
const char* const kBaiduAnswer = R"({
  "trans_result": {"from": "en", "to": "zh", "data": [{"dst": "%E4%BD%A0%E5%A5%BD"}]},
  "dict_result": {"simple_means": {"word_name": "hello",
    "symbols": [{"ph_en": "həˈləʊ", "parts": [{"part": "int.",
      "means": ["喂", "<script>alert(1)</script>"]}]}],
    "exchange": {"word_pl": ["hellos"], "word_third": "not a list"}}}
})";

TEST_F(OnlineEnginesTest, BaiduEntryIsTheDictionaryBlockOfThePage) {
    server_.setResponse("GET", "/v2transapi", {200, kBaiduAnswer, "application/json"});
    auto registry = std::make_unique<QZDictionaryTranslationController>();
    registry->setClassOfDataSourceRepository(&DefaultDictionaryDataSourceRepository::sharedInstance());
    registry->setArrayOfAvailableOCRLanguages(StringList{"MLS_English"});
    auto p = registry->dictionaryLanguagePreference();
    p->setEngineType(kEngineTypeBaidu);
    p->setFromLanguage("MLS_English");
    p->setToLanguage("MLS_ChineseSimplified");
    NSErrorPtr error;
    std::optional<std::string> page, translation;
    // The callback writes to locals by reference and they are read right after the call, so the
    // test relies on the callback having run before the call returns.
    registry->styledHTMLResultWithOriginal(
        "hello", &error, [&](bool, const OptString& html, const OptString&, const OptString& t) {
            page = html;
            translation = t;
        });
    // Stops here if there is no page, since the loop below dereferences it, and prints the error
    // if one was set.
    ASSERT_TRUE(page) << (error ? error->description() : "no error");
    EXPECT_EQ(translation, "你好");
    for (const char* shown :
         {"<div class=\"dictionary-body\"><div class=\"output-mod dictionary-wrap\">",
          "<h3 class=\"strong\">hello</h3>", "<span>[英]</span><b>[həˈləʊ]</b>", "<b>int.</b><span>喂</span>",
          "&lt;script&gt;alert(1)&lt;/script&gt;", "<span>复数：hellos</span>", "Content-Security-Policy"})
        EXPECT_NE(page->find(shown), std::string::npos) << shown << " not in " << *page;
    // The script text from the answer may appear only in its escaped form, which the list above
    // looks for.
    EXPECT_EQ(page->find("<script"), std::string::npos);

    auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    // The language names are mapped to the service's own codes. Only the first request is
    // examined, and the test does not fix how many are sent.
    EXPECT_EQ(requests[0].param("from"), "en");
    EXPECT_EQ(requests[0].param("to"), "zh");
    EXPECT_EQ(requests[0].param("query"), "hello");
    EXPECT_EQ(requests[0].param("translatetype"), "realtime");
    EXPECT_EQ(requests[0].header("User-Agent"), OnlineBaseDictionaryTranslationEngine::kUserAgent);
}

TEST_F(OnlineEnginesTest, ReservedCharactersStayInsideTheirValue) {
    // This answer has no "dict_result", and the call then returns the plain translation "x".
    server_.setResponse("GET", "/v2transapi", {200, R"({"trans_result":{"data":[{"dst":"x"}]}})"});
    auto& baidu = BaiduDictionaryTranslationEngine::sharedInstance();
    NSErrorPtr error;
    EXPECT_EQ(baidu.dictionaryWithString("a&b=c#d", "MLS_English", "MLS_ChineseSimplified", &error), "x");
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    // An unescaped & would start a new parameter and an unescaped # would end the query, so the
    // value must come back whole and "translatetype" must still be there.
    EXPECT_EQ(requests[0].param("query"), "a&b=c#d");
    EXPECT_EQ(requests[0].param("translatetype"), "realtime");
}

TEST_F(OnlineEnginesTest, UnreachableEndpointIsANetworkFailure) {
    // The .invalid top-level domain is reserved and never resolves, so the failure does not depend
    // on the network the test runs in.
    setService("baidu", "http://unreachable.invalid");
    setService("bing-dictionary", "http://unreachable.invalid");
    NSErrorPtr error;
    EXPECT_EQ(BaiduDictionaryTranslationEngine::sharedInstance().dictionaryWithString(
                  "hello", "MLS_English", "MLS_ChineseSimplified", &error),
              std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), foundation::kErrorCodeNetworkFailed);
    // A separate error object keeps the Baidu failure from satisfying the Bing checks. Only the
    // "bing-dictionary" address was changed, yet translationWithString is expected to fail too,
    // with no request reaching the local server.
    NSErrorPtr bingError;
    EXPECT_EQ(BingDictionaryTranslationEngine::sharedInstance().translationWithString(
                  "hello", "MLS_English", "MLS_French", &bingError),
              std::nullopt);
    ASSERT_TRUE(bingError);
    EXPECT_EQ(bingError->code(), foundation::kErrorCodeNetworkFailed);
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(OnlineEnginesTest, YahooJoinsTheJapaneseSectionsItFinds) {
    // The block with "early" is a DSm5 section placed before DSm2. The expected entry begins at
    // DSm2 and takes the DSm5 that follows it, so the early one is left out. The comment markers
    // stay in the result and &amp; becomes a plain &.
    server_.setResponse("GET", "/search",
                        {200,
                         "<html><!-- DSm5 -->early<!-- /DSm5 --><!-- DSm2 --><p>二</p><!-- /DSm2 -->"
                         "<!-- DSm5 --><p>&amp;五</p><!-- /DSm5 --></html>",
                         "text/html; charset=utf-8"});
    auto& yahoo = YahooDictionaryTranslationEngine::sharedInstance();
    NSErrorPtr error;
    EXPECT_EQ(yahoo.dictionaryWithString("犬", "MLS_Japanese(Landscape)", "MLS_English", &error),
              "<!-- DSm2 --><p>二</p><!-- /DSm2 --><!-- DSm5 --><p>&五</p><!-- /DSm5 -->");
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("ei"), "UTF-8");
    EXPECT_EQ(requests[0].param("p"), "犬");
    EXPECT_EQ(requests[0].param("nojs"), "");

    // The NORES element means there is no entry, even though the page also has a DSm2 section that
    // would otherwise be picked up.
    server_.setResponse("GET", "/search",
                        {200, "<div class=\"NORES\">none</div><!-- DSm2 -->x<!-- /DSm2 -->"});
    EXPECT_EQ(yahoo.dictionaryWithString("犬", "MLS_Japanese", "MLS_English", &error), std::nullopt);
}

TEST_F(OnlineEnginesTest, YahooTaiwaneseColumnAndRefusedPairs) {
    // The entry is the content of the left column up to the searchBottom list, so neither the
    // advertisement in that list nor the right column may appear in it.
    server_.setResponse(
        "GET", "/search",
        {200,
         "<div id=\"cols\"><div id=\"left\"><b>狗</b> dog<ol class=\" reg searchBottom\"><li>ad"
         "</li></ol></div><div id=\"right\">side</div></div>"});
    auto& yahoo = YahooDictionaryTranslationEngine::sharedInstance();
    NSErrorPtr error;
    EXPECT_EQ(yahoo.dictionaryWithString("狗", "MLS_ChineseTraditional(Landscape)", "MLS_English", &error),
              "<b>狗</b> dog");
    EXPECT_EQ(server_.requests().back().param("nojs"), "1");
    // Without a right column after it, the left one is not accepted and the result is absent
    // rather than the rest of the page.
    server_.setResponse("GET", "/search", {200, "<div id=\"cols\"><div id=\"left\">no right column</div>"});
    EXPECT_EQ(yahoo.dictionaryWithString("狗", "MLS_English", "MLS_ChineseTraditional", &error),
              std::nullopt);

    // Starts from an empty error so that the code checked below can only come from this call.
    // Simplified Chinese is refused as a parameter error, not reported as a missing entry.
    NSErrorPtr refused;
    EXPECT_EQ(yahoo.dictionaryWithString("狗", "MLS_ChineseSimplified", "MLS_English", &refused),
              std::nullopt);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), foundation::kErrorCodeParameterInvalidity);
    EXPECT_EQ(errorDetail(refused), "unsupported language");
}

TEST_F(OnlineEnginesTest, BingEntryAndTranslation) {
    // The entry is the argument of decodeURIComponent inside a script, and its escapes decode to
    // <b>chien</b>. Without such a call in the reply, as at the end of this test, there is no
    // entry.
    server_.setResponse("GET", "/dictionary.ashx",
                        {200, "x(decodeURIComponent(\"%3Cb%3Echien%3C%2Fb%3E\"));y", "text/javascript"});
    server_.setResponse("GET", "/V2/Ajax.svc/Translate", {200, "\"le \\\"chien\\\"\""});
    auto& bing = BingDictionaryTranslationEngine::sharedInstance();
    NSErrorPtr error;
    EXPECT_EQ(bing.dictionaryWithString("dog", "MLS_English", "MLS_French", &error), "<b>chien</b>");
    // The translation ends at the first quote, the escaping backslash included.
    EXPECT_EQ(bing.translationWithString("the dog", "MLS_English", "MLS_French", &error), "le \\");
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].param("text"), "dog");
    EXPECT_EQ(requests[1].param("appId"), BingDictionaryTranslationEngine::kDefaultAppId);
    EXPECT_EQ(requests[1].param("text"), "the dog");

    server_.setResponse("GET", "/dictionary.ashx", {200, "no entry here"});
    EXPECT_EQ(bing.dictionaryWithString("dog", "MLS_English", "MLS_French", &error), std::nullopt);
}

TEST_F(OnlineEnginesTest, GoogleEntryReachesThePageWithoutAnythingThatRuns) {
    // The entry is in the element whose class list contains gt-cc, here next to another class. It
    // carries a script, an event handler and a javascript: link, none of which may reach the page.
    server_.setResponse("GET", "/m/translate",
                        {200,
                         "<html><body><div class=\"gt-cd gt-cd-c\">dog</div><div class=\"x gt-cc\"><b>狗</b>"
                         "<script>alert(1)</script><img src=x onerror=\"alert(2)\">"
                         "<a href=\"javascript:alert(3)\">link</a></div></body></html>",
                         "text/html; charset=utf-8"});
    // The translation comes from a second request. The texts of the titled spans are joined
    // without a separator and <br> becomes a newline, which gives 狗跑, a line break and 步.
    server_.setResponse("GET", "/translate_t",
                        {200, "<span title=\"dog\">狗</span><span title=\"run\">跑<br>步</span>"});
    auto registry = std::make_unique<QZDictionaryTranslationController>();
    // No OCR languages are set here, and the search works without them.
    registry->setClassOfDataSourceRepository(&DefaultDictionaryDataSourceRepository::sharedInstance());
    auto p = registry->dictionaryLanguagePreference();
    p->setEngineType(kEngineTypeDefaultOnline);
    p->setFromLanguage("MLS_English");
    p->setToLanguage("MLS_ChineseSimplified");
    OptString page, translation;
    NSErrorPtr searchError;
    registry->styledHTMLResultWithOriginal(
        "dog", &searchError, [&](bool, const OptString& html, const OptString&, const OptString& t) {
            page = html;
            translation = t;
        });
    ASSERT_TRUE(page);
    EXPECT_EQ(translation, "狗跑\n步") << (searchError ? searchError->description() : "");
    EXPECT_NE(page->find("<div class=\"dictionary-body google\"><b>狗</b>"), std::string::npos) << *page;
    // Looking for "alert" as well as the tags shows that the script's content is gone too, not
    // just its element.
    for (const char* absent : {"<script", "alert", "onerror", "javascript:", "<img"})
        EXPECT_EQ(page->find(absent), std::string::npos) << absent;
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/m/translate");
    EXPECT_EQ(requests[0].param("hl"), "zh-CN");
    EXPECT_EQ(requests[1].param("sl"), "en");
    EXPECT_EQ(requests[1].param("q"), "dog");

    // The request succeeds but the reply has no usable entry, so the result is absent and the
    // error stays null. That is how a caller tells a missing entry from a failed request.
    server_.setResponse("GET", "/m/translate", {200, "<div class=\"gt-cc\">no entry block</div>"});
    NSErrorPtr error;
    EXPECT_EQ(GoogleDictionaryTranslationEngine::sharedInstance().dictionaryWithString("dog", "MLS_English",
                                                                                       "MLS_French", &error),
              std::nullopt);
    EXPECT_EQ(error, nullptr);
}

TEST_F(OnlineEnginesTest, GoogleSpeechPiecesAndTheAudioCache) {
    auto lengths = [](const StringList& pieces) {
        std::vector<std::size_t> out;
        for (const auto& p : pieces)
            out.push_back(p.size());
        return out;
    };
    using G = GoogleDictionaryTranslationEngine;
    // Without a space to break at, the text is cut every 99 characters: 99 + 99 + 52 = 250. In the
    // next case the space at index 60 ends the first piece at 61 and leaves 89.
    EXPECT_EQ(lengths(G::textToSpeechPiecesOfString(std::string(250, 'a'))),
              (std::vector<std::size_t>{99, 99, 52}));
    EXPECT_EQ(lengths(G::textToSpeechPiecesOfString(std::string(60, 'a') + " " + std::string(89, 'b'))),
              (std::vector<std::size_t>{61, 89}));

    server_.setResponse("GET", "/translate_tts", {200, "ID3 audio", "audio/mpeg"});
    auto& google = G::sharedInstance();
    // Both calls must return the same audio while the server sees only one request, so the second
    // is answered from the cache.
    auto first = google.textToSpeechDataWithString("hello", "MLS_English");
    auto second = google.textToSpeechDataWithString("hello", "MLS_English");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("tl"), "en");
    EXPECT_EQ(requests[0].param("client"), "t");
    EXPECT_EQ(requests[0].param("q"), "hello");
}

}  // namespace
}  // namespace dictionary
