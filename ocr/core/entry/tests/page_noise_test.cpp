// Lines of a kept block that read as noise: a weak reading amid dense ink that no text line reads goes,
// a weak reading among text lines or beside a thin rule stays, and dropping lines keeps the list's ends.
#include "page_noise.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ocrcore/page_recog.h"

namespace ocr {
namespace {

constexpr int kWidth = 400, kHeight = 200;

// A white 1-bit page (set bits white) whose ink is drawn rectangle by rectangle, rows from the top.
class Page {
  public:
    Page() {
        EXPECT_TRUE(OcrImageCreate(&image_, kWidth, kHeight, 1, kDefaultDpi, kDefaultDpi));
        std::memset(image_.bits, 0xFF, static_cast<std::size_t>(DibStride(kWidth, 1)) * kHeight);
    }
    ~Page() { OcrImageRelease(&image_); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void Ink(ImageRect r) {
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                image_.bits[static_cast<std::size_t>(kHeight - 1 - y) * DibStride(kWidth, 1) + (x >> 3)] &=
                    static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
    }
    // A halftone: a dot of 2 x 2 pixels every 4 pixels each way (a quarter of the area inked).
    void Halftone(ImageRect r) {
        for (int y = r.top; y + 1 <= r.bottom; y += 4)
            for (int x = r.left; x + 1 <= r.right; x += 4)
                Ink(ImageRect{x, y, x + 1, y + 1});
    }
    OcrImage image() const { return image_; }

  private:
    OcrImage image_{};
};

OcrCharResult Character(ImageRect box, char code) {
    OcrCharResult r{};
    r.left = box.left, r.top = box.top, r.right = box.right, r.bottom = box.bottom;
    r.count = 1;
    r.candidates[0] = static_cast<std::uint16_t>(code);
    return r;
}

// A line of `text` at row `top`, each character 10 x 20 pixels from `left` (a space advances only),
// inked on `page` and appended to `records` with its line end.
void AddLine(Page* page, std::vector<OcrCharResult>* records, int left, int top, const std::string& text) {
    int x = left;
    for (const char c : text) {
        if (c != ' ') {
            const ImageRect box{x, top, x + 9, top + 19};
            page->Ink(box);
            records->push_back(Character(box, c));
        }
        x += 12;
    }
    OcrCharResult end{};
    end.left = left, end.top = top, end.right = x - 3, end.bottom = top + 19;
    end.count = kLineEnd;
    records->push_back(end);
}

BlockReading ReadingOf(std::vector<OcrCharResult> records) {
    BlockReading reading;
    reading.status = 0;
    records.back().count = kListEnd;
    reading.records = std::move(records);
    return reading;
}

std::string TextOf(const BlockReading& reading) {
    std::string text;
    for (const OcrCharResult& r : reading.records)
        text += static_cast<std::int16_t>(r.count) < 0 ? '|' : static_cast<char>(r.candidates[0]);
    return text;
}

TEST(PageNoiseLines, AWeakLineAmidAHalftoneIsNoiseATextLineThereIsNot) {
    Page page;
    std::vector<OcrCharResult> records;
    AddLine(&page, &records, 10, 10, "harbour lights");
    AddLine(&page, &records, 10, 40, "over the water");
    page.Halftone(ImageRect{200, 0, 399, 199});
    AddLine(&page, &records, 260, 100, "}:@");
    AddLine(&page, &records, 260, 140, "Y");
    AddLine(&page, &records, 230, 170, "a caption");
    const std::vector<BlockReading> readings = {ReadingOf(records)};
    const std::vector<std::vector<bool>> noise = JudgeLineReadings(readings, {false}, page.image());
    EXPECT_EQ(noise[0], (std::vector<bool>{false, false, true, true, false}));
}

TEST(PageNoiseLines, AWeakLineAmongTextOrBesideARuleStays) {
    Page page;
    std::vector<OcrCharResult> records;
    AddLine(&page, &records, 10, 10, "the first part");
    AddLine(&page, &records, 60, 40, "* * *");
    AddLine(&page, &records, 10, 70, "the second part");
    // A page number beside a rule two pixels thick.
    page.Ink(ImageRect{10, 130, 390, 131});
    AddLine(&page, &records, 200, 140, "7");
    const std::vector<BlockReading> readings = {ReadingOf(records)};
    const std::vector<std::vector<bool>> noise = JudgeLineReadings(readings, {false}, page.image());
    EXPECT_EQ(noise[0], (std::vector<bool>{false, false, false, false}));
}

TEST(PageNoiseLines, ASkippedBlockIsNotJudged) {
    Page page;
    std::vector<OcrCharResult> records;
    page.Halftone(ImageRect{0, 0, 399, 199});
    AddLine(&page, &records, 100, 100, "Y");
    const std::vector<BlockReading> readings = {ReadingOf(records)};
    EXPECT_TRUE(JudgeLineReadings(readings, {true}, page.image())[0].empty());
    EXPECT_EQ(JudgeLineReadings(readings, {false}, page.image())[0], std::vector<bool>{true});
}

TEST(PageNoiseLines, DroppingLinesKeepsTheListEnd) {
    Page page;
    std::vector<OcrCharResult> records;
    AddLine(&page, &records, 10, 10, "ab");
    AddLine(&page, &records, 10, 40, "cd");
    AddLine(&page, &records, 10, 70, "ef");
    BlockReading reading = ReadingOf(records);
    ASSERT_TRUE(DropLines(&reading, {false, true, true}));
    EXPECT_EQ(TextOf(reading), "ab|");
    EXPECT_EQ(reading.records.back().count, kListEnd);
    reading = ReadingOf(records);
    ASSERT_TRUE(DropLines(&reading, {true, false, false}));
    EXPECT_EQ(TextOf(reading), "cd|ef|");
    EXPECT_EQ(reading.records[2].count, kLineEnd);
    EXPECT_EQ(reading.records.back().count, kListEnd);
    // Every line noise: nothing left, the reading as it was.
    reading = ReadingOf(records);
    EXPECT_FALSE(DropLines(&reading, {true, true, true}));
    EXPECT_EQ(TextOf(reading), "ab|cd|ef|");
}

}  // namespace
}  // namespace ocr
