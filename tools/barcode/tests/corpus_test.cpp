// The reduced corpus written at test time and read against its truth.tsv: every clean and every
// 180-degree symbol reads right but zint's Matrix 2 of 5, whose 4-module start bar the reader refuses, and
// Data Logic 2 of 5, which the reader does not know and must not read as anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "barcodetool/commands.h"
#include "barcodetool/corpus.h"
#include "degrade.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(Corpus, ReducedCorpusReadsAgainstItsTruth) {
    testsupport::TempDir dir("barcode-corpus");
    std::vector<barcodetool::CorpusEntry> written;
    std::string error;
    ASSERT_TRUE(barcodetool::WriteCorpus({dir.path().string(), 1, true}, &written, &error)) << error;
    std::vector<barcodetool::CorpusEntry> truth;
    ASSERT_TRUE(barcodetool::ReadTruth(dir.path().string(), &truth, &error)) << error;
    ASSERT_EQ(truth.size(), written.size());
    // 18 kinds of symbol, 2 payloads, 15 conditions
    EXPECT_EQ(truth.size(), 18u * 2 * 15);
    std::map<std::string, int> read;
    for (const auto& e : truth) {
        EXPECT_TRUE(std::filesystem::exists(dir / e.file)) << e.file;
        if (e.condition != "clean" && e.condition != "rot180") continue;
        const auto r = barcodetool::ReadImageFile((dir / e.file).string(), barcodetool::InputDepth::Engine,
                                                  ocr::kBarcodeAll);
        EXPECT_TRUE(r.error.empty()) << e.file;
        if (e.symbology == "C25STANDARD" || e.symbology == "C25LOGIC") {
            EXPECT_FALSE(r.text) << e.file;
            continue;
        }
        EXPECT_EQ(r.text.value_or("(nothing)"), e.text) << e.file;
        ++read[e.symbology];
    }
    EXPECT_EQ(read.size(), 16u);
    EXPECT_EQ(read["MATRIX25_3TO1"], 4);
}

TEST(Corpus, EnlargedPicturesAreTheBilinearBlendOfEveryPixel) {
    // Rows blended many pixels at a time and their ends: each new pixel must be the single-precision
    // bilinear blend of its four source pixels, rounded, on widths around the multiples of sixteen.
    std::mt19937 random(83);
    for (int width : {5, 8, 9, 17, 40}) {
        barcodetool::GrayPicture p;
        p.width = width;
        p.height = 6;
        for (int i = 0; i < width * p.height; ++i)
            p.gray.push_back(
                static_cast<std::uint8_t>(random() % 4 == 0 ? 255 * (random() % 2) : random() % 256));
        for (double factor : {2.0, 3.0}) {
            const barcodetool::GrayPicture out = barcodetool::Scaled(p, factor);
            ASSERT_EQ(out.width, static_cast<int>(width * factor));
            auto source = [&](int x, double limit, int* x0, int* x1) {
                const double s = std::clamp((x + 0.5) / factor - 0.5, 0.0, limit - 1.0);
                *x0 = static_cast<int>(s);
                *x1 = std::min(*x0 + 1, static_cast<int>(limit) - 1);
                return static_cast<float>(s - *x0);
            };
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
                    const float fx = source(x, width, &x0, &x1), fy = source(y, p.height, &y0, &y1);
                    auto across = [&](int row) {
                        const std::uint8_t* in = p.gray.data() + row * width;
                        return in[x0] + (in[x1] - in[x0]) * fx;
                    };
                    const float top = across(y0), bottom = across(y1);
                    ASSERT_EQ(out.gray[static_cast<size_t>(y * out.width + x)],
                              static_cast<std::uint8_t>(top + (bottom - top) * fy + 0.5f))
                        << width << " x " << factor << " at " << x << ", " << y;
                }
        }
    }
}

TEST(Corpus, OutputFolderMustBeWritable) {
    std::vector<barcodetool::CorpusEntry> entries;
    std::string error;
    EXPECT_FALSE(barcodetool::WriteCorpus({"/proc/no-such-folder/corpus", 1, true}, &entries, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
