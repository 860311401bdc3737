// The single-phrase pipeline end to end on rendered print, with the text-line service as a recording fake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "ocrcore/engine_services.h"
#include "ocrcore/glimmet_process.h"
#include "ocrcore/hd_bitmap.h"
#include "ocrcore/kernel_entry.h"
#include "page_render.h"
#include "testsupport/ocr_box_reader.h"

namespace {

constexpr ocr::OcrModeMask kEnglish = 0x1005;

// A crop holding the middle line of three rendered lines whole and the lower and upper halves of the lines
// above and below it, as 32-bit pixels (red, green, blue, alpha; bottom row first).
struct Crop {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    int left = 0, top = 0, right = 0, bottom = 0;  // the target line's truth box, rows from the top
};

const Crop& RenderedCrop() {
    static const Crop crop = [] {
        ocrrender::RenderOptions options;
        options.text = "Pack my box with\nfive dozen liquor jugs\nand quickly fix it";
        options.family = "DejaVu Sans";
        options.sizePoints = 12;
        ocrrender::RenderedPage page;
        std::string error;
        Crop c;
        if (!ocrrender::RenderPage(options, &page, &error)) {
            ADD_FAILURE() << error;
            return c;
        }
        std::vector<ocrrender::BoxRow> lines;
        for (const auto& row : page.boxes)
            if (row.level == 4) lines.push_back(row);
        if (lines.size() != 3) {
            ADD_FAILURE() << "lines " << lines.size();
            return c;
        }
        const int y0 = lines[0].top + lines[0].height / 2;
        const int y1 = lines[2].top + lines[2].height / 2;
        const int x0 = std::max(0, std::min({lines[0].left, lines[1].left, lines[2].left}) - 10);
        const int x1 =
            std::min(page.width, std::max({lines[0].left + lines[0].width, lines[1].left + lines[1].width,
                                           lines[2].left + lines[2].width}) +
                                     10);
        c.width = x1 - x0;
        c.height = y1 - y0;
        c.left = lines[1].left - x0;
        c.top = lines[1].top - y0;
        c.right = lines[1].left + lines[1].width - 1 - x0;
        c.bottom = lines[1].top + lines[1].height - 1 - y0;
        c.rgba.resize(static_cast<std::size_t>(4 * c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t v = page.gray[static_cast<std::size_t>((y0 + y) * page.width + x0 + x)];
                std::uint8_t* p =
                    c.rgba.data() + 4 * (static_cast<std::size_t>(c.height - 1 - y) * c.width + x);
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        return c;
    }();
    return crop;
}

class Pipeline : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::InstallOcrBoxReader(); }
    void TearDown() override { ocr::OcrResetServices(); }
};

struct Record {
    int code, x0, y0, x1, y1;
};
std::vector<Record> Records(const std::vector<std::uint16_t>& result) {
    std::vector<Record> out;
    for (std::size_t i = 0; i + 5 <= result.size() && result[i] != 0; i += 5)
        out.push_back({result[i], result[i + 1], result[i + 2], result[i + 3], result[i + 4]});
    return out;
}

TEST_F(Pipeline, KeepsOnlyTheTargetLineOfACrop) {
    const Crop& crop = RenderedCrop();
    ASSERT_GT(crop.width, 0);
    std::vector<std::uint16_t> result(25600, 0xAAAA);
    const std::int32_t status =
        ocr::OcrRecogSinglePhrase(crop.width, crop.height, 32, crop.rgba.data(), kEnglish,
                                  ocr::kFlowHorizontal, 0, result.data(), 25600, nullptr, nullptr, 0);
    ASSERT_EQ(status, 0);
    const auto records = Records(result);
    ASSERT_GE(records.size(), 10u);  // "five dozen liquor jugs": most letters survive as characters
    for (const Record& r : records) {
        EXPECT_EQ(r.code, 0xFFFD);
        EXPECT_GE(r.x0, crop.left - 2);
        EXPECT_LE(r.x1, crop.right + 2);
        EXPECT_GE(r.y0, crop.top - 2);
        EXPECT_LE(r.y1, crop.bottom + 2);
    }
}

// A text-line service that reads the line upright and reports reading direction 1.
std::int32_t TurnedReader(ocr::OcrImage image, ocr::OcrNodeList* list, const ocr::KernelParams* params,
                          std::uint8_t* direction, int reserved, std::uint16_t* output,
                          std::uint32_t capacity) {
    const std::int32_t r =
        testsupport::BoxReaderTextLine(image, list, params, direction, reserved, output, capacity);
    *direction = 1;
    return r;
}

TEST_F(Pipeline, AReportedDirectionTurnsTheResult) {
    const Crop& crop = RenderedCrop();
    std::vector<std::uint16_t> upright(25600, 0);
    ASSERT_EQ(ocr::OcrRecogSinglePhrase(crop.width, crop.height, 32, crop.rgba.data(), kEnglish,
                                        ocr::kFlowHorizontal, 0, upright.data(), 25600, nullptr, nullptr, 0),
              0);
    testsupport::Reading().textLine = TurnedReader;
    ocr::KernelRequest request;
    request.option = 14;
    request.inputCodePage = request.outputCodePage = 110;
    request.width = static_cast<std::uint32_t>(crop.width);
    request.height = static_cast<std::uint32_t>(crop.height);
    request.bitCount = 32;
    request.pixels = crop.rgba.data();
    ocr::KernelResult result{};
    ASSERT_EQ(ocr::KernelProcessRequest(&request, &result), 0);
    EXPECT_EQ(result.orientation, 2u);
    EXPECT_EQ(result.width, static_cast<std::uint32_t>(crop.height));
    EXPECT_EQ(result.height, static_cast<std::uint32_t>(crop.width));
    const int w = static_cast<int>(result.width);
    std::vector<std::uint16_t> turned(result.records, result.records + 16384);
    const auto a = Records(upright), b = Records(turned);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].x0, w - 1 - a[i].y1);
        EXPECT_EQ(b[i].y0, a[i].x0);
        EXPECT_EQ(b[i].x1, w - 1 - a[i].y0);
        EXPECT_EQ(b[i].y1, a[i].x1);
    }
    // The image of the result is the caller's picture turned by a quarter: its top-left pixel is now
    // top-right.
    const auto* header = static_cast<const foundation::tagBITMAPINFOHEADER*>(result.image);
    EXPECT_EQ(header->biBitCount, 32);
    ocr::KernelResultFree(&result);
    EXPECT_EQ(result.image, nullptr);
}

