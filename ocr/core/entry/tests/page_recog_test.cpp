// Page recognition: the page stream's packing and capacity, cancels, the progress callback by client, and
// block boxes brought back from a double-size block image.
#include "ocrcore/page_recog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ocrcore/engine_services.h"
#include "test_pages.h"
#include "testsupport/ocr_box_reader.h"
#include "tree_builder.h"

namespace ocr {
namespace {

using testing::TestPage;

struct Letters {
    int lines = 3, words = 3, letters = 4;
    int Count() const { return lines * words * letters; }
};

// Three lines of 20-pixel letters, 4 pixels apart, words 30 apart.
void DrawLines(TestPage& page, const Letters& l) {
    for (int k = 0; k < l.lines; ++k)
        page.Line(60, 100 + 60 * k, l.words, l.letters, 14, 20, 14);
}

class PageRecog : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::UseTestServices();
        testsupport::Language().load = [](OcrModeMask) { return 1; };
        testsupport::InstallOcrBoxReader();
        while (OcrTakeCancel()) {
        }
    }
    void TearDown() override { OcrResetServices(); }
};

struct Parsed {
    bool ok = false;
    int blocks = 0, lines = 0, chars = 0;
    std::size_t end = 0;
};

// Walks a page stream: blocks of lines of characters up to its end mark.
Parsed Parse(const std::vector<std::uint16_t>& out) {
    Parsed p;
    std::size_t at = 1;
    p.blocks = out[0];
    for (int b = 0; b < p.blocks; ++b) {
        if (at + 5 > out.size()) return p;
        const int lines = out[at + 4];
        at += 5;
        for (int l = 0; l < lines; ++l) {
            if (at + 5 > out.size()) return p;
            const int chars = out[at + 4];
            at += 5 + 5 * static_cast<std::size_t>(chars);
            p.chars += chars;
            ++p.lines;
        }
    }
    p.end = at;
    p.ok = at < out.size() && out[at] == 0xFFFF;
    return p;
}

const OcrModeMask kEnglish = 0x1005;

TEST_F(PageRecog, PacksEveryCharacterOfTheAnalysedBlocks) {
    TestPage page(400, 300);
    const Letters letters;
    DrawLines(page, letters);
    std::vector<std::uint16_t> out(4096, 0xABCD);
    ASSERT_EQ(OcrRecogPage(page.image(), kEnglish, out.data(), 4096, nullptr, nullptr), 0);
    const Parsed p = Parse(out);
    ASSERT_TRUE(p.ok);
    EXPECT_GE(p.blocks, 1);
    EXPECT_EQ(p.lines, letters.lines);
    EXPECT_EQ(p.chars, letters.Count());
    // The first character: the first letter's box in page pixels, rows from the top, U+FFFD.
    // Line finding leaves out the block image's first column, which holds the letter's left edge.
    EXPECT_NEAR(out[11], 60, 1);
    EXPECT_EQ(out[12], 81);
    EXPECT_EQ(out[13], 73);
    EXPECT_EQ(out[14], 100);
    EXPECT_EQ(out[15], 0xFFFD);
}

TEST_F(PageRecog, SmallCapacitiesAndAPageWithoutBlocks) {
    TestPage page(400, 300);
    DrawLines(page, Letters{});
    std::vector<std::uint16_t> out(64, 0xABCD);
    EXPECT_EQ(OcrRecogPage(page.image(), kEnglish, out.data(), 19, nullptr, nullptr), -1);
    EXPECT_EQ(out[0], 0xABCD);
    ASSERT_EQ(OcrRecogPage(page.image(), kEnglish, out.data(), 20, nullptr, nullptr), 0);
    const Parsed p = Parse(out);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.blocks, 1);
    EXPECT_EQ(p.lines, 1);
    EXPECT_LE(p.chars, 1);
    EXPECT_LE(p.end, 19u);

    TestPage blank(400, 300);
    std::fill(out.begin(), out.end(), 0xABCD);
    EXPECT_EQ(OcrRecogPage(blank.image(), kEnglish, out.data(), 64, nullptr, nullptr), -4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0xFFFF);
}

TEST_F(PageRecog, ACancelBeforeTheCallGivesMinusSix) {
    TestPage page(400, 300);
    DrawLines(page, Letters{});
    std::vector<std::uint16_t> out(512);
    OcrRequestCancel();
    EXPECT_EQ(OcrRecogPage(page.image(), kEnglish, out.data(), 512, nullptr, nullptr), -6);
    EXPECT_EQ(OcrTakeCancel(), 0);
}

