// POSTNET by bar heights on small images.
#include <gtest/gtest.h>

#include <string>

#include "run_decoders.h"
#include "test_runs.h"

namespace {

using barcode_test::TestImage;

// "12345" and its check digit 5: which of the 32 bars are tall (the top row of the symbol's module bits).
constexpr const char* kTall12345 = "80 A0 88 28 20 88 82 22";

bool TallBar(const char* hex, int bar) {
    const std::string h(hex);
    std::string digits;
    for (char c : h)
        if (c != ' ') digits.push_back(c);
    const int bit = 2 * bar;
    const int nibble = std::stoi(digits.substr(static_cast<size_t>(bit / 4), 1), nullptr, 16);
    return (nibble >> (3 - bit % 4)) & 1;
}

struct Postnet {
    int bars = 32;
    int barWidth = 2;
    int pitch = 5;
    int tall = 20;
    int shortHeight = 8;
    int base = 2;
    int bits = 1;
    bool upsideDown = false;
    int spuriousTallFrom = -1;  // a further bar on the rows from here up, right of the symbol
    int shifted = -1;           // a bar drawn `shift` pixels right of its place
    int shift = 0;
};

std::unique_ptr<TestImage> Draw(const Postnet& p) {
    const int width = 8 + p.bars * p.pitch + 12;
    const int height = p.base + p.tall + 3;
    auto image = std::make_unique<TestImage>(width, height, p.bits);
    auto paint = [&](int x, int r) {
        if (p.upsideDown)
            image->set(width - 1 - x, height - 1 - r, true);
        else
            image->set(x, r, true);
    };
    for (int i = 0; i < p.bars; ++i) {
        const int h = TallBar(kTall12345, i) ? p.tall : p.shortHeight;
        for (int r = p.base; r < p.base + h; ++r)
            for (int k = 0; k < p.barWidth; ++k)
                paint(8 + i * p.pitch + (i == p.shifted ? p.shift : 0) + k, r);
    }
    if (p.spuriousTallFrom >= 0)
        for (int r = p.spuriousTallFrom; r < p.base + p.tall; ++r)
            for (int k = 0; k < p.barWidth; ++k)
                paint(8 + p.bars * p.pitch + 3 + k, r);
    return image;
}

struct Scan {
    bool ok;
    std::string text;
    std::uint32_t score;
};

Scan Read(const Postnet& p, ocr::BarcodeMode mode = ocr::kBarcodePostnet) {
    auto image = Draw(p);
    char text[40] = "untouched";
    std::uint32_t score = 0;
    const bool ok = ocr::BarcodeScan25(image->view(), text, &score, mode);
    return {ok, text, score};
}

TEST(Postnet, ReadsFiveDigitsWhenTwoPassesAgree) {
    struct Case {
        const char* name;
        Postnet p;
    };
    Postnet gray;
    gray.bits = 8;
    Postnet turned;
    turned.upsideDown = true;
    // short bars one row high: every row but one crosses the tall bars only, which are rebuilt from their
    // spacing; without that, passes 2 and 3 would find nothing to agree with
    Postnet tallOnly;
    tallOnly.shortHeight = 1;
    const Case cases[] = {
        {"1 bit", Postnet{}}, {"8 bits", gray}, {"upside down", turned}, {"tall bars only", tallOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scan s = Read(c.p);
        EXPECT_TRUE(s.ok);
        EXPECT_EQ(s.text, "12345");
        EXPECT_EQ(s.score, 30u);
    }
}

TEST(Postnet, OnePassAloneGivesNothing) {
    // A fifteenth tall bar on every row above the scan's first hit: only the lowest row still reads.
    Postnet p;
    p.shortHeight = 1;
    p.spuriousTallFrom = p.base + 1;
    const Scan s = Read(p);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.text, "untouched");
    EXPECT_EQ(s.score, 0u);
}

TEST(Postnet, TallBarsOffThePitchAreNoSymbol) {
    // The fifth bar (tall) drawn 2 px, 0.4 of the 5 px pitch, right of its place: the rebuild from the tall
    // bars' spacing still rounds to the symbol, as the tall bars of a turned 2 of 5 symbol once read
    // "222242558", but print whose bars stand off the one pitch is not a POSTNET symbol. One pixel reads.
    for (const int shift : {0, 1, 2}) {
        SCOPED_TRACE(shift);
        Postnet p;
        p.shifted = 4;
        p.shift = shift;
        const Scan s = Read(p);
        EXPECT_EQ(s.ok, shift < 2);
        EXPECT_EQ(s.text, shift < 2 ? "12345" : "untouched");
    }
}

TEST(Postnet, ModeBitAndBarCounts) {
    EXPECT_FALSE(Read(Postnet{}, ocr::kBarcodeAll & ~ocr::kBarcodePostnet).ok);
    Postnet few;
    few.bars = 13;
    EXPECT_FALSE(Read(few).ok);
    // Without the last frame bar there are 13 tall bars.
    Postnet cut;
    cut.bars = 31;
    EXPECT_FALSE(Read(cut).ok);
}

}  // namespace
