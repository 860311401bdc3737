// Block recognition variants and block image dumps.
#include "ocrcore/block_variants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/page_recog.h"
#include "test_pages.h"
#include "testsupport/ocr_box_reader.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TestPage;

TEST(BlockDumpFileName, DateTimeAndBoxUnderTheDirectory) {
    const DaBlockEntry block{0, 0, 10, 20, 300, 80, -1, -1, 20};
    std::tm when{};
    when.tm_mon = 2;
    when.tm_mday = 3;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    char name[256];
    struct Case {
        const char* directory;
        bool frame;
        const char* expected;
    } cases[] = {
        {"D", false, "D/[03-03]1405-09(10,20)(300,80).bmp"},
        {"/tmp/", false, "/tmp/[03-03]1405-09(10,20)(300,80).bmp"},
        {"D", true, "D/Frame[03-03]1405-09(10,20)(300,80).bmp"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BlockDumpFileName(name, sizeof(name), c.directory, c.frame, block, when));
        EXPECT_STREQ(name, c.expected);
    }
    char small[8];
    EXPECT_FALSE(BlockDumpFileName(small, sizeof(small), "D", false, block, when));
}

class BlockVariants : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::UseTestServices();
        testsupport::Language().load = [](OcrModeMask) { return 1; };
        testsupport::InstallOcrBoxReader();
        for (int k = 0; k < 2; ++k)
            page.Line(60, 100 + 60 * k, 3, 4, 14, 20, 14);
    }
    void TearDown() override { OcrResetServices(); }
    TestPage page{400, 300};
    const DaBlockEntry block{0, 0, 40, 60, 360, 180, -1, -1, 20};
};

int Characters(const std::vector<OcrCharResult>& records) {
    int n = 0;
    for (const OcrCharResult& r : records) {
        if (r.count == 0xFFFE) break;
        if (static_cast<std::int16_t>(r.count) > 0) ++n;
    }
    return n;
}

TEST_F(BlockVariants, FromPixelsReadsBothRowOrders) {
    std::vector<OcrCharResult> records(256);
    ASSERT_EQ(OcrRecogBlockFromPixels(400, 300, 1, page.image().bits, 0, 0x1005, records.data(), 256, &block,
                                      nullptr),
              0);
    EXPECT_EQ(Characters(records), 24);
    EXPECT_NEAR(records[0].left, 60, 1);
    EXPECT_EQ(records[0].top, 81);
    const int stride = static_cast<int>(DibStride(400, 1));
    std::vector<std::uint8_t> topDown(static_cast<std::size_t>(stride) * 300);
    for (int r = 0; r < 300; ++r)
        std::memcpy(&topDown[static_cast<std::size_t>(r) * stride],
                    page.image().bits + static_cast<std::size_t>(299 - r) * stride,
                    static_cast<std::size_t>(stride));
    std::vector<OcrCharResult> again(256);
    ASSERT_EQ(
        OcrRecogBlockFromPixels(400, -300, 1, topDown.data(), 0, 0x1005, again.data(), 256, &block, nullptr),
        0);
    EXPECT_EQ(again[0].left, records[0].left);
    EXPECT_EQ(again[0].bottom, records[0].bottom);
    EXPECT_EQ(OcrRecogBlockFromPixels(400, 300, 1, page.image().bits, 0, 0x1005, records.data(), 256, nullptr,
                                      nullptr),
              -1);
}

TEST_F(BlockVariants, PlainLinesStopAfterTheFirstGroupWithCharacters) {
    testing::TreeBuilder t;
    OcrNode* g1 = t.Group(testing::TreeBuilder::Box(0, 99, 99, 50));
    OcrNode* g2 = t.Group(testing::TreeBuilder::Box(0, 49, 99, 0));
    t.TextLine(g1, 10, 90, 3, 10, 4);
    t.TextLine(g2, 10, 40, 2, 10, 4);
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 100, 100, 1, 300, 300));
    OcrCharResult records[16];
    ASSERT_EQ(OcrRecogBlockLinesPlain(ImageRect{0, 0, 99, 99}, t.tree(), 0, 0x1005, records, 16, image), 0);
    EXPECT_EQ(records[3].count, 0xFFFE);  // three characters and the end of the first group's line
    EXPECT_EQ(OcrRecogBlockLinesPlain(ImageRect{0, 0, 99, 99}, nullptr, 0, 0x1005, records, 16, image), -1);
    OcrImageRelease(&image);
}

TEST_F(BlockVariants, DumpsWriteTheBlockImageUnderItsName) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ocr_block_dump_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A 1-bit page is copied, not binarised: -1 after the file is written.
    EXPECT_EQ(DumpBlockImageMasked(400, 300, 1, page.image().bits, 0, &block, nullptr, dir.c_str()), -1);
    EXPECT_EQ(
        DumpBlockImage(400, 300, 1, page.image().bits, 0, &block, nullptr, dir.c_str(), nullptr, nullptr, 1),
        -1);
    int plain = 0, framed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.find("(40,60)(360,180).bmp"), std::string::npos) << name;
        (name.rfind("Frame[", 0) == 0 ? framed : plain) += 1;
        EXPECT_GT(std::filesystem::file_size(entry.path()), 1000u);
    }
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(framed, 1);
    EXPECT_EQ(
        DumpBlockImage(400, 300, 1, page.image().bits, 0, nullptr, nullptr, dir.c_str(), nullptr, nullptr, 0),
        -1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ocr
