// The driver on whole images: depths and sizes it refuses, rows it tries, the passes and the vote.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "test_runs.h"

namespace {

using barcode_test::Reversed;
using barcode_test::RunsOfBits;
using barcode_test::Span;
using barcode_test::TestImage;

constexpr const char* kCode128Abcd = "D2 12 C2 43 42 C8 4D BB B1 D6";
constexpr const char* kEan13 = "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A";
constexpr const char* kEan13Plus2 = "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 CC A4 C";
constexpr const char* kEan13Plus5 = "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 D9 A4 D4 2A 35 88";

struct Decoded {
    bool ok;
    std::string text;
    bool untouched;
    bool zeroed;
};

Decoded Decode(const ocr::OcrImage& image, ocr::BarcodeMode mode = ocr::kBarcodeAll) {
    char result[48];
    std::memset(result, 'x', sizeof result);
    const bool ok = ocr::BarcodeDecode(image, result, mode);
    Decoded d{ok, {}, true, true};
    for (int i = 0; i < 48; ++i) {
        d.untouched = d.untouched && result[i] == 'x';
        if (i < 40) d.zeroed = d.zeroed && result[i] == 0;
    }
    EXPECT_EQ(result[40], 'x') << "written past the 40-byte result";
    if (ok) d.text = std::string(result, strnlen(result, 40));
    return d;
}

// A symbol painted on every row between a quiet zone of 10 px each side.
std::unique_ptr<TestImage> SymbolImage(const std::vector<std::uint32_t>& runs, int bits, int height = 12) {
    auto image = std::make_unique<TestImage>(Span(runs) + 20, height, bits);
    image->paintRuns(runs, 10, 0, height);
    return image;
}

TEST(Driver, ReadsUprightAndTurnedSymbolsAtBothDepths) {
    for (int bits : {1, 8})
        for (bool turned : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (turned ? " bits, turned" : " bits"));
            const auto runs = RunsOfBits(kCode128Abcd, 2);
            auto image = SymbolImage(turned ? Reversed(runs) : runs, bits);
            const Decoded d = Decode(image->image);
            EXPECT_TRUE(d.ok);
            EXPECT_EQ(d.text, "abcd");
            EXPECT_FALSE(Decode(image->image, ocr::kBarcodeAll & ~ocr::kBarcodeCode128).ok);
        }
}

TEST(Driver, RefusesWhatItCannotReadWithoutTouchingTheResult) {
    struct Case {
        const char* name;
        std::int32_t width, height;
        int bits;
    };
    const Case cases[] = {
        {"4 bits", 64, 8, 4},           {"24 bits", 64, 8, 24}, {"no width", 0, 8, 8},
        {"negative height", 64, -8, 8}, {"no rows", 64, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage image(c.width, c.height, c.bits, 0);
        const Decoded d = Decode(image.image);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.untouched);
    }
    // Eight bars make 15 transitions a row: no row qualifies and nothing is tried.
    TestImage few(64, 4, 1);
    few.paintRuns({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 4, 0, 4);
    const Decoded d = Decode(few.image);
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(d.untouched);
}

TEST(Driver, RowsTriedButNothingReadLeaveTheResultZeroed) {
    // Even stripes: 21 bars and 20 spaces of 2 px, plenty of transitions and no symbol. (Periodic stripes
    // of mixed widths can read as a 2 of 5 code, which has no check digit.)
    TestImage noise(100, 6, 1);
    noise.paintRuns(std::vector<std::uint32_t>(41, 2), 4, 0, 6);
    const Decoded d = Decode(noise.image);
    EXPECT_FALSE(d.ok) << d.text;
    EXPECT_TRUE(d.zeroed);
}

void KeepTraceLine(void* lines, const char* line) {
    static_cast<std::vector<std::string>*>(lines)->push_back(line);
}

TEST(Driver, RowsWithTheRunsOfARowThatFailedUprightAreStillRead) {
    // Paper above and below the bars: the first row of bars has none of its bars going on above it and is
    // refused as not upright, and every row after it has the very same runs. Those rows must still be read.
    for (int bits : {1, 8}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const auto runs = RunsOfBits(kCode128Abcd, 2);
        TestImage image(Span(runs) + 20, 48, bits);
        image.paintRuns(runs, 10, 16, 32);
        std::vector<std::string> trace;
        char result[ocr::kBarcodeResultSize] = {};
        ocr::BarcodeDecodeExplained(image.image, result, ocr::kBarcodeAll, KeepTraceLine, &trace);
        bool firstRowRefused = false;
        for (const std::string& line : trace)
            firstRowRefused = firstRowRefused || (line.rfind("pass 1 row 16,", 0) == 0 &&
                                                  line.find("not upright") != std::string::npos);
        EXPECT_TRUE(firstRowRefused) << "the first row of bars should fail the upright test";
        const Decoded d = Decode(image.image);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.text, "abcd");
    }
}

TEST(Driver, AnAddOnReadOnOnePassBeatsPlainReadsOnOthers) {
    // Rows 0-9 hold the symbol with its add-on cut off, rows 10-19 the whole symbol (its add-on's bars tall
    // enough to stand above the row that reads them): pass 1 reads the plain symbol (59), pass 2 the one with
    // the add-on (91), and the score decides.
    const auto plain = RunsOfBits(kEan13, 2);
    const auto full = RunsOfBits(kEan13Plus5, 2);
    TestImage image(Span(full) + 20, 20, 1);
    image.paintRuns(plain, 10, 0, 10);
    image.paintRuns(full, 10, 10, 20);
    const Decoded d = Decode(image.image);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.text, "590123412345712345");
}