TEST_F(Pipeline, StatusesOfTheEntry) {
    const Crop& crop = RenderedCrop();
    std::vector<std::uint16_t> result(100, 0xAAAA);
    // No pixels.
    EXPECT_EQ(ocr::OcrRecogSinglePhrase(10, 10, 32, nullptr, kEnglish, ocr::kFlowHorizontal, 0, result.data(),
                                        100, nullptr, nullptr, 0),
              -100);
    // Option word 0.
    ocr::KernelRequest request;
    request.width = request.height = 8;
    request.bitCount = 32;
    request.pixels = crop.rgba.data();
    ocr::KernelResult kernel{};
    EXPECT_EQ(ocr::KernelProcessRequest(&request, &kernel), -102);
    // Specks only: nothing is left after noise removal.
    const int w = 80, h = 30;
    std::vector<std::uint8_t> specks(static_cast<std::size_t>(4 * w * h), 255);
    for (int i = 0; i < 6; ++i) {
        std::uint8_t* p = specks.data() + 4 * (static_cast<std::size_t>(10 + 2 * i) * w + 10 * i + 5);
        p[0] = p[1] = p[2] = 0;
    }
    EXPECT_EQ(ocr::OcrRecogSinglePhrase(w, h, 32, specks.data(), kEnglish, ocr::kFlowHorizontal, 0,
                                        result.data(), 100, nullptr, nullptr, 0),
              ocr::kKernelNothingLeft);
    EXPECT_EQ(result[0], 0xAAAA);  // nothing written on a kernel status
    // A result of 6 units receives only the ending 0.
    ASSERT_EQ(ocr::OcrRecogSinglePhrase(crop.width, crop.height, 32, crop.rgba.data(), kEnglish,
                                        ocr::kFlowHorizontal, 0, result.data(), 6, nullptr, nullptr, 0),
              0);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[1], 0xAAAA);
}

TEST_F(Pipeline, ProcessedImageRowsAreCopiedOnlyWhenTheyFit) {
    const Crop& crop = RenderedCrop();
    std::vector<std::uint16_t> result(25600, 0);
    const std::size_t rows = static_cast<std::size_t>(4 * crop.width * crop.height);
    std::vector<std::uint8_t> pixels(rows, 0);
    std::uint16_t size[2] = {0, 0};
    ASSERT_EQ(ocr::OcrRecogSinglePhrase(crop.width, crop.height, 32, crop.rgba.data(), kEnglish,
                                        ocr::kFlowHorizontal, 0, result.data(), 25600, size, pixels.data(),
                                        rows - 1),
              0);
    EXPECT_EQ(size[0], 0);
    ASSERT_EQ(
        ocr::OcrRecogSinglePhrase(crop.width, crop.height, 32, crop.rgba.data(), kEnglish,
                                  ocr::kFlowHorizontal, 0, result.data(), 25600, size, pixels.data(), rows),
        0);
    EXPECT_EQ(size[0], crop.width);
    EXPECT_EQ(size[1], crop.height);
    EXPECT_EQ(pixels, crop.rgba);
}

