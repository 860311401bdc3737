// Page layout through the front: the page result buffer as models, progress notifications, binarisation.
#include <gtest/gtest.h>

#include "foundation/ns_image_bitmapptr.h"
#include "ocrfront/engine_image_entries.h"
#include "ocrfront/ocr_image_recognition.h"
#include "platform/notification_center.h"

using namespace ocrfront;

namespace {

// Two blocks: the first with a horizontal line of two words and a square line of one, the second empty.
std::vector<std::uint16_t> pageResult() {
    return {2,                                               // blocks
            10,  20, 110, 60, 2,                             // block: box, lines
            10,  20, 110, 40, 2,                             // wide line, two words
            10,  20, 30,  40, u'日', 40, 20, 60, 40, u'本',  //
            10,  40, 30,  60, 1,                             // square line: vertical
            10,  40, 30,  60, u'語',                         //
            200, 0,  210, 10, 0};
}

class PageLayoutTest : public ::testing::Test {
  protected:
    void TearDown() override { engineImageEntries() = standInEngineImageEntries(); }
};

std::vector<std::uint16_t> gCanned;

TEST_F(PageLayoutTest, PageResultBufferBecomesTheTree) {
    auto page = pageResult();
    ContextModelPtr m = contextModelFromPageResult(page.data(), page.size(), {300, 100});
    EXPECT_EQ(m->imageSize, (platform::Size{300, 100}));
    ASSERT_EQ(m->blockModels().size(), 2u);
    BlockModelPtr b = m->blockModels()[0];
    EXPECT_EQ(b->frame, (platform::Rect{10, 20, 100, 40}));
    EXPECT_EQ(b->index, -1);
    ASSERT_EQ(b->lineModels().size(), 2u);
    EXPECT_FALSE(b->lineModels()[0]->vertical);
    EXPECT_TRUE(b->lineModels()[1]->vertical);  // as high as wide
    EXPECT_EQ(m->contextString(), "日本\n語\n");
    EXPECT_TRUE(m->blockModels()[1]->lineModels().empty());

    // Cut short anywhere, the tree keeps what was read whole; a negative count reads as none.
    for (std::size_t units = 0; units < page.size(); ++units) {
        ContextModelPtr cut = contextModelFromPageResult(page.data(), units, {300, 100});
        EXPECT_LE(cut->contextString().size(), m->contextString().size()) << units;
    }
    std::vector<std::uint16_t> negative{0xFFFF, 1, 2, 3, 4, 5};
    EXPECT_TRUE(contextModelFromPageResult(negative.data(), negative.size(), {9, 9})->blockModels().empty());
}

TEST_F(PageLayoutTest, ImageThroughTheEngineWithProgress) {
    platform::ImagePtr image = platform::Image::make({300, 100}, platform::Color::white());
    // The stand-in engine finds no blocks.
    ContextModelPtr empty = contextModelWithImage(image.get(), 2);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->blockModels().empty());
    EXPECT_EQ(empty->imageSize, (platform::Size{300, 100}));

    gCanned = pageResult();
    engineImageEntries().OcrRecogPageFromPixels = [](const std::uint8_t*, int, int, int, std::uint32_t,
                                                     std::uint16_t* out, std::uint32_t capacity,
                                                     int (*progress)(const char*, const std::int16_t*),
                                                     const char* client) {
        std::copy(gCanned.begin(), gCanned.begin() + std::min<std::size_t>(gCanned.size(), capacity), out);
        for (std::int16_t kind : {1, 2, 3}) {
            std::int16_t record[5] = {kind, 10, 20, 30, 30};
            progress(client, record);
        }
        return 0;
    };
    std::vector<platform::Dictionary> posted;
    auto& centre = platform::NotificationCenter::defaultCenter();
    auto token = centre.addObserver("QZOCRController_RecognizeImageProcessNotification", {},
                                    [&](const platform::Notification& n) { posted.push_back(n.userInfo); });
    ContextModelPtr m = contextModelWithImage(image.get(), 2, {0, 0, 300, 100});
    centre.removeObserver(token);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->contextString(), "日本\n語\n");
    ASSERT_EQ(posted.size(), 2u);  // kind 1 is not reported
    EXPECT_EQ(*posted[0]["UserInfoKey_RectType"].string(), "RectType_Block");
    EXPECT_EQ(*posted[1]["UserInfoKey_RectType"].string(), "RectType_Line");
    EXPECT_EQ(*posted[0]["UserInfoKey_RectInfo"].string(), "{{10, 20}, {21, 11}}");

    // A clip reaching outside the image gives nothing; no image neither.
    EXPECT_FALSE(contextModelWithImage(image.get(), 2, {250, 0, 60, 10}));
    EXPECT_FALSE(contextModelWithImage(nullptr, 2));
}

TEST_F(PageLayoutTest, BinarisationOfAClip) {
    // White with a black square in the middle.
    std::vector<std::uint8_t> rgba(60 * 40 * 4, 255);
    for (int y = 10; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            for (int c = 0; c < 3; ++c)
                rgba[(y * 60 + x) * 4 + c] = 0;
    platform::ImagePtr image = platform::Image::fromRGBAPixels(60, 40, rgba.data());
    ASSERT_TRUE(image);
    struct Case {
        platform::Rect clip;
        bool interpolation;
        bool made;
        int width, height;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0, 60, 40}, false, true, 60, 40},
             {{10, 5, 40, 30}, false, true, 40, 30},  // cropped first
             {{10, 5, 40, 30}, true, true, 80, 60},
             {{0, 0, 0, 0}, false, false, 0, 0},
             {{30, 20, 40, 30}, false, false, 0, 0},  // outside the image
         }) {
        foundation::tagBITMAPPTR bitmap{};
        ASSERT_EQ(getBinarizationBitmap(&bitmap, image, c.clip, c.interpolation), c.made) << c.clip.width();
        if (!c.made) continue;
        ASSERT_TRUE(bitmap.header);
        EXPECT_EQ(bitmap.header->biBitCount, 1);
        EXPECT_EQ(bitmap.header->biWidth, c.width);
        EXPECT_EQ(std::abs(bitmap.header->biHeight), c.height);
        freeBinarizationBitmap(&bitmap);
        EXPECT_EQ(bitmap.header, nullptr);
    }
    // Pixels that do not cover the size they claim are refused.
    foundation::tagBITMAPPTR bitmap{};
    platform::Bytes shortData(60 * 40 * 4 - 1, 255);
    EXPECT_FALSE(getBinarizationBitmap(&bitmap, &shortData, {60, 40}, {0, 0, 60, 40}, false));
    EXPECT_FALSE(getBinarizationBitmap(&bitmap, nullptr, {60, 40}, {0, 0, 60, 40}, false));
    EXPECT_FALSE(getBinarizationBitmap(nullptr, image, {0, 0, 60, 40}, false));
}

}  // namespace
