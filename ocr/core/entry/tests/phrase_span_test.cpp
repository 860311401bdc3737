// The phrase in a span and the phrases of a rectangle on drawn pages, and the automatic choice of scale.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/phrase_entries.h"
#include "phrase_fixture.h"
#include "testsupport/ocr_test_services.h"

namespace ocr {
namespace {

using testing::Drawn;
using testing::DrawText;
using testing::gLineTexts;
using testing::NamedLineChars;
using testing::Records;
using testing::TestPage;

const std::u16string kLines[] = {u"in the house", u"a cat sat", u"on the mat"};
constexpr int kBaselines[] = {60, 110, 160};

class DrawnLines : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::UseTestServices();
        testsupport::Language().load = [](OcrModeMask) { return 1; };
        testsupport::Reading().lineChars = NamedLineChars;
        gLineTexts.clear();
        for (int k = 0; k < 3; ++k) {
            drawn[k] = DrawText(page, 40, kBaselines[k], kLines[k]);
            std::u16string letters;
            for (char16_t c : kLines[k])
                if (c != u' ') letters += c;
            gLineTexts.emplace_back(kBaselines[k], letters);
        }
    }
    void TearDown() override {
        gLineTexts.clear();
        OcrResetServices();
    }
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (const auto& r : Records(out))
            texts.push_back(r.text);
        return texts;
    }
    TestPage page{400, 200};
    Drawn drawn[3];
    std::vector<std::uint16_t> out = std::vector<std::uint16_t>(512, 0xABCD);
};

TEST_F(DrawnLines, ADragOverThreeLinesGivesThreeRecordsInEitherDirection) {
    const int x1 = drawn[0].left[4] + 7, y1 = kBaselines[0] - 10;  // the "h" of "the"
    const int x2 = drawn[2].left[8] + 7, y2 = kBaselines[2] - 10;  // the "a" of "mat"
    const std::vector<std::u16string> expected = {u"the house", u"a cat sat", u"on the mat"};
    ASSERT_EQ(
        OcrRecogPhraseInSpan(400, 200, 1, page.image().bits, x1, y1, x2, y2, 0, 0x1005, out.data(), 512), 0);
    EXPECT_EQ(Texts(), expected);
    const auto first = Records(out)[0];
    EXPECT_EQ(first.x0, drawn[0].left[3]);
    EXPECT_EQ(first.y0, kBaselines[0] - 19);
    ASSERT_EQ(
        OcrRecogPhraseInSpan(400, 200, 1, page.image().bits, x2, y2, x1, y1, 0, 0x1005, out.data(), 512), 0);
    EXPECT_EQ(Texts(), expected);
}

TEST_F(DrawnLines, BackwardsOnOneLineAndAPointFarFromEveryLine) {
    const int y = kBaselines[1] - 10;
    const int end = drawn[1].left[8] + 7, start = drawn[1].left[2] + 7;  // "sat" and "cat"
    ASSERT_EQ(
        OcrRecogPhraseInSpan(400, 200, 1, page.image().bits, end, y, start, y, 0, 0x1005, out.data(), 512),
        0);
    EXPECT_EQ(Texts(), std::vector<std::u16string>{u"cat sat"});
    EXPECT_EQ(
        OcrRecogPhraseInSpan(400, 200, 1, page.image().bits, 390, 5, start, y, 0, 0x1005, out.data(), 512),
        -3);
}

TEST_F(DrawnLines, ARectangleReadsEveryLineInsideItThroughItsOrigin) {
    ASSERT_EQ(OcrRecogPhrase(400, 200, 1, page.image().bits, BinarizePoint{20, 20}, BinarizePoint{900, 900},
                             0, 0x1005, out.data(), 512),
              0);
    const auto records = Records(out);
    ASSERT_EQ(records.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(records[k].text, kLines[k]);
        EXPECT_EQ(records[k].x0, 40);
        EXPECT_EQ(records[k].y0, kBaselines[k] - 19);
        EXPECT_EQ(records[k].y1, kBaselines[k]);
    }
    // A small capacity: the last record's box covers only the characters that fitted.
    std::vector<std::uint16_t> small(16, 0xABCD);
    ASSERT_EQ(OcrRecogPhrase(400, 200, 1, page.image().bits, BinarizePoint{0, 0}, BinarizePoint{399, 199}, 0,
                             0x1005, small.data(), 16),
              0);
    EXPECT_EQ(small[4], u'i');
    const int written = 16 - 3 - 4;  // "in the ho"
    EXPECT_EQ(small[4 + written], 0);
    EXPECT_EQ(small[2], drawn[0].left[written - 1] + 13);
    EXPECT_EQ(small[6 + written], 0xFFFE);

    TestPage blank(400, 200);
    ASSERT_EQ(OcrRecogPhrase(400, 200, 1, blank.image().bits, BinarizePoint{0, 0}, BinarizePoint{399, 199}, 0,
                             0x1005, out.data(), 512),
              0);
    EXPECT_EQ(out[0], 0xFFFE);
}

// An 8-bit page of one line of letters `size` high.
std::vector<std::uint8_t> GrayLine(int size, int* width, int* height) {
    *width = 900;
    *height = 200;
    const int stride = static_cast<int>(DibStride(*width, 8));
    std::vector<std::uint8_t> gray(static_cast<std::size_t>(stride) * *height, 250);
    for (int x = 20; x + size < *width - 20; x += size + size / 3)
        for (int r = 60; r < 60 + size; ++r)
            std::memset(&gray[static_cast<std::size_t>(r) * stride + x], 10,
                        static_cast<std::size_t>(size * 2 / 3));
    return gray;
}

TEST(OcrBinarizeAuto, SmallPrintIsBinarisedAgainAtDoubleSize) {
    for (const auto& [size, expected] : {std::pair{40, 1}, std::pair{50, 0}}) {
        int w = 0, h = 0;
        const auto gray = GrayLine(size, &w, &h);
        OcrImage image{};
        DaContext* tree = nullptr;
        EXPECT_EQ(OcrBinarizeAuto(w, h, 8, gray.data(), BinarizePoint{0, 0}, BinarizePoint{w - 1, h - 1},
                                  0x1005, &image, &tree),
                  expected)
            << size;
        EXPECT_EQ(tree != nullptr, expected == 0);
        std::free(tree);
        OcrImageRelease(&image);
    }
    std::uint8_t pixel = 0;
    OcrImage image{};
    DaContext* tree = nullptr;
    EXPECT_EQ(OcrBinarizeAuto(3000, 2000, 8, &pixel, BinarizePoint{0, 0}, BinarizePoint{2999, 1999}, 0x1005,
                              &image, &tree),
              2);
}

}  // namespace
}  // namespace ocr
