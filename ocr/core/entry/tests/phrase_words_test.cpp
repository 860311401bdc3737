// The word cutter and the line finders of the phrase entries.
#include "ocrcore/phrase_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocrcore/engine_services.h"
#include "testsupport/ocr_test_services.h"
#include "tree_builder.h"

namespace ocr {
namespace {

// Records of a text: each character 10 wide at its own x, with `gaps` pixels before it (default 2).
std::vector<OcrCharResult> Records(const std::u16string& text, const std::vector<int>& gaps = {}) {
    std::vector<OcrCharResult> out;
    int x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        x += i < gaps.size() ? gaps[i] : 2;
        OcrCharResult r{x, 10, x + 9, 29, 1, {}};
        r.candidates[0] = text[i];
        out.push_back(r);
        x += 10;
    }
    out.push_back(OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}});
    return out;
}

std::u16string Cut(const std::vector<OcrCharResult>& records, int start, int maxGap, int* first, int* next,
                   std::uint32_t language = 5) {
    std::uint16_t text[64];
    WordBox box;
    const int n = NextWord(100, language, maxGap, records.data(), start, text, 64, &box, first, next);
    return std::u16string(text, text + n);
}

TEST(NextWord, ApostrophesHyphensAndLeadingPunctuation) {
    struct Case {
        std::u16string text;
        std::vector<int> gaps;
        std::u16string first, second;
    } cases[] = {
        {u"don't go", {}, u"don't", u"go"},
        {u"dogs' day", {}, u"dogs", u"day"},
        {u"well-known", {}, u"well-known", u""},
        {u"well-known", {2, 2, 2, 2, 2, 9}, u"well", u"known"},  // the gap after the hyphen exceeds maxGap
        {u"ab-cd", {2, 2, 5}, u"ab", u"cd"},  // more than twice the gap between the two letters before it
        {u"(stop) it", {}, u"stop", u"it"},
    };
    for (const Case& c : cases) {
        const auto records = Records(c.text, c.gaps);
        int first = -1, next = -1;
        EXPECT_EQ(Cut(records, 0, 5, &first, &next), c.first) << std::string(c.text.begin(), c.text.end());
        int again = -1, after = -1;
        EXPECT_EQ(Cut(records, next, 5, &again, &after), c.second);
    }
    const auto records = Records(u"..hi");
    int first = -1, next = -1;
    WordBox box;
    std::uint16_t text[8];
    EXPECT_EQ(NextWord(100, 5, 5, records.data(), 0, text, 8, &box, &first, &next), 2);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(next, 4);
    // Rows counted from the bottom of a page 100 high.
    EXPECT_EQ(box.x0, records[2].left);
    EXPECT_EQ(box.y0, 89);
    EXPECT_EQ(box.y1, 70);
    // A text buffer of 3 holds two codes and the 0.
    const auto longer = Records(u"abcdef");
    EXPECT_EQ(NextWord(100, 5, 5, longer.data(), 0, text, 3, &box, &first, &next), 2);
    EXPECT_EQ(text[2], 0);
}

TEST(IsWordLetter, EngineCodesByLanguage) {
    testsupport::UseTestServices();
    testsupport::Language().toEngineCode = [](std::uint16_t code, OcrLanguageId) -> EngineCharCode {
        return code == 0x142 ? 179 : code;
    };
    EXPECT_EQ(IsWordLetter(0x142, 18), 1);  // Polish
    EXPECT_EQ(IsWordLetter(0x142, 5), 0);   // English: ASCII letters only
    EXPECT_EQ(IsWordLetter('q', 5), 1);
    EXPECT_EQ(IsWordLetter(0x643, 28), 1);  // Arabic
    EXPECT_EQ(IsPhraseSymbol('!', 5), 1);
    EXPECT_EQ(IsPhraseSymbol(0x4E00, 5), 0);
    EXPECT_EQ(IsPhraseSymbol(0xFFFF, 5), 0);
    EXPECT_EQ(IsChineseNumeral(0x5341), 1);
    EXPECT_EQ(IsCjkOrKana(0x30FC), 1);
    EXPECT_EQ(IsColonOrFullStop(0x3002), 1);
    OcrResetServices();
}

TEST(LineAtPoint, ABlankBetweenLinesOnlyTheNearFinderTakes) {
    testing::TreeBuilder t;
    OcrNode* g = t.Group(testing::TreeBuilder::Box(0, 299, 399, 0));
    t.TextLine(g, 10, 250, 5, 20, 4);  // rows 231..250 from the bottom
    t.TextLine(g, 10, 200, 5, 20, 4);  // rows 181..200
    foundation::tagBITMAPINFOHEADER header{};
    header.biWidth = 400;
    header.biHeight = 300;
    // Page rows from the top: 299 - 240 = 59 is in the first line, 299 - 190 = 109 in the second.
    EXPECT_EQ(LineAtPoint(t.tree(), 15, 59, &header), 0);
    EXPECT_EQ(LineAtPoint(t.tree(), 15, 109, &header), 1);
    // Row 204 from the bottom (95 from the top): between the lines, nearer the second.
    EXPECT_EQ(LineAtPoint(t.tree(), 15, 95, &header), -3);
    EXPECT_EQ(LineNearPoint(t.tree(), 15, 95, &header), 1);
    EXPECT_EQ(LineNearPoint(t.tree(), 15, 299 - 228, &header), 0);
    // Far from every line.
    EXPECT_EQ(LineNearPoint(t.tree(), 15, 250, &header), -3);
    EXPECT_EQ(LineAtPoint(nullptr, 15, 59, &header), -1);
    EXPECT_EQ(LineOfIndex(t.tree(), 1), g->firstChild->next);
}

}  // namespace
}  // namespace ocr