struct Seen {
    std::vector<int> kinds;
    std::vector<int> lineRecords;  // records before the end record, per character-record callback
};
Seen gSeen;

void Record(const char* client, const void* data) {
    if (std::strcmp(client, "QUORVINE") == 0 || gSeen.kinds.empty()) {
        gSeen.kinds.push_back(static_cast<const OcrProgressRecord*>(data)->kind);
        return;
    }
    const auto* r = static_cast<const OcrCharResult*>(data);
    int n = 0;
    while (r[n].count != 0xFFFF && n < 512)
        ++n;
    gSeen.lineRecords.push_back(n);
}

TEST_F(PageRecog, TheCallbackSeesProgressOrCharacterRecordsByClient) {
    TestPage page(400, 300);
    const Letters letters;
    DrawLines(page, letters);
    std::vector<std::uint16_t> out(4096);
    gSeen = Seen{};
    ASSERT_EQ(OcrRecogPage(page.image(), kEnglish, out.data(), 4096, Record, "QUORVINE"), 0);
    ASSERT_GE(gSeen.kinds.size(), 2u + letters.lines);
    EXPECT_EQ(gSeen.kinds[0], OCR_PROGRESS_PAGE);
    EXPECT_EQ(gSeen.kinds[1], OCR_PROGRESS_BLOCK);
    EXPECT_EQ(gSeen.kinds.back(), OCR_PROGRESS_LINE);

    gSeen = Seen{};
    ASSERT_EQ(OcrRecogPage(page.image(), kEnglish, out.data(), 4096, Record, "notes"), 0);
    EXPECT_EQ(gSeen.kinds, std::vector<int>{OCR_PROGRESS_PAGE});
    EXPECT_EQ(gSeen.lineRecords, std::vector<int>(letters.lines, letters.words * letters.letters));
}

TEST_F(PageRecog, SmallPrintOfAGrayPageIsRecognisedAtDoubleSizeAndHalvedBack) {
    // The same lines as an 8-bit picture: the blocks' characters are under 46 pixels.
    TestPage ink(400, 300);
    DrawLines(ink, Letters{});
    const int stride8 = static_cast<int>(DibStride(400, 8));
    const int stride1 = static_cast<int>(DibStride(400, 1));
    std::vector<std::uint8_t> gray(static_cast<std::size_t>(stride8) * 300);
    for (int r = 0; r < 300; ++r)
        for (int x = 0; x < 400; ++x) {
            const bool white = (ink.image().bits[r * stride1 + (x >> 3)] >> (7 - (x & 7))) & 1;
            gray[static_cast<std::size_t>(r) * stride8 + x] = white ? 250 : 10;
        }
    std::vector<std::uint16_t> out(4096);
    ASSERT_EQ(OcrRecogPagePixels(gray.data(), 400, 300, 8, kEnglish, out.data(), 4096), 0);
    const Parsed p = Parse(out);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.lines, 3);
    EXPECT_NEAR(out[11], 60, 2);
    EXPECT_NEAR(out[12], 81, 2);
    EXPECT_NEAR(out[13], 73, 2);
    EXPECT_NEAR(out[14], 100, 2);
    EXPECT_EQ(OcrLineImageFrame().scale, 2);

    // Top-down rows give the same stream.
    std::vector<std::uint8_t> topDown(gray.size());
    for (int r = 0; r < 300; ++r)
        std::memcpy(&topDown[static_cast<std::size_t>(r) * stride8],
                    &gray[static_cast<std::size_t>(299 - r) * stride8], static_cast<std::size_t>(stride8));
    std::vector<std::uint16_t> again(4096);
    ASSERT_EQ(OcrRecogPagePixels(topDown.data(), 400, -300, 8, kEnglish, again.data(), 4096), 0);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<long>(p.end) + 1, again.begin()));
}

