// The ten run decoders on run arrays: symbols as module widths or as a generator's module bits, read
// forward and mirrored, with the limits each decoder draws.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "run_decoders.h"
#include "test_runs.h"
#include "trace.h"

namespace {

using barcode_test::Framed;
using barcode_test::Reversed;
using barcode_test::RunRow;
using barcode_test::RunsOf;
using barcode_test::RunsOfBits;

struct Read {
    bool ok = false;
    std::string text;
    std::uint32_t score = 0;
};

Read Decode(ocr::BarcodeRunDecoder decoder, const std::vector<std::uint32_t>& runs,
            ocr::BarcodeMode mode = ocr::kBarcodeAll) {
    RunRow row(runs);
    char slot[41];
    std::memset(slot, '#', sizeof slot);
    Read r;
    r.ok = decoder(slot, &r.score, row.runs, row.count, mode);
    EXPECT_EQ(slot[40], '#') << "written past the 40-byte slot";
    if (r.ok) r.text = slot;
    return r;
}

struct Case {
    const char* name;
    ocr::BarcodeRunDecoder decoder;
    std::vector<std::uint32_t> runs;
    bool ok;
    const char* text;
    std::uint32_t score;
};

void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(mirrored ? "mirrored" : "upright");
            const Read r = Decode(c.decoder, mirrored ? Reversed(c.runs) : c.runs);
            EXPECT_EQ(r.ok, c.ok);
            if (!c.ok) continue;
            EXPECT_EQ(r.text, c.text);
            EXPECT_EQ(r.score, c.score);
        }
    }
}

// Code 128 symbols by their values: start B (211214), data, check, stop.
constexpr const char* kStartB = "211214";
constexpr const char* kStop128 = "2331112";

