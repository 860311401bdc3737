// An EAN/UPC symbol with an add-on, in a picture speckled so that the whole picture gives nothing: the
// strongest area of bars holds the symbol without its add-on, whose bars make an area of their own beside
// it. Read alone, that area gives the main symbol, a text shorter than the symbol's; `barcode read` gives
// the whole text or nothing.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "barcode/barcode_decode.h"
#include "barcodetool/commands.h"
#include "barcodetool/picture.h"
#include "barcodetool/reader_input.h"
#include "degrade.h"
#include "prepare.h"
#include "run_program.h"
#include "symbol_regions.h"
#include "testsupport/temp_dir.h"
#include "tool_reading.h"

namespace {

using namespace barcodetool;

// What the engine reads in the strongest area of bars read on its own, as the tool prepares an area.
std::string StrongestAreaReads(const GrayPicture& picture) {
    const std::vector<Region> regions = SymbolRegions(picture, 1);
    if (regions.empty()) return "no area";
    const Region& r = regions[0];
    const ReaderImage image =
        KernelOneBitReaderImage(MarkCutSides(EvenLighting(Crop(picture, r)), r, picture));
    char result[ocr::kBarcodeResultSize] = {};
    return ocr::BarcodeDecode(image.image, result, ocr::kBarcodeAll) ? std::string(result) : "no barcode";
}

TEST(AreaAddOn, ASymbolIsNotReadWithoutTheAddOnBesideItsArea) {
    testsupport::TempDir dir("barcode-area-add-on");
    // EAN-8 2945701(4) with the add-on 59, drawn 1 px a module, speckled as the test corpus speckles.
    const GrayPicture symbol = ZintSymbol(dir, "EANX", "2945701+59", "0.5", "ean8.png", {"--quietzones"});
    ASSERT_FALSE(symbol.gray.empty()) << "zint is needed";
    std::string error;
    int areasShort = 0;
    // Speckles chosen so that the strongest area alone reads the symbol short, and `barcode read` before
    // gave that short text for the first two.
    for (unsigned seed : {18u, 48u, 51u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const GrayPicture speckled = Noised(symbol, 0.25, 0.01, random);
        if (StrongestAreaReads(speckled) == "29457014") ++areasShort;
        const std::string file = (dir / ("speckled" + std::to_string(seed) + ".png")).string();
        ASSERT_TRUE(WriteGrayPng(speckled, file, &error)) << error;
        const std::string text = ToolReads(file);
        EXPECT_TRUE(text == "2945701459" || text == "no barcode") << text;
    }
    // The fixture shows the fault: those areas alone read the symbol without its add-on.
    EXPECT_GE(areasShort, 2);
}

}  // namespace
