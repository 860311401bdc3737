/*
 * Checks the static text helpers of OnlineBaseDictionaryTranslationEngine and the engine choice of
 * DefaultOnlineDictionaryTranslationEngine, with no server set up. Most checks stand alone, but
 * parsingString moves the range it is given, so calls that share a range depend on their order.
 * Piece lengths are compared in UTF-16 units, while marker ranges are offsets into the std::string
 * itself.
 */
#include <gtest/gtest.h>

#include "dictionary/online_base_dictionary_translation_engine.h"
#include "utf16.h"

namespace dictionary {
namespace {

using O = OnlineBaseDictionaryTranslationEngine;
using foundation::NSRange;

// An absent list gives an empty vector, just as an empty list would, so nullopt has to be checked
// on divideString directly.
std::vector<std::size_t> lengthsOf(const std::optional<StringList>& pieces) {
    std::vector<std::size_t> out;
    for (const auto& p : pieces.value_or(StringList{}))
        out.push_back(toUtf16(p).size());
    return out;
}

std::string repeated(const std::string& unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += unit;
    return s;
}

TEST(DivideString, PiecesEndAtBreaksSpacesOrTheLimit) {
    std::string cjk450 = repeated("字", 450);
    std::string withStops;
    // With a limit of 200, the stop at index 100 ends a piece of 101 units. The stop at index 300
    // is then at 199, the last place in the next window, so that piece has 200 units and 149
    // remain.
    for (std::size_t i = 0; i < 450; ++i)
        withStops += i == 100 || i == 300 ? "。" : "字";
    std::string english = "ab." + repeated("c", 100) + "." + repeated("d", 150);
    // The space at index 60 stays with the first piece, giving 61 units, and the 200 left just fit
    // the limit.
    std::string spaced = repeated("e", 60) + " " + repeated("f", 200);
    struct Case {
        std::string text;
        const char* language;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {repeated("a", 201), "MLS_English", {200, 1}},
        {english, "MLS_English", {3, 101, 150}},  // the first full stop of each window, not the last
        {withStops, "MLS_ChineseTraditional(Landscape)", {101, 200, 149}},
        {repeated("字", 400), "MLS_ChineseSimplified", {200, 200}},
        {cjk450.substr(0, 3 * 200), "MLS_Japanese", {200}},
        {spaced, "MLS_English", {61, 200}},
    };
    for (const auto& c : cases) {
        auto pieces = O::divideString(c.text, c.language, 200);
        EXPECT_EQ(lengthsOf(pieces), c.lengths) << c.language;
        // Joining the pieces must give back the input, so a cut may neither drop the space or stop
        // it falls on nor add anything.
        std::string joined;
        for (const auto& p : pieces.value_or(StringList{}))
            joined += p;
        EXPECT_EQ(joined, c.text);
    }
    auto stops = O::divideString(withStops, "MLS_ChineseTraditional(Landscape)", 200);
    EXPECT_EQ(toUtf16((*stops)[0]).back(), u'\u3002');
    EXPECT_EQ(toUtf16((*stops)[1]).back(), u'\u3002');
    EXPECT_EQ(O::divideString("", "MLS_English", 200), std::nullopt);
    EXPECT_EQ(O::divideString(std::nullopt, "MLS_English", 200), std::nullopt);
}

TEST(MarkerPieces, CaseIsIgnoredAndTheRangeAdvances) {
    const std::string text = "a<b>x</b>c";
    NSRange range{0, text.size()};
    EXPECT_EQ(O::parsingString(text, "<B>", "</b>", &range, true), "x");
    // Without its markers the piece is "x", and the range now starts at offset 5, on the closing
    // marker, which is not consumed. With the markers kept, the range goes past them to offset 9.
    EXPECT_EQ(range, (NSRange{5, 5}));
    range = {0, text.size()};
    EXPECT_EQ(O::parsingString(text, "<b>", "</B>", &range, false), "<b>x</b>");
    EXPECT_EQ(range, (NSRange{9, 1}));
    EXPECT_EQ(O::parsingString(text, "<b>", "</b>", &range, true), std::nullopt);  // nothing left in range
    EXPECT_EQ(range, (NSRange{9, 1}));
    range = {0, 99};
    EXPECT_EQ(O::parsingString("<b></b>", "<b>", "</b>", &range, true), std::nullopt);  // empty piece
    // The length of 99 is cut to the 7 characters there are, and the range still moves past the
    // opening marker although nothing is returned.
    EXPECT_EQ(range, (NSRange{3, 4}));

    EXPECT_EQ(O::removeString(text, "<B>", "</b>", false), "ac");
    EXPECT_EQ(O::removeString(text, "<b>", "</b>", true), "a<b></b>c");
    EXPECT_EQ(O::removeString(text, "<i>", "</b>", false), text);

    const std::string spans = "<span title=\"1\">one</span><span title=\"2\"></span>";
    range = {0, spans.size()};
    EXPECT_EQ(O::parsingString(spans, "<span title=", "\">", "</span>", &range, true), "one");
    // Unlike the form with two markers, this one returns an empty string for an empty piece, so
    // nullopt only means that no further span was found.
    EXPECT_EQ(O::parsingString(spans, "<span title=", "\">", "</span>", &range, true), "");
    EXPECT_EQ(O::parsingString(spans, "<span title=", "\">", "</span>", &range, true), std::nullopt);
}

TEST(OnlineBase, EscapingAndBlocks) {
    EXPECT_EQ(O::percentEscapedQueryValue("a&b=c#d"), "a%26b%3Dc%23d");
    EXPECT_EQ(O::percentEscapedQueryValue("字 ~x"), "%E5%AD%97%20~x");
    EXPECT_EQ(O::stringByRemovingPercentEncoding("%E5%AD%97%20x"), "字 x");
    EXPECT_EQ(O::stringByRemovingPercentEncoding("100%"), std::nullopt);
    // The escape is well formed, but the byte FF cannot occur in UTF-8.
    EXPECT_EQ(O::stringByRemovingPercentEncoding("%FF"), std::nullopt);
    EXPECT_EQ(O::rtlHtmlTagWithHtml("x"), "<div dir='rtl'>x</div>");
    EXPECT_EQ(O::rtlHtmlTagWithHtml(std::nullopt), std::nullopt);
    EXPECT_EQ(O::hostOfURL("http://127.0.0.1:8080/path?q"), "127.0.0.1");
}

TEST(DefaultOnlineEngine, YahooForEnglishWithJapaneseOrTraditionalChinese) {
    auto& engine = DefaultOnlineDictionaryTranslationEngine::sharedInstance();
    struct Case {
        const char* from;
        const char* to;
        DictionaryTranslationEngineType type;
    } cases[] = {
        {"MLS_English", "MLS_Japanese", 3},           {"MLS_Japanese(Portrait)", "MLS_English", 3},
        {"MLS_English", "MLS_ChineseTraditional", 3}, {"MLS_ChineseTraditional(Landscape)", "MLS_English", 3},
        {"MLS_ChineseHongKong", "MLS_English", 2},    {"MLS_Japanese", "MLS_Japanese", 2},
        {"MLS_English", "MLS_ChineseSimplified", 2},
    };
    // The orientation suffix does not affect the choice, Hong Kong Chinese does not count as
    // traditional here, and Japanese needs English on the other side.
    for (const auto& c : cases)
        EXPECT_EQ(engine.engineTypeOfDefaultOnlineEngineWithFromLanguage(c.from, c.to), c.type) << c.from;
}

}  // namespace
}  // namespace dictionary