TEST(Code128, ValuesThroughTheCodeSets) {
    ExpectCases({
        // CODE C, 1, 23, then CODE B: two digits a value, with leading zero
        {"start B, CODE C, 1, 23", ocr::BarcodeDecodeCode128,
         RunsOf({kStartB, "113141", "222122", "312131", "114131", "331121", kStop128}, 3), true, "0123", 43},
        // the shifted value 65 is a control character of set A, which comes out as a space
        {"start B, A, SHIFT, 65, B", ocr::BarcodeDecodeCode128,
         RunsOf({kStartB, "111323", "411311", "121124", "131123", "113321", kStop128}, 2), true, "A B", 43},
        {"wrong check", ocr::BarcodeDecodeCode128,
         RunsOf({kStartB, "113141", "222122", "312131", "114131", "312113", kStop128}, 3), false, "", 0},
        {"four data characters", ocr::BarcodeDecodeCode128, RunsOfBits("D2 12 C2 43 42 C8 4D BB B1 D6", 2),
         true, "abcd", 43},
        {"three data characters: 37 runs", ocr::BarcodeDecodeCode128,
         RunsOfBits("D2 12 C2 43 42 CD ED 8E B", 2), false, "", 0},
        {"39 characters fit the slot", ocr::BarcodeDecodeCode128,
         RunsOfBits(
             "D2 14 62 2C 44 6B 11 1A 23 16 88 C5 18 8A DC 58 E8 DD 76 2E 34 76 EE DA 3B 17 6E 8D C5 BB BA "
             "C7 46 E2 DD A3 B1 4D C9 61 21 A1 64 26 B2 16 12 68 4C 28 69 0C B0 96 50 CE 98 EB"),
         true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcdefghijkl", 253},
        {"40 characters are refused, not cut", ocr::BarcodeDecodeCode128,
         RunsOfBits(
             "D2 14 62 2C 44 6B 11 1A 23 16 88 C5 18 8A DC 58 E8 DD 76 2E 34 76 EE DA 3B 17 6E 8D C5 BB BA "
             "C7 46 E2 DD A3 B1 4D C9 61 21 A1 64 26 B2 16 12 68 4C 28 69 0C B0 96 50 F7 56 73 1D 6"),
         false, "", 0},
    });
}

TEST(Code128, MirroredGuardsMayStrayFurtherThanUprightOnes) {
    // Start spaces of 2.5 and 1.5 modules instead of 1 and 2: the start's distance is over 2.0 but
    // within 3.0.
    std::vector<std::uint32_t> runs =
        RunsOf({kStartB, "113141", "222122", "312131", "114131", "331121", kStop128}, 4);
    runs[1] = 10;
    runs[3] = 6;
    EXPECT_FALSE(Decode(ocr::BarcodeDecodeCode128, runs).ok);
    const Read mirrored = Decode(ocr::BarcodeDecodeCode128, Reversed(runs));
    EXPECT_TRUE(mirrored.ok);
    EXPECT_EQ(mirrored.text, "0123");
}

TEST(EanUpc, MainSymbolsAndAddOns) {
    const auto ean13 = RunsOfBits("A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A", 2);
    const auto ean13Plus5 = RunsOfBits("A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 D9 A4 D4 2A 35 88", 2);
    const auto ean13Plus2 = RunsOfBits("A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 CC A4 C", 2);
    // The add-on cut off by the image edge: its guard and first digit are left.
    const std::vector<std::uint32_t> cut(ean13Plus5.begin(), ean13Plus5.begin() + 67);
    // A 2-digit add-on in a row with at least 91 runs from the symbol's start: the runs fail the 5-digit
    // test and pass the 2-digit one, so the symbol is read with its add-on.
    const auto plus2InLongRow = Framed(ean13Plus2, 0, 19, 12);
    ExpectCases({
        {"UPC-A: twelve digits", ocr::BarcodeDecodeEan13,
         RunsOfBits("A3 4C 93 7A 8D 8A A8 44 91 D3 94 EA", 2), true, "012345678905", 59},
        {"EAN-13", ocr::BarcodeDecodeEan13, ean13, true, "5901234123457", 59},
        {"EAN-13 +5", ocr::BarcodeDecodeEan13, ean13Plus5, true, "590123412345712345", 91},
        {"EAN-13 +2", ocr::BarcodeDecodeEan13, ean13Plus2, true, "590123412345712", 73},
        {"EAN-8", ocr::BarcodeDecodeEan8, RunsOfBits("A2 D7 BD 6E A9 DC A2 5C A", 2), true, "96385074", 43},
        {"UPC-E number system 0", ocr::BarcodeDecodeUpcE, RunsOfBits("AC C9 BD 3A E5 7A A", 2), true,
         "01234565", 33},
        {"UPC-E number system 1", ocr::BarcodeDecodeUpcE, RunsOfBits("A6 49 A1 3A C4 2A A", 2), true,
         "11234562", 33},
    });
    const Read cutRead = Decode(ocr::BarcodeDecodeEan13, cut);
    EXPECT_EQ(cutRead.text, "5901234123457");
    EXPECT_EQ(cutRead.score, 59u);
    const Read longRow = Decode(ocr::BarcodeDecodeEan13, plus2InLongRow);
    EXPECT_EQ(longRow.text, "590123412345712");
    EXPECT_EQ(longRow.score, 73u);
}

TEST(EanUpc, AddOnWhoseParityDoesNotMatchItsValueFailsTheWholeRead) {
    // The add-on "12" (value mod 4 = 0 wants rows L, L) with its second digit in row G.
    auto runs = RunsOfBits("A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A 02 CC A4 C", 2);
    // second add-on digit (runs 69-72): L pattern 2122 of "2" replaced by the G pattern 2212
    runs[69] = 4, runs[70] = 4, runs[71] = 2, runs[72] = 4;
    EXPECT_FALSE(Decode(ocr::BarcodeDecodeEan13, runs).ok);
}

TEST(EanUpc, UpcEWithMoreThanTwelveForeignRunsIsRefused) {
    const auto upce = RunsOfBits("AC C9 BD 3A E5 7A A", 3);
    // The foreign runs stand beyond the symbol's quiet zones: the spaces next to it are 10 modules wide.
    auto quiet = [&](std::vector<std::uint32_t> runs, int before) {
        if (before > 0) runs[static_cast<size_t>(before) - 1] = 30;
        runs[static_cast<size_t>(before) + upce.size()] = 30;
        return runs;
    };
    EXPECT_TRUE(Decode(ocr::BarcodeDecodeUpcE, quiet(Framed(upce, 0, 12), 0)).ok);
    EXPECT_FALSE(Decode(ocr::BarcodeDecodeUpcE, quiet(Framed(upce, 0, 13), 0)).ok);
    EXPECT_FALSE(Decode(ocr::BarcodeDecodeUpcE, quiet(Framed(upce, 6, 7), 6)).ok);
}

TEST(TwoWidthSymbologies, Reads) {
    ExpectCases({
        // full-ASCII lower case is a shift character and a letter: the shift comes out as a space
        {"Code 93 shift characters", ocr::BarcodeDecodeCode93, RunsOfBits("AF 4C B5 13 2D 24 EB 5D 5E 8", 2),
         true, " A B", 49},
        {"Code 93", ocr::BarcodeDecodeCode93, RunsOfBits("AF 69 B2 5A CD 34 4A 99 5E 8", 2), true, "TEST",
         49},
        {"Code 39, four characters", ocr::BarcodeDecodeCode39, RunsOfBits("96 D6 A5 AD 2D B4 AA CB 4B 68", 2),
         true, "ABCD", 59},
        {"Code 39, three characters", ocr::BarcodeDecodeCode39, RunsOfBits("96 D6 A5 AD 2D B4 A9 6D", 2),
         false, "", 0},
        {"Codabar keeps its start and stop letters", ocr::BarcodeDecodeCodabar,
         RunsOfBits("B2 55 95 2D 95 5A 52 58", 2), true, "A1234B", 47},
        {"Industrial 2 of 5", ocr::BarcodeDecodeIndustrial25, RunsOfBits("EE BA AE BA BB BA AA EB BA E", 2),
         true, "1234", 62},
        {"Industrial 2 of 5, three digits", ocr::BarcodeDecodeIndustrial25,
         RunsOfBits("EE BA AE BA BB BA AE B8", 2), false, "", 0},
        // a row entering a turned symbol through its edge: its start found among the data, a bar of the
        // symbol three modules before it in the quiet zone; once read as "5819653"
        {"Industrial 2 of 5 with a bar in its quiet zone",
         ocr::BarcodeDecodeIndustrial25,
         {1, 4, 5,  4, 13, 4, 13, 4, 4,  4, 13, 4, 5, 4, 13, 4, 4,  4, 5, 4, 13, 4,
          4, 4, 5,  4, 13, 4, 4,  5, 12, 5, 4,  4, 4, 5, 4,  4, 13, 4, 4, 5, 12, 5,
          4, 4, 13, 4, 4,  5, 4,  4, 13, 4, 13, 4, 5, 4, 4,  4, 13, 4, 5, 4, 13, 4,
          4, 4, 5,  4, 13, 4, 13, 4, 4,  4, 5,  4, 4, 5, 12, 5, 4,  4, 13},
         false,
         "",
         0},
        {"Interleaved 2 of 5", ocr::BarcodeDecodeInterleaved25, RunsOfBits("AE 8A E3 BA 28 E8", 2), true,
         "1234", 27},
        // a row entering a turned symbol through its edge: the stretch "5 4 13 4" of the data, a wide bar
        // among them, passes the start's shape and distance; once read as "243112692581"
        {"Interleaved 2 of 5 whose start holds a wide bar",
         ocr::BarcodeDecodeInterleaved25,
         {5,  4,  13, 4,  4,  4, 13, 4, 5,  13, 4,  4, 13, 13, 12, 13, 13, 4,  4,  5, 4, 4, 4,
          13, 13, 4,  4,  13, 5, 4,  4, 4,  13, 13, 4, 4,  13, 13, 13, 4,  4,  13, 4, 4, 5, 12,
          13, 4,  5,  13, 4,  4, 13, 4, 13, 13, 4,  4, 4,  5,  12, 5,  4,  13, 12, 5, 4},
         false,
         "",
         0},
        {"Interleaved 2 of 5 at 3:1", ocr::BarcodeDecodeInterleaved25,
         RunsOf({"1111", "3113111133", "3131131113", "311"}, 4), true, "1234", 27},
        // Matrix spaces are read against 1.5 and 3 narrow widths: 3:1 symbols read, 2:1 ones do not
        {"Matrix 2 of 5 at 3:1", ocr::BarcodeDecodeMatrix25,
         RunsOf({"31111", "1", "31113", "1", "13113", "1", "33111", "1", "11313", "1", "31111"}, 2), true,
         "1234", 35},
        {"Matrix 2 of 5 at 2:1", ocr::BarcodeDecodeMatrix25,
         RunsOf({"21111", "1", "21112", "1", "12112", "1", "22111", "1", "11212", "1", "21111"}, 2), false,
         "", 0},
        // a start bar of four modules lies too far from the start pattern
        {"Matrix 2 of 5 with a 4-module start bar", ocr::BarcodeDecodeMatrix25,
         RunsOfBits("F5 75 D1 77 15 77 7A 8", 2), false, "", 0},
    });
}

TEST(TwoWidthSymbologies, Code39MarginIsFourForeignRuns) {
    const auto code39 = RunsOfBits("96 D6 A5 AD 2D B4 AA CB 4B 68", 3);
    EXPECT_TRUE(Decode(ocr::BarcodeDecodeCode39, Framed(code39, 4, 4)).ok);
    EXPECT_FALSE(Decode(ocr::BarcodeDecodeCode39, Framed(code39, 6, 0)).ok);
    EXPECT_FALSE(Decode(ocr::BarcodeDecodeCode39, Framed(code39, 0, 6)).ok);
}

TEST(TwoWidthSymbologies, IndustrialCallsABarHalfwayBetweenTheMeansWide) {
    // "1234" at 2:1, narrow 4 px and wide 8 px; the first digit's two wide bars are made 6 and 10 px, so the
    // wide mean stays 8 and the 6 px bar lies exactly halfway.
    std::vector<std::uint32_t> runs = RunsOfBits("EE BA AE BA BB BA AA EB BA E", 1);
    for (auto& r : runs)
        r = (r == 3 ? 2 : 1) * 4;
    runs[6] = 6;
    runs[14] = 10;
    const Read r = Decode(ocr::BarcodeDecodeIndustrial25, runs);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "1234");
}

