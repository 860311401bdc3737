// The front's image methods over canned engine results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "hwrcodemaps/code_maps.h"
#include "ocrfront/engine_image_entries.h"
#include "ocrfront/ocr_image_recognition.h"

using namespace ocrfront;

TEST(ImageRecognition, PhraseBuffersSkipSeparators) {
    const std::uint16_t buffer[] = {1, 2, 11, 22, u'中', u'文', 0,      0xFFFF, 0xFFFF,
                                    5, 6, 7,  9,  u'a',  0,     0xFFFF, 0xFFFE};
    auto phrases = phrasesFromResultBuffer(buffer, std::size(buffer));
    ASSERT_EQ(phrases.size(), 2u);
    EXPECT_EQ(phrases[0].phraseString, "中文");
    EXPECT_EQ(phrases[0].phraseRect.size.width, 10);
    EXPECT_EQ(phrases[0].phraseRect.size.height, 20);
    EXPECT_EQ(phrases[1].phraseString, "a");
    const std::uint16_t empty[] = {0xFFFE, 1, 2};
    EXPECT_TRUE(phrasesFromResultBuffer(empty, 3).empty());
}

TEST(ImageRecognition, QuarterTurnedBoxesTurnBack) {
    // (10, 20, 30, 5) as x0, y0, x1, y1 = 10, 20, 40, 25.
    const std::uint16_t records[] = {'A', 10, 20, 40, 25, 0};
    auto turned = phrasesFromCharacterBoxes(records, std::size(records), 1033, 100);
    ASSERT_EQ(turned.size(), 1u);
    const platform::Rect& r = turned[0].phraseRect;
    EXPECT_EQ(r.origin.x, 20);
    EXPECT_EQ(r.origin.y, 60);
    EXPECT_EQ(r.size.width, 5);
    EXPECT_EQ(r.size.height, 30);
    EXPECT_EQ(turned[0].phraseString, "A");
    auto plain = phrasesFromCharacterBoxes(records, std::size(records), 0, 100);
    EXPECT_EQ(plain[0].phraseRect.origin.x, 10);
}

TEST(ImageRecognition, StandInsAndSmallHelpers) {
    EXPECT_EQ(recogPhraseWithImage(nullptr, {5, 5}, {0, 0}, 1, false, nullptr, nullptr), std::nullopt);
    EXPECT_EQ(documentAnalysisLanguageByModeMask(0x1004), 2);
    EXPECT_EQ(documentAnalysisLanguageByModeMask(0x1005), 1);
    EXPECT_EQ(documentAnalysisLanguageByModeMask(0), 2);
    const auto priv = hwr::codemaps::private_by_code();
    ASSERT_FALSE(priv.empty());
    auto s = stringConvertedToSurrogateFromWord(&priv[0].code);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), 4u);  // one supplementary character: two units, four UTF-8 bytes
    std::uint16_t plain = u'中';
    EXPECT_EQ(stringConvertedToSurrogateFromWord(&plain), "中");
}

TEST(ImageRecognition, BmpDataIsCheckedAgainstItsLength) {
    // A 2 x 2, 24-bit, top-down BMP: rows of 8 bytes.
    std::vector<std::uint8_t> bmp(54 + 16, 0);
    bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40, bmp[18] = 2, bmp[28] = 24;
    std::int32_t height = -2;
    std::memcpy(&bmp[22], &height, 4);
    bmp[54] = 1;      // first row (top)
    bmp[54 + 8] = 2;  // second row
    foundation::tagBITMAPPTR* record = imageMemoryFromImageData(bmp);
    ASSERT_NE(record, nullptr);
    std::int32_t turned = 0;  // the header lies at byte 14 of the file: read it as bytes
    std::memcpy(&turned, reinterpret_cast<const std::uint8_t*>(record->header) + 8, 4);
    EXPECT_EQ(turned, 2);
    EXPECT_EQ(record->bits[0], 2);  // bottom row first now
    std::free(record);
    std::vector<std::uint8_t> cut(bmp.begin(), bmp.end() - 1);
    EXPECT_EQ(imageMemoryFromImageData(cut), nullptr);
    std::vector<std::uint8_t> tiny(20, 0);
    EXPECT_EQ(imageMemoryFromImageData(tiny), nullptr);
}
