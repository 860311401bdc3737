#include "ocrcharrec/kernel_line_entry.h"

#include <gtest/gtest.h>

#include "langres/language_resources.h"
#include "line_fixture.h"
#include "ocrcharrec/line_driver.h"
#include "ocrcore/engine_entry.h"
#include "ocrcore/ocr_language.h"

namespace ocr {
namespace {

using testing::Page;

// The fake Chinese recognizer reads every character as 中 at a distance chosen by the reading direction.
std::uint16_t gDistance[4];
int gLastDirection = -1;

int FakeCocr(OcrNodeList*, OcrNode* line, int direction, int, std::uint16_t, int, OcrImage, int, int, int) {
    gLastDirection = direction;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        c->cand.count = 1;
        c->cand.codes[0] = 0xA4A4;
        c->cand.distances[0] = gDistance[direction];
    }
    return 1;
}

class KernelLineEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        // The Big5 table of the generated data, for the code the fake reads.
        OcrSetDataDirectory(OCR_GENERATED_DATA "/");
        ASSERT_EQ(langres::OcrCodeTableLoad(kOcrChineseTraditional), 1);
        testing::InstallFakes();
        testing::Recognizers().chinese = FakeCocr;
        gDistance[0] = gDistance[1] = gDistance[3] = 500;
        gLastDirection = -1;
    }
    void TearDown() override {
        langres::OcrCodeTableUnload();
        OcrUseLineRecognizers(nullptr);
        OcrResetServices();
    }
};

TEST_F(KernelLineEntry, HintChoosesOrTriesTheDirection) {
    struct Case {
        std::uint8_t hint;
        std::uint16_t d0, d1, d3;
        std::uint8_t after;
    };
    const Case cases[] = {
        {33, 500, 500, 500, 1}, {17, 500, 500, 500, 3},
        {34, 500, 500, 500, 0}, {35, 500, 400, 500, 1},  // the second direction scores better
        {35, 500, 500, 500, 0},                          // equal scores keep 0
        {19, 800, 500, 300, 3}, {19, 300, 500, 800, 0},
    };
    for (const Case& c : cases) {
        Page page(300, 60);
        page.AddText(u"ab", 20, 4);
        gDistance[0] = c.d0, gDistance[1] = c.d1, gDistance[3] = c.d3;
        std::uint8_t hint = c.hint;
        OcrCharResult records[8];
        EXPECT_GE(
            OcrRecogLineAutoDirection(page.list(), page.line(), 0x0101, records, 8, &hint, page.image()), 0)
            << int(c.hint);
        EXPECT_EQ(hint, c.after) << int(c.hint);
        EXPECT_EQ(records[0].candidates[0], 0x4E2D);
    }
}

TEST_F(KernelLineEntry, AlphabeticLanguagesKeepOnlyHintTwo) {
    for (auto [before, after] : {std::pair<std::uint8_t, std::uint8_t>{2, 2}, {35, 0}, {33, 0}}) {
        Page page(300, 60);
        page.AddText(u"a");
        testing::Fakes().entries = {{'a', 1, 0, 9, 0, 9}};
        testing::Fakes().calls = 0;
        std::uint8_t hint = before;
        OcrCharResult records[4];
        EXPECT_EQ(OcrRecogLineAutoDirection(page.list(), page.line(), 5, records, 4, &hint, page.image()), 0);
        EXPECT_EQ(hint, after);
        EXPECT_EQ(testing::Fakes().calls, 1);
    }
}

TEST_F(KernelLineEntry, SimpleShapesDoNotScore) {
    Page page;
    page.Add({0x40A4, PackedRect{0, 40, 9, 10}, 900});  // 一
    page.Add({'O', PackedRect{10, 40, 19, 10}, 900});
    std::uint32_t count = 7;
    EXPECT_EQ(OcrLineMeanDistance(1, page.line(), &count), 0xFFFFFFFFu);
    EXPECT_EQ(count, 0u);
    page.Add({0xA4A4, PackedRect{20, 40, 29, 10}, 300});
    page.Add({0xA4A4, PackedRect{30, 40, 39, 10}, 401});
    EXPECT_EQ(OcrLineMeanDistance(1, page.line(), &count), 350u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(OcrLineMeanDistance(5, page.line(), &count), 0xFFFFFFFFu);
}

TEST_F(KernelLineEntry, PackedOutputStopsBeforeTheCapacity) {
    Page page(300, 60);
    page.AddText(u"ab", 20, 4);
    KernelParams params{};
    params.languageWord = 0x0210;  // Chinese (language 1) with its CJK bit
    std::uint16_t out[32];
    std::uint8_t hint = 0;
    const std::int32_t r = OcrRecogTextLine(page.image(), page.list(), &params, &hint, 0, out, 12);
    ASSERT_GE(r, 0);
    EXPECT_EQ(out[4], 1);  // one code
    EXPECT_EQ(out[5], 0x4E2D);
    EXPECT_EQ(out[6], 0xFFFF);
    EXPECT_EQ(OcrRecogTextLine(page.image(), page.list(), &params, &hint, 0, out, 32), r);
    EXPECT_EQ(out[12], 0xFFFF);
}

TEST_F(KernelLineEntry, NoLineOrNoLanguage) {
    OcrNodeList empty{};
    std::uint16_t out[4] = {1, 1, 1, 1};
    std::uint8_t hint = 0;
    KernelParams params{};
    EXPECT_EQ(OcrRecogTextLine(Page().image(), &empty, &params, &hint, 0, out, 4), -3);
    testing::Language().loads = 0;
    Page page;
    page.AddText(u"a");
    EXPECT_EQ(OcrRecogTextLine(page.image(), page.list(), &params, &hint, 0, out, 4), -2);
    EXPECT_EQ(out[0], 1);
}

}  // namespace
}  // namespace ocr