TEST(TwoWidthSymbologies, AQuietZoneHoldsSpecksButNoBar) {
    // "1234" in Industrial 2 of 5 at 4 px a module, one dark run 12 px (three modules) before it in its quiet
    // zone: a pixel of noise passes, a bar of a module does not
    const auto industrial = RunsOfBits("EE BA AE BA BB BA AA EB BA E", 4);
    for (const std::uint32_t dark : {1u, 4u}) {
        SCOPED_TRACE(dark);
        std::vector<std::uint32_t> runs = {dark, 12};
        runs.insert(runs.end(), industrial.begin(), industrial.end());
        const Read r = Decode(ocr::BarcodeDecodeIndustrial25, runs);
        EXPECT_EQ(r.ok, dark == 1);
        EXPECT_EQ(r.text, dark == 1 ? "1234" : "");
    }
}

TEST(RunDecoders, ModeBitsAndShortRowsWriteNothing) {
    const auto code39 = RunsOfBits("96 D6 A5 AD 2D B4 AA CB 4B 68", 2);
    RunRow row(code39);
    char slot[40];
    std::memset(slot, '#', sizeof slot);
    std::uint32_t score = 7;
    EXPECT_FALSE(
        ocr::BarcodeDecodeCode39(slot, &score, row.runs, row.count, ocr::kBarcodeAll & ~ocr::kBarcodeCode39));
    EXPECT_FALSE(ocr::BarcodeDecodeCode39(slot, &score, row.runs, 58, ocr::kBarcodeAll));
    EXPECT_EQ(score, 7u);
    EXPECT_EQ(slot[0], '#');
    for (int d = 0; d < ocr::kBarcodeRunDecoderCount; ++d)
        EXPECT_FALSE(ocr::kBarcodeRunDecoders[d](slot, &score, row.runs, row.count, 0)) << "decoder " << d;
}

