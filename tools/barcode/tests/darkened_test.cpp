// Symbols printed in light ink and blurred, whose bars binarise thinner than they are printed: `barcode
// read` reads them with the gray levels darkened, where the picture as it is and with its lighting evened
// out give nothing; and development photographs that only the darkened picture at twice its size reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "barcode/barcode_decode.h"
#include "barcodetool/commands.h"
#include "barcodetool/photo_set.h"
#include "barcodetool/picture.h"
#include "barcodetool/reader_input.h"
#include "degrade.h"
#include "prepare.h"
#include "run_program.h"
#include "testsupport/temp_dir.h"
#include "tool_reading.h"

namespace {

using namespace barcodetool;

// zint's symbol, its ink lightened to the gray level `ink` and blurred by `sigma` pixels.
GrayPicture LightBlurredSymbol(const testsupport::TempDir& dir, const std::string& type,
                               const std::string& data, int scale, double sigma, int ink) {
    GrayPicture gray = ZintSymbol(dir, type, data, std::to_string(scale), "light.png", {"--quietzones"});
    for (std::uint8_t& v : gray.gray)
        v = static_cast<std::uint8_t>(ink + (255 - ink) * v / 255);
    return Blurred(gray, sigma);
}

TEST(Darkened, LightBlurredSymbolsReadDarkened) {
    testsupport::TempDir dir("barcode-darkened");
    struct Case {
        const char* type;
        const char* data;
        int scale;
        double sigma;
        int ink;
        const char* text;
    };
    const Case cases[] = {
        {"CODE128", "Thin-83", 1, 1.2, 120, "Thin-83"},
        {"EANX", "590123412345", 1, 1.2, 120, "5901234123457"},
        {"CODE39", "THIN83", 2, 0.8, 120, "THIN83"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const GrayPicture picture = LightBlurredSymbol(dir, c.type, c.data, c.scale, c.sigma, c.ink);
        // The fault: neither the picture nor its lighting evened out reads; darkened, it does.
        EXPECT_EQ(EngineReads(picture), "no barcode");
        EXPECT_EQ(EngineReads(EvenLighting(picture)), "no barcode");
        EXPECT_EQ(EngineReads(Darkened(EvenLighting(picture))), c.text);
        std::string error;
        const std::string file = (dir / (std::string(c.type) + ".png")).string();
        ASSERT_TRUE(WriteGrayPng(picture, file, &error)) << error;
        std::ostringstream out, err;
        barcodetool::Run({"read", file}, out, err);
        EXPECT_EQ(out.str(), file + ": " + c.text + "\n");
        EXPECT_EQ(err.str(), "");
    }
}

TEST(Darkened, NarrowPhotographsReadDarkenedAtTwiceTheirSize) {
    const std::filesystem::path root = BARCODE_PHOTOS_DIR;
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "no photographs at " << root.string() << " (../shared/data/barcode-photos)";
    // Each read nothing before; the last attempt reads them.
    for (const char* name : {"itf-1/2", "upca-2/29", "upca-2/32", "upca-2/35", "upce-2/20"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = root / (std::string(name) + ".png");
        std::ifstream in(root / (std::string(name) + ".txt"));
        std::string truth;
        std::getline(in, truth);
        ASSERT_FALSE(truth.empty());
        const ReadResult r = ReadImageFile(file.string(), InputDepth::Engine, ocr::kBarcodeAll);
        ASSERT_TRUE(r.text);
        const std::string folder = std::string(name).substr(0, std::string(name).find('/'));
        EXPECT_TRUE(SameSymbolText(folder, truth, *r.text)) << *r.text << " for " << truth;
        std::vector<std::string> explain;
        std::string error;
        const auto picture = LoadPicture(file.string(), &error);
        ASSERT_TRUE(picture) << error;
        ReadPicture(*picture, InputDepth::Engine, ocr::kBarcodeAll, &explain);
        std::string last;
        for (const std::string& line : explain)
            if (line.rfind("the ", 0) == 0) last = line;
        EXPECT_EQ(last, "the picture at twice its size, its lighting evened out, darkened");
    }
}

TEST(Darkened, SmallTiltedPostnetReadsDarkenedAtTwiceItsSize) {
    // POSTNET symbols of one-pixel bars turned 3 degrees: no attempt before the last reads them, and the
    // last left POSTNET out, for the darkened blur of a symbol turned 7 degrees once read part of it as a
    // shorter code (which the reader now refuses itself).
    testsupport::TempDir dir("barcode-darkened-postnet");
    for (const char* data : {"08966", "33653"})
        for (const double degrees : {3.0, -3.0}) {
            SCOPED_TRACE(testing::Message() << data << " turned " << degrees);
            const GrayPicture symbol =
                ZintSymbol(dir, "POSTNET", data, "0.5", "postnet.png", {"--quietzones"});
            ASSERT_FALSE(symbol.gray.empty());
            const std::string file = (dir / "tilted.png").string();
            std::string error;
            ASSERT_TRUE(WriteGrayPng(Skewed(symbol, degrees), file, &error)) << error;
            const ReadResult r = ReadImageFile(file, InputDepth::Engine, ocr::kBarcodeAll);
            ASSERT_TRUE(r.text);
            EXPECT_EQ(*r.text, data);
            const auto picture = LoadPicture(file, &error);
            ASSERT_TRUE(picture) << error;
            std::vector<std::string> explain;
            ReadPicture(*picture, InputDepth::Engine, ocr::kBarcodeAll, &explain);
            std::string last;
            for (const std::string& line : explain)
                if (line.rfind("the ", 0) == 0) last = line;
            EXPECT_EQ(last, "the picture at twice its size, its lighting evened out, darkened");
        }
}

TEST(Darkened, PaperStaysWhiteAndMidGraysMoveTowardInk) {
    GrayPicture g;
    g.width = 4;
    g.height = 1;
    g.gray = {0, 128, 200, 255};
    const GrayPicture d = Darkened(g);
    EXPECT_EQ(d.gray, (std::vector<std::uint8_t>{0, 46, 139, 255}));
}

}  // namespace