TEST(ToggleChangingColumns, AFullHeightRuleAndItsNeighboursAreToggledInside) {
    ocr::CHDBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(9, 5, 1));
    std::memset(bitmap.bits(), 0xFF, bitmap.ImageSize());
    for (int y = 0; y < 5; ++y)
        bitmap.SetPixel(4, y, 0);
    ocr::CGlimmetProcess::ToggleChangingColumns(bitmap.AsImage());
    for (int y = 0; y < 5; ++y) {
        const bool inside = y >= 1 && y <= 3;
        EXPECT_EQ(bitmap.Pixel(4, y), inside ? 1 : 0) << y;
        EXPECT_EQ(bitmap.Pixel(3, y), inside ? 0 : 1) << y;
        EXPECT_EQ(bitmap.Pixel(5, y), inside ? 0 : 1) << y;
        EXPECT_EQ(bitmap.Pixel(1, y), 1);
    }
}

TEST(NormalizePalette, WhiteFirstPaletteKeepsEveryPixelsColour) {
    ocr::CHDBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(16, 2, 1));
    bitmap.palette()[0] = foundation::tagRGBQUAD{255, 255, 255, 0};
    bitmap.palette()[1] = foundation::tagRGBQUAD{0, 0, 0, 0};
    std::memset(bitmap.bits(), 0, bitmap.ImageSize());  // all palette entry 0: white
    bitmap.SetPixel(3, 1, 1);                           // entry 1: black
    ocr::CGlimmetProcess::NormalizePalette(bitmap.AsImage());
    EXPECT_EQ(bitmap.palette()[0].rgbRed, 0);
    EXPECT_EQ(bitmap.Pixel(3, 1), 0);
    EXPECT_EQ(bitmap.Pixel(4, 1), 1);
}

}  // namespace

namespace {

// Every language path of the grouping over print and over random blobs: the pipeline ends with a result or
// one of its status words, and (under the sanitizers) touches no memory it does not own.
TEST(PipelinePaths, EveryLanguagePathRunsOnPrintAndOnNoise) {
    testsupport::InstallOcrBoxReader();
    const Crop& crop = RenderedCrop();
    std::mt19937 random(11);
    const int w = 300, h = 90;
    std::vector<std::uint8_t> blobs(static_cast<std::size_t>(4 * w * h), 255);
    for (int n = 0; n < 120; ++n) {
        const int bx = static_cast<int>(random() % w), by = static_cast<int>(random() % h);
        const int bw = 1 + static_cast<int>(random() % 25), bh = 1 + static_cast<int>(random() % 40);
        for (int y = by; y < std::min(h, by + bh); ++y)
            for (int x = bx; x < std::min(w, bx + bw); ++x) {
                std::uint8_t* p = blobs.data() + 4 * (static_cast<std::size_t>(y) * w + x);
                p[0] = p[1] = p[2] = 0;
            }
    }
    struct Path {
        const char* name;
        std::uint32_t option, codePage;
    };
    const Path paths[] = {{"Chinese", 15, 100}, {"Japanese", 15, 107}, {"Korean", 15, 108},
                          {"English", 14, 110}, {"Arabic", 14, 133},   {"Thai", 14, 137}};
    for (const Path& path : paths)
        for (int picture = 0; picture < 2; ++picture)
            for (std::uint32_t flow : {ocr::kFlowUndecided, ocr::kFlowHorizontal}) {
                ocr::KernelRequest request;
                request.option = path.option;
                request.inputCodePage = request.outputCodePage = path.codePage;
                request.flow = flow;
                request.bitCount = 32;
                request.width = static_cast<std::uint32_t>(picture == 0 ? crop.width : w);
                request.height = static_cast<std::uint32_t>(picture == 0 ? crop.height : h);
                request.pixels = picture == 0 ? crop.rgba.data() : blobs.data();
                ocr::KernelResult result{};
                const std::int32_t status = ocr::KernelProcessRequest(&request, &result);
                EXPECT_TRUE(status == 0 || status == ocr::kKernelNothingLeft ||
                            status == ocr::kKernelGroupingFailed)
                    << path.name << " picture " << picture << " status " << status;
                if (status == 0 && picture == 0) {
                    EXPECT_NE(result.records, nullptr) << path.name;
                    EXPECT_NE(result.records[0], 0) << path.name;  // print keeps characters on every path
                }
                ocr::KernelResultFree(&result);
            }
    ocr::OcrResetServices();
}

}  // namespace