void IgnoreTraceLine(void*, const char*) {}

TEST(EanUpc, StartGuardIsChosenAsWhenATraceNotesItsDistance) {
    // Without a trace the start guard is chosen from whole-number sums, with a trace from GuardDistance's
    // own. Symbols at three pixels a module, a third of their widths moved by a pixel: some then read, some
    // fail, and some guards lie exactly at the start limit, where the two must still agree.
    const std::vector<std::pair<ocr::BarcodeRunDecoder, std::vector<std::uint32_t>>> symbols = {
        {ocr::BarcodeDecodeEan13, RunsOfBits("A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A", 3)},
        {ocr::BarcodeDecodeEan8, RunsOfBits("A2 D7 BD 6E A9 DC A2 5C A", 3)},
        {ocr::BarcodeDecodeUpcE, RunsOfBits("AC C9 BD 3A E5 7A A", 3)},
    };
    std::uint32_t seed = 1;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 6;
    };
    int reads = 0, refusals = 0;
    for (const auto& [decoder, symbol] : symbols)
        for (int trial = 0; trial < 1500; ++trial) {
            std::vector<std::uint32_t> runs = symbol;
            for (std::uint32_t& r : runs) {
                const std::uint32_t v = next();
                r = r + (v == 0) - (v == 1);
            }
            SCOPED_TRACE(trial);
            const Read plain = Decode(decoder, runs);
            Read traced;
            {
                ocr::barcode::Trace trace(IgnoreTraceLine, nullptr);
                traced = Decode(decoder, runs);
            }
            EXPECT_EQ(plain.ok, traced.ok);
            EXPECT_EQ(plain.text, traced.text);
            EXPECT_EQ(plain.score, traced.score);
            (plain.ok ? reads : refusals) += 1;
        }
    EXPECT_GT(reads, 1000);
    EXPECT_GT(refusals, 500);
}

}  // namespace
