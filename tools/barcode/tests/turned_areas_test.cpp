// A symbol standing on end with a mark beside it along its rows: turned, the reader's rows run through the
// mark first, and more runs than a decoder's margin lie before the symbol. Upright, the tool reads such a
// symbol from its area of bars on its own; `barcode read` now reads the areas of the turned picture too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcodetool/picture.h"
#include "degrade.h"
#include "prepare.h"
#include "testsupport/temp_dir.h"
#include "tool_reading.h"

namespace {

using namespace barcodetool;

// zint's Interleaved 2 of 5 symbol, 8 pixels high, with three thin bars of a mark `gap` pixels before its
// quiet zone.
GrayPicture MarkedSymbol(const testsupport::TempDir& dir, int gap) {
    const GrayPicture symbol =
        ZintSymbol(dir, "C25INTER", "0000091897", "1", "itf.png", {"--quietzones", "--height", "8"});
    constexpr int kMark = 12;
    GrayPicture out;
    out.width = symbol.width + kMark + gap;
    out.height = symbol.height;
    out.gray.assign(static_cast<size_t>(out.width) * out.height, 255);
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* row = out.gray.data() + static_cast<size_t>(y) * out.width;
        std::copy_n(symbol.gray.data() + static_cast<size_t>(y) * symbol.width, symbol.width,
                    row + kMark + gap);
        for (int x : {2, 3, 6, 9, 10})
            row[x] = 0;
    }
    return out;
}

std::string LastAttempt(const std::string& file) {
    std::string error;
    const auto picture = LoadPicture(file, &error);
    EXPECT_TRUE(picture) << error;
    if (!picture) return {};
    std::vector<std::string> explain;
    ReadPicture(*picture, InputDepth::Engine, ocr::kBarcodeAll, &explain);
    std::string last;
    for (const std::string& line : explain)
        if (line.rfind("the ", 0) == 0) last = line;
    return last;
}

TEST(TurnedAreas, ASymbolOnEndWithAMarkBesideItReadsFromItsArea) {
    testsupport::TempDir dir("barcode-turned-areas");
    const GrayPicture marked = MarkedSymbol(dir, 40);
    ASSERT_FALSE(marked.gray.empty());
    // The fault: the rows reach the symbol's start only after the mark's runs.
    EXPECT_EQ(EngineReads(marked), "no barcode");
    std::string error;
    const std::string upright = (dir / "upright.png").string();
    ASSERT_TRUE(WriteGrayPng(marked, upright, &error)) << error;
    EXPECT_EQ(ToolReads(upright), "0000091897");
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "turned three quarters" : "turned a quarter");
        const GrayPicture onEnd = back ? Turned90(Turned90(Turned90(marked))) : Turned90(marked);
        ASSERT_GT(onEnd.height, onEnd.width);
        const std::string file = (dir / "on-end.png").string();
        ASSERT_TRUE(WriteGrayPng(onEnd, file, &error)) << error;
        EXPECT_EQ(ToolReads(file), "0000091897");
        const std::string last = LastAttempt(file);
        EXPECT_EQ(last.rfind("the area ", 0), 0u) << last;
        EXPECT_NE(last.find("of the picture turned a quarter"), std::string::npos) << last;
    }
}

}  // namespace