TEST(Driver, AnEanSymbolIsNotReportedWithoutTheAddOnBesideIt) {
    // EAN-13 "5901234123457" on rows 0-29; behind it on rows `from` to `to` its 2-digit add-on "12", or
    // that add-on with its second digit spoilt (the L pattern of 2 printed as the G pattern: the parity
    // no longer matches the value), or short marks of text 9 modules behind it.
    const auto plain = RunsOfBits(kEan13, 2);
    const auto plus2 = RunsOfBits(kEan13Plus2, 2);
    auto spoilt = plus2;
    spoilt[69] = 4, spoilt[70] = 4, spoilt[71] = 2, spoilt[72] = 4;
    std::vector<std::uint32_t> marks = plain;
    marks.insert(marks.end(), {18, 3, 3, 3, 3, 3, 3, 3});
    struct Case {
        const char* name;
        const std::vector<std::uint32_t>& behind;
        int from, to;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        // Passes 1 and 2 read rows 0 and 29 above and below the add-on's bars; the third pass reads it.
        {"add-on bars shorter than the symbol's", plus2, 6, 24, true, "590123412345712"},
        // Before, rows above and below the spoilt add-on reported the symbol without it.
        {"add-on unreadable", spoilt, 6, 24, false, ""},
        {"text beside the symbol", marks, 11, 19, true, "5901234123457"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage image(Span(plus2) + 20, 30, 1);
        image.paintRuns(plain, 10, 0, 30);
        image.paintRuns(c.behind, 10, c.from, c.to);
        const Decoded d = Decode(image.image);
        EXPECT_EQ(d.ok, c.ok) << d.text;
        EXPECT_EQ(d.text, c.text);
    }
    // An add-on cut off by the picture's edge after its first digit: the symbol is read without it.
    const std::vector<std::uint32_t> cut(plus2.begin(), plus2.begin() + 67);
    TestImage edge(Span(cut) + 10, 30, 1);
    edge.paintRuns(cut, 10, 0, 30);
    EXPECT_EQ(Decode(edge.image).text, "5901234123457");
}

TEST(Driver, ASymbolLeftUnreadForItsAddOnOnEveryRowIsToldToTheCaller) {
    // EAN-13 with its 2-digit add-on spoilt, both as tall as each other on every row: no row reads it, and
    // the caller learns the symbol was seen with an add-on, so that it refuses the same symbol read
    // without it from a part of the picture that cuts the add-on off. Before, only a read that some row
    // took and the add-on review then refused was told.
    auto spoilt = RunsOfBits(kEan13Plus2, 2);
    spoilt[69] = 4, spoilt[70] = 4, spoilt[71] = 2, spoilt[72] = 4;
    auto image = SymbolImage(spoilt, 1, 20);
    char result[ocr::kBarcodeResultSize] = {};
    ocr::BarcodeUnreadAddOns unread;
    EXPECT_FALSE(ocr::BarcodeDecodeNotingAddOns(image->image, result, ocr::kBarcodeAll, &unread)) << result;
    EXPECT_EQ(unread.count, 1);
    EXPECT_TRUE(unread.Has("5901234123457"));
    // The plain symbol alone is still read, and tells nothing.
    auto plain = SymbolImage(RunsOfBits(kEan13, 2), 1, 20);
    ocr::BarcodeUnreadAddOns none;
    ASSERT_TRUE(ocr::BarcodeDecodeNotingAddOns(plain->image, result, ocr::kBarcodeAll, &none));
    EXPECT_STREQ(result, "5901234123457");
    EXPECT_EQ(none.count, 0);
}

TEST(Driver, PostnetIsReadBesideTheRunDecoders) {
    // 32 bars, tall ones on rows 0-19, short ones on rows 0-7.
    constexpr const char* kTall = "80A0882820888222";
    TestImage image(180, 24, 8);
    for (int i = 0; i < 32; ++i) {
        const int nibble = std::stoi(std::string(1, kTall[(2 * i) / 4]), nullptr, 16);
        const bool tall = (nibble >> (3 - (2 * i) % 4)) & 1;
        for (int r = 0; r < (tall ? 20 : 8); ++r)
            for (int k = 0; k < 2; ++k)
                image.set(8 + 5 * i + k, r, true);
    }
    EXPECT_EQ(Decode(image.image).text, "12345");
    EXPECT_FALSE(Decode(image.image, ocr::kBarcodeAll & ~ocr::kBarcodePostnet).ok);
}

TEST(Driver, TheEnginesBarcodeEntryReadsThroughThisReader) {
    auto image = SymbolImage(RunsOfBits(kCode128Abcd, 2), 1);
    std::vector<std::uint16_t> out(8, 0xAAAA);
    ASSERT_TRUE(ocr::OcrRecogBarcode(image->image.header, ocr::kBarcodeAll, out.data()));
    EXPECT_EQ(std::vector<std::uint16_t>(out.begin(), out.begin() + 6),
              (std::vector<std::uint16_t>{'a', 'b', 'c', 'd', 0, 0xAAAA}));
}

}  // namespace
