// POSTNET by bar heights on small images.
#include <gtest/gtest.h>

#include <string>

#include "run_decoders.h"
#include "test_runs.h"

namespace {

using barcode_test::TestImage;

// "12345" and its check digit 5: which of the 32 bars are tall (the top row of the symbol's module bits).
constexpr const char* kTall12345 = "80 A0 88 28 20 88 82 22";
// "00047" and its check digit 9, whose bars read backwards are "27811" with a check digit that holds too.
constexpr const char* kTall00047 = "A8 0A 02 80 20 A0 28 82";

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
    const char* tallHex = kTall12345;
    int besideHeight = 0;  // a bar this high `besidePitches` pitches right of the last frame bar
    int besidePitches = 1;
    int marksFrom = -1;  // from this row up, a row of small marks left of the symbol, as text beside it
};

std::unique_ptr<TestImage> Draw(const Postnet& p) {
    const int marks = p.marksFrom >= 0 ? 8 : 0;
    const int left = 8 + 3 * marks;
    const int width = left + p.bars * p.pitch + 12 + p.besidePitches * p.pitch;
    const int height = p.base + p.tall + 3;
    auto image = std::make_unique<TestImage>(width, height, p.bits);
    auto paint = [&](int x, int r) {
        if (p.upsideDown)
            image->set(width - 1 - x, height - 1 - r, true);
        else
            image->set(x, r, true);
    };
    for (int i = 0; i < p.bars; ++i) {
        const int h = TallBar(p.tallHex, i) ? p.tall : p.shortHeight;
        for (int r = p.base; r < p.base + h; ++r)
            for (int k = 0; k < p.barWidth; ++k)
                paint(left + i * p.pitch + (i == p.shifted ? p.shift : 0) + k, r);
    }
    for (int r = p.base; r < p.base + p.besideHeight; ++r)
        for (int k = 0; k < p.barWidth; ++k)
            paint(left + (p.bars - 1 + p.besidePitches) * p.pitch + k, r);
    for (int m = 0; m < marks; ++m)
        for (int r = p.marksFrom; r < p.base + p.tall; ++r)
            if ((p.base + p.tall - 1 - r) % 8 < 5) paint(4 + 3 * m, r);
    if (p.spuriousTallFrom >= 0)
        for (int r = p.spuriousTallFrom; r < p.base + p.tall; ++r)
            for (int k = 0; k < p.barWidth; ++k)
                paint(left + p.bars * p.pitch + 3 + k, r);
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

TEST(Postnet, TallBarsOfPartOfASymbolAreNoCode) {
    // A bar one pitch beyond the last frame bar: the 14 tall bars are part of a longer symbol (as a row
    // across a skewed 9-digit symbol finds them), and the clear zone the standard leaves beside a symbol is
    // not there. A speck one row high, or a short bar three pitches off, leaves the symbol read.
    struct Case {
        int height, pitches;
        bool reads;
    };
    for (const Case c : {Case{8, 1, false}, Case{1, 1, true}, Case{8, 3, true}}) {
        SCOPED_TRACE(testing::Message() << c.height << " rows, " << c.pitches << " pitches");
        Postnet p;
        p.besideHeight = c.height;
        p.besidePitches = c.pitches;
        const Scan s = Read(p);
        EXPECT_EQ(s.ok, c.reads);
        EXPECT_EQ(s.text, c.reads ? "12345" : "untouched");
    }
}

TEST(Postnet, ASymbolReadingBothWaysReadsFromItsBaseline) {
    // "00047" read backwards holds its check digit too. Marks of text beside the upper rows make the top
    // row's bar count that of a row across the short bars, so the order of readings would take it upside
    // down; where the short bars stand settles it, upright and turned.
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "upside down" : "upright");
        Postnet p;
        p.tallHex = kTall00047;
        p.marksFrom = p.base + 12;
        p.upsideDown = turned;
        const Scan s = Read(p);
        EXPECT_TRUE(s.ok);
        EXPECT_EQ(s.text, "00047");
        EXPECT_EQ(s.score, 30u);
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