TEST_F(PageRecog, BlockLinesStopOneRecordBeforeTheCapacity) {
    testing::TreeBuilder t;
    OcrNode* g = t.Group(testing::TreeBuilder::Box(0, 99, 99, 0));
    t.TextLine(g, 10, 80, 3, 10, 4);
    t.TextLine(g, 10, 40, 3, 10, 4);
    OcrImage image;
    ASSERT_TRUE(OcrImageCreate(&image, 100, 100, 1, 300, 300));
    OcrCharResult records[16];
    const ImageRect origin{1000, 2000, 1099, 2099};
    ASSERT_EQ(OcrRecogBlockLines(origin, t.tree(), 1, kEnglish, records, 16, image, nullptr, nullptr), 0);
    // Halved, then moved by the origin: the first character (10, 19)-(19, 28) of the image.
    EXPECT_EQ(records[0].left, 1005);
    EXPECT_EQ(records[0].top, 2009);
    EXPECT_EQ(records[0].right, 1009);
    EXPECT_EQ(records[0].bottom, 2014);
    EXPECT_EQ(records[3].count, 0xFFFF);
    EXPECT_EQ(records[3].left, 1005);
    EXPECT_EQ(records[7].count, 0xFFFE);

    ASSERT_EQ(OcrRecogBlockLines(origin, t.tree(), 0, kEnglish, records, 3, image, nullptr, nullptr), 0);
    EXPECT_EQ(records[0].count, 1);
    EXPECT_EQ(records[1].count, 0xFFFE);
    EXPECT_EQ(OcrRecogBlockLines(origin, nullptr, 0, kEnglish, records, 3, image, nullptr, nullptr), -1);
    OcrImageRelease(&image);
}

// A line reader that ends its list as the line driver does (a left of -1 and a count of 0) or as the box
// reader does (count 0xFFFF), and leaves the buffer behind its end as it was: a shorter line after a longer
// one leaves the longer line's last records there.
bool gDriverEnd = true;
std::int32_t EndingReader(OcrNodeList* list, OcrNode* line, OcrModeMask mode, OcrCharResult* records,
                          std::uint32_t capacity, OcrImage image) {
    const std::int32_t status = testsupport::BoxReaderLineChars(list, line, mode, records, capacity, image);
    std::uint32_t n = 0;
    while (records[n].count != 0xFFFF)
        ++n;
    if (gDriverEnd) records[n].count = 0;
    return status;
}

TEST_F(PageRecog, EveryLineOfALongBlockComesBackWithItsOwnCharacters) {
    // 20 lines, long and short by turns: 3 words of 4 letters, then 1 word of 4.
    constexpr int kLines = 20;
    TestPage page(400, 100 + 60 * kLines);
    for (int k = 0; k < kLines; ++k)
        page.Line(60, 100 + 60 * k, k % 2 == 0 ? 3 : 1, 4, 14, 20, 14);
    for (const bool driverEnd : {true, false}) {
        gDriverEnd = driverEnd;
        testsupport::Reading().lineChars = EndingReader;
        std::vector<std::uint16_t> out(1 << 16, 0);
        ASSERT_EQ(OcrRecogPage(page.image(), kEnglish, out.data(), 1 << 16, nullptr, nullptr), 0)
            << driverEnd;
        const Parsed p = Parse(out);
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(p.lines, kLines) << driverEnd;
        // Lines in page order, each holding its own letters only: every box lies inside its line's rows.
        std::size_t at = 1;
        int line = 0;
        for (int b = 0; b < out[0]; ++b) {
            const int lines = out[at + 4];
            at += 5;
            for (int l = 0; l < lines; ++l, ++line) {
                const int chars = out[at + 4];
                const int top = out[at + 1], bottom = out[at + 3];
                EXPECT_EQ(chars, line % 2 == 0 ? 12 : 4) << "line " << line << " driver end " << driverEnd;
                EXPECT_NEAR(bottom, 100 + 60 * line, 1) << line;
                at += 5;
                for (int c = 0; c < chars; ++c, at += 5) {
                    EXPECT_GE(out[at + 1], top) << line;
                    EXPECT_LE(out[at + 3], bottom) << line;
                }
            }
        }
    }
}

TEST_F(PageRecog, ALanguageThatDoesNotLoadIsNoEmptyPage) {
    TestPage page(400, 300);
    DrawLines(page, Letters{});
    testsupport::Language().load = [](OcrModeMask) { return 0; };
    std::vector<std::uint16_t> out(4096, 0xABCD);
    EXPECT_EQ(OcrRecogPage(page.image(), kEnglish, out.data(), 4096, nullptr, nullptr), -2);
    EXPECT_EQ(out[0], 0);
}

}  // namespace
}  // namespace ocr
