#include "ocrcore/char_classes.h"

#include <gtest/gtest.h>

#include <vector>

namespace ocr {
namespace {

TEST(CharClassOf, SortsCodesByLanguage) {
    struct Case {
        std::uint16_t code;
        std::uint32_t language;
        int want;
    };
    const Case cases[] = {
        {0x40A4, 1, CHAR_CLASS_BIG5_HANZI}, {0x40A1, 1, CHAR_CLASS_SYMBOL},  {0x40A4, 2, CHAR_CLASS_OTHER},
        {0xA1B0, 2, CHAR_CLASS_GB_HANZI},   {0xA1A1, 2, CHAR_CLASS_SYMBOL},  {0xA082, 3, CHAR_CLASS_SJIS_KANA_KANJI},
        {0x4083, 3, CHAR_CLASS_SJIS_KANA_KANJI}, {0x9F88, 3, CHAR_CLASS_SJIS_KANA_KANJI}, {0x3F82, 3, CHAR_CLASS_OTHER},
        {'7', 4, CHAR_CLASS_DIGIT},         {'q', 9, CHAR_CLASS_LETTER},     {'~', 1, CHAR_CLASS_SYMBOL},
        {0xB0B0, 5, CHAR_CLASS_OTHER},      {0x40C8, 1, CHAR_CLASS_SYMBOL},  {0x3FA4, 1, CHAR_CLASS_OTHER},
    };
    for (const Case& c : cases) EXPECT_EQ(CharClassOf(c.code, c.language), c.want) << std::hex << c.code;
}

// A line of characters with one code each, boxes given as (left, right) on rows 0..height-1.
struct Line {
    Line() {
        bListConstructor(nodes.data(), &list, 64, 64, 10);
        group = RequestGroup(&list, nullptr, nullptr, PackedRect{}, 0);
        line = RequestLine(&list, group, nullptr, nullptr, PackedRect{}, 0);
    }
    OcrNode* Add(std::uint16_t code, int left, int right, int height = 20, std::uint16_t distance = 0) {
        OcrNode* c = RequestCharacter(&list, line, last, nullptr,
                                      PackedRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(height - 1),
                                                 static_cast<std::int16_t>(right), 0},
                                      0);
        c->cand.count = 1;
        c->cand.codes[0] = code;
        c->cand.distances[0] = distance;
        last = c;
        return c;
    }
    std::vector<OcrNode> nodes = std::vector<OcrNode>(64);
    OcrNodeList list{};
    OcrNode* group;
    OcrNode* line;
    OcrNode* last = nullptr;
};

constexpr std::uint16_t kHanzi = 0x40A4;

TEST(CheckLineSpacing, LatinRunsAndDigitMarksGiveFlagOne) {
    struct Case {
        std::vector<std::uint16_t> codes;
        int want;
    };
    const Case cases[] = {
        {{'1', '/', '2'}, 1}, {{'1', '2'}, 1}, {{kHanzi, 'A', 'B', kHanzi}, 1}, {{kHanzi, 'L'}, 0},
        {{'L', kHanzi, kHanzi}, 1}, {{kHanzi, kHanzi, 'A', kHanzi, kHanzi}, 0}, {{'1', '.', kHanzi}, 1},
    };
    for (const Case& c : cases) {
        Line l;
        int x = 0;
        for (std::uint16_t code : c.codes) {
            l.Add(code, x, x + 19);
            x += 22;
        }
        int flag = 0;
        const int result = CheckLineSpacing(l.line, 1, 1000, &flag);
        EXPECT_EQ(result == 1 && flag == 1, c.want == 1) << c.codes.size() << " " << c.codes[0];
    }
}

TEST(CheckLineSpacing, SpacedOutCharactersGiveFlagTwoAndClassesAreStored) {
    Line l;
    int x = 0;
    for (int gap : {0, 0, 10, 10, 0}) {
        l.Add(kHanzi, x, x + 19);
        x += 20 + gap;
    }
    int flag = 0;
    EXPECT_EQ(CheckLineSpacing(l.line, 1, 1000, &flag), 1);
    EXPECT_EQ(flag, 2);

    Line even;
    for (int i = 0; i < 5; ++i) even.Add(kHanzi, i * 25, i * 25 + 19);
    flag = 0;
    EXPECT_EQ(CheckLineSpacing(even.line, 1, 1000, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(NodeSizeOrientWord(even.line->firstChild), static_cast<std::uint32_t>(CHAR_CLASS_BIG5_HANZI));

    flag = 0;
    EXPECT_EQ(CheckLineSpacing(l.line, 4, 1000, &flag), 0);  // no CJK class outside languages 1-3
    EXPECT_EQ(NodeSizeOrientWord(l.line->firstChild), static_cast<std::uint32_t>(CHAR_CLASS_OTHER));
}

TEST(CheckLineSpacing, WideCharacterAtNormalHeightGivesFlagThree) {
    Line wide;
    for (int i = 0; i < 4; ++i) wide.Add(kHanzi, i * 22, i * 22 + 19);
    wide.Add(kHanzi, 100, 159);
    int flag = 0;
    EXPECT_EQ(CheckLineSpacing(wide.line, 1, 1000, &flag), 1);
    EXPECT_EQ(flag, 3);

    Line tall;  // twice the mean height: never flag 3
    for (int i = 0; i < 4; ++i) tall.Add(kHanzi, i * 22, i * 22 + 9, 10);
    tall.Add(kHanzi, 100, 199, 40);
    flag = 0;
    CheckLineSpacing(tall.line, 1, 1000, &flag);
    EXPECT_NE(flag, 3);
}

TEST(HistogramPeakWindow, PicksThePeakOfTheHeaviestWindow) {
    const std::uint16_t bins[] = {0, 5, 9, 1, 0};
    EXPECT_EQ(HistogramPeakWindow(bins, 5, 2), 2);
    EXPECT_EQ(HistogramPeakWindow(bins, 5, 7), 2);
    const std::uint16_t later[] = {4, 1, 1, 4};
    EXPECT_EQ(HistogramPeakWindow(later, 4, 2), 3);  // ties go to the later window
    const std::uint16_t empty[] = {0, 0, 0};
    EXPECT_EQ(HistogramPeakWindow(empty, 3, 2), 0);
    EXPECT_EQ(HistogramPeakWindow(bins, 5, 0), 0);
}

}  // namespace
}  // namespace ocr
