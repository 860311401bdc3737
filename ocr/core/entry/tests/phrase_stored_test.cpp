// Phrase searches on stored images: strip windows, turned images searched upright, the cache.
#include "ocrcore/phrase_stored.h"

#include <gtest/gtest.h>

#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/image_turn.h"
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

TEST(PointStripWindow, FourHundredRowsAroundThePointOrAThirdOfASmallPage) {
    struct Case {
        int width, height;
        std::uint16_t orientation;
        int y;
        StripWindow expected;
    } cases[] = {
        {1500, 2000, 0, 50, {0, 399}},        {1500, 2000, 0, 1980, {1600, 1999}},
        {1500, 2000, 0, 1000, {800, 1200}},   {1500, 900, 0, 450, {300, 600}},
        {2000, 1500, 90, 1980, {1600, 1999}},  // turned: the upright height is the stored width
    };
    for (const Case& c : cases) {
        OcrImage image;
        ASSERT_TRUE(OcrImageCreate(&image, c.width, c.height, 1, 300, 300));
        const StripWindow w = PointStripWindow(0x1000, c.orientation, image, 10, c.y);
        EXPECT_EQ(w.start, c.expected.start) << c.y;
        EXPECT_EQ(w.end, c.expected.end) << c.y;
        OcrImageRelease(&image);
    }
}

class StoredPage : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::UseTestServices();
        testsupport::Language().load = [](OcrModeMask) { return 1; };
        testsupport::Reading().lineChars = NamedLineChars;
        drawn = DrawText(page, 40, 300, u"in the house");
        gLineTexts = {{300, u"inthehouse"}};
    }
    void TearDown() override {
        gLineTexts.clear();
        OcrResetServices();
    }
    TestPage page{500, 700};
    Drawn drawn;
};

TEST_F(StoredPage, ATurnedImageGivesTheUprightBoxes) {
    const int x = drawn.left[4] + 7, y = 290;
    std::vector<std::uint16_t> upright(256), turned(256);
    std::int32_t uprightRect[4], turnedRect[4];
    ASSERT_EQ(OcrRecogPhraseAtPointDib(&page.image(), 0, x, y, -1, 0x1005, upright.data(), 256, uprightRect),
              20);
    const auto expected = Records(upright);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(expected[0].text, u"the");
    EXPECT_EQ(expected[0].y0, 281);  // moved back from the strip
    EXPECT_EQ(uprightRect[1], 281);
    for (std::uint16_t orientation : {90, 180, 270}) {
        // Stored so that turning it by `orientation` gives the page back.
        OcrImage stored;
        ASSERT_EQ(OcrImageTurn(&page.image(), &stored, static_cast<std::uint16_t>(360 - orientation)), 1);
        ASSERT_EQ(
            OcrRecogPhraseAtPointDib(&stored, orientation, x, y, -1, 0x1005, turned.data(), 256, turnedRect),
            20)
            << orientation;
        const auto got = Records(turned);
        ASSERT_EQ(got.size(), 2u);
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].text, expected[k].text);
            EXPECT_EQ(got[k].x0, expected[k].x0) << orientation;
            EXPECT_EQ(got[k].y0, expected[k].y0) << orientation;
            EXPECT_EQ(got[k].x1, expected[k].x1) << orientation;
            EXPECT_EQ(got[k].y1, expected[k].y1) << orientation;
        }
        std::vector<std::uint16_t> span(256);
        ASSERT_EQ(OcrRecogPhraseInSpanDib(&stored, orientation, drawn.left[0] + 3, y, drawn.left[11] + 3, y,
                                          0x1005, span.data(), 256),
                  0);
        ASSERT_EQ(Records(span).size(), 1u);
        EXPECT_EQ(Records(span)[0].text, u"in the house");
        EXPECT_EQ(Records(span)[0].y0, 281);
        std::vector<std::uint16_t> rect(256);
        ASSERT_EQ(OcrRecogPhraseDib(&stored, orientation, BinarizePoint{10, 250}, BinarizePoint{480, 320},
                                    0x1005, rect.data(), 256),
                  0);
        ASSERT_EQ(Records(rect).size(), 1u);
        EXPECT_EQ(Records(rect)[0].x0, 40);
        EXPECT_EQ(Records(rect)[0].y1, 300);
        OcrImageRelease(&stored);
    }
}

TEST(OcrRecogPhraseNearPointCached, NothingCachedGivesMinusOne) {
    OcrReleaseCachedImage();
    std::vector<std::uint16_t> out(64);
    EXPECT_EQ(OcrRecogPhraseNearPointCached(0, 10, 10, 0x1005, out.data(), 64), -1);
    EXPECT_EQ(OcrCacheJpegFile("/nonexistent/page.jpg"), -1);
    EXPECT_EQ(OcrRecogPhraseNearPointCached(0, 10, 10, 0x1005, out.data(), 64), -1);
}

TEST(GrayToDib, StoresRowsBottomUpLoweredBySixteen) {
    const std::uint8_t gray[6] = {10, 100, 200, 16, 17, 255};
    OcrImage* image = GrayToDib(gray, 3, 2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->header->biBitCount, 8);
    EXPECT_EQ(image->header->biXPelsPerMeter, 3000);
    const std::uint8_t* bottom = image->bits;
    const std::uint8_t* top = image->bits + DibStride(3, 8);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[2], 184);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[1], 1);
    EXPECT_EQ(bottom[2], 239);
    OcrImageFree(image);
}

}  // namespace
}  // namespace ocr
