// Faint symbols beside dark print: the kernel's binariser takes one threshold for the whole picture, and the
// print pulls it below the faint bars, so every attempt up to the darkened ones leaves the bars light.
// `barcode read` reads them last with each pixel's level placed between the darkest and the brightest
// levels near it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "barcodetool/picture.h"
#include "degrade.h"
#include "prepare.h"
#include "testsupport/temp_dir.h"
#include "tool_reading.h"

namespace {

using namespace barcodetool;

// zint's symbol at twice the size, its ink lightened to the gray level `ink` and blurred by `sigma` pixels;
// with `print`, a band of black print under it.
GrayPicture FaintSymbol(const testsupport::TempDir& dir, const std::string& type, const std::string& data,
                        bool print) {
    constexpr int kInk = 215;
    constexpr double kSigma = 1.5;
    constexpr int kPrintHeight = 40, kPrintInset = 5;
    GrayPicture gray = ZintSymbol(dir, type, data, "2", "faint.png", {"--quietzones"});
    for (std::uint8_t& v : gray.gray)
        v = static_cast<std::uint8_t>(kInk + (255 - kInk) * v / 255);
    gray = Blurred(gray, kSigma);
    if (!print) return gray;
    GrayPicture out;
    out.width = gray.width;
    out.height = gray.height + kPrintHeight;
    out.gray.assign(static_cast<size_t>(out.width) * out.height, 255);
    std::copy(gray.gray.begin(), gray.gray.end(), out.gray.begin());
    for (int y = gray.height + kPrintInset + 1; y < out.height - kPrintInset - 1; ++y)
        for (int x = kPrintInset; x < out.width - kPrintInset; ++x)
            out.gray[static_cast<size_t>(y) * out.width + x] = 0;
    return out;
}

TEST(StretchedLocally, FaintSymbolsBesidePrintReadStretched) {
    testsupport::TempDir dir("barcode-stretched");
    struct Case {
        const char* type;
        const char* data;
        const char* text;
        bool onlyStretched;  // else an area of the picture, cut off from the print, reads it first
    };
    const Case cases[] = {
        {"UPCE", "0496580", "04965802", true},
        {"UPCE", "0123456", "01234565", true},
        {"EANX", "590123412345", "5901234123457", false},
        {"CODE128", "Faint-42", "Faint-42", false},
        {"CODE39", "FAINT42", "FAINT42", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Alone, the faint symbol reads as it is: the print beside it is the fault.
        EXPECT_EQ(EngineReads(FaintSymbol(dir, c.type, c.data, false)), c.text);
        const GrayPicture picture = FaintSymbol(dir, c.type, c.data, true);
        ASSERT_FALSE(picture.gray.empty());
        EXPECT_EQ(EngineReads(picture), "no barcode");
        EXPECT_EQ(EngineReads(EvenLighting(picture)), "no barcode");
        EXPECT_EQ(EngineReads(Darkened(EvenLighting(picture))), "no barcode");
        EXPECT_EQ(EngineReads(StretchedLocally(picture)), c.text);
        const std::string file = (dir / (std::string(c.type) + ".png")).string();
        std::string error;
        ASSERT_TRUE(WriteGrayPng(picture, file, &error)) << error;
        EXPECT_EQ(ToolReads(file), c.text);
        const auto loaded = LoadPicture(file, &error);
        ASSERT_TRUE(loaded) << error;
        std::vector<std::string> explain;
        ReadPicture(*loaded, InputDepth::Engine, ocr::kBarcodeAll, &explain);
        std::string last;
        for (const std::string& line : explain)
            if (line.rfind("the ", 0) == 0) last = line;
        if (c.onlyStretched) {
            EXPECT_EQ(last, "the picture with its levels stretched locally");
        }
    }
}

TEST(StretchedLocally, LevelsSpanInkToPaperWhereInkLiesNear) {
    // Left half: faint bars of 180 on paper of 230, stretched to ink and paper. Right half, far from them
    // (beyond the blocks around): paper with grain of a few levels, which stays near white.
    GrayPicture g;
    g.width = 128;
    g.height = 16;
    g.gray.assign(static_cast<size_t>(g.width) * g.height, 230);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < 32; ++x) {
            if (x % 4 < 2) g.gray[static_cast<size_t>(y) * g.width + x] = 180;
        }
    for (int y = 0; y < g.height; ++y)
        for (int x = 96; x < g.width; x += 3)
            g.gray[static_cast<size_t>(y) * g.width + x] = 226;
    const GrayPicture s = StretchedLocally(g);
    EXPECT_EQ(s.gray[0], 0);
    EXPECT_EQ(s.gray[2], 255);
    // Grain 4 levels below the paper, the least range being 16, comes out a quarter of the way toward ink.
    EXPECT_EQ(s.gray[100], 255);
    EXPECT_EQ(s.gray[99], 191);
}

TEST(StretchedLocally, EachPixelOfARowIsItsFractionOfTheLevelsBetween) {
    // Rows of every width from 0 to 70 (the vector steps and what is left after them): each pixel as one at a
    // time in single precision, including levels below the low one (0), above the high one (255) and levels
    // closer than 1 (divided by 1).
    std::mt19937 random(83);
    std::uniform_real_distribution<float> level(0.0f, 255.0f);
    for (int width = 0; width <= 70; ++width) {
        std::vector<float> highTop(static_cast<size_t>(width)), highBottom(highTop.size()),
            lowTop(highTop.size()), lowBottom(highTop.size());
        std::vector<std::uint8_t> in(highTop.size()), out(highTop.size());
        for (int x = 0; x < width; ++x) {
            lowTop[static_cast<size_t>(x)] = level(random);
            lowBottom[static_cast<size_t>(x)] = level(random);
            const bool close = x % 5 == 0;
            highTop[static_cast<size_t>(x)] = lowTop[static_cast<size_t>(x)] + (close ? 0.5f : level(random));
            highBottom[static_cast<size_t>(x)] =
                lowBottom[static_cast<size_t>(x)] + (close ? 0.25f : level(random));
            in[static_cast<size_t>(x)] = static_cast<std::uint8_t>(random() % 256);
        }
        const float wy = level(random) / 255.0f;
        StretchRow(highTop.data(), highBottom.data(), lowTop.data(), lowBottom.data(), wy, in.data(),
                   out.data(), width);
        for (size_t x = 0; x < in.size(); ++x) {
            const float h = highTop[x] + (highBottom[x] - highTop[x]) * wy;
            const float l = lowTop[x] + (lowBottom[x] - lowTop[x]) * wy;
            const float v = 255.0f * (in[x] - l) / std::max(1.0f, h - l) + 0.5f;
            ASSERT_EQ(out[x], static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f))) << width << " at " << x;
        }
    }
}

}  // namespace
