// Pictures a row scan finds hard, made from zint's symbols as the corpus makes them and read by
// `barcode read`: a symbol set in a page of printed text, one at 0.75 scale, the three kinds of 2 of 5 and
// symbols turned a quarter read right; a page of text alone gives nothing, symbols turned 20 degrees give
// their own text or nothing, never another, a symbol cut by an area read on its own is not read as a
// shorter one, a blurred symbol is read sharpened and a thin or speckled one enlarged; a symbol leaning 20
// degrees still gets the later attempts, a picture of lying stripes does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "barcode/barcode_decode.h"
#include "barcodetool/commands.h"
#include "barcodetool/corpus.h"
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

// zint's symbol (white quiet zones, no human-readable text) as a gray picture; Matrix 2 of 5 with 3:1
// elements is drawn here, as zint's own Matrix 2 of 5 has a start the reader refuses.
GrayPicture Symbol(const testsupport::TempDir& dir, const std::string& type, const std::string& data,
                   int scale) {
    if (type == "MATRIX25_3TO1") return Matrix25ThreeToOne(data, scale);
    return ZintSymbol(dir, type, data, std::to_string(scale), type + ".png");
}

std::string Saved(const testsupport::TempDir& dir, const GrayPicture& picture, const std::string& name) {
    std::string error;
    EXPECT_TRUE(WriteGrayPng(picture, (dir / name).string(), &error)) << error;
    return (dir / name).string();
}

struct Hard {
    const char* what;
    const char* type;
    const char* data;
    int scale;
    const char* text;  // what the reader must give
};

TEST(HardPictures, ReadRight) {
    ASSERT_FALSE(TextPage().gray.empty()) << "the page of text needs the DejaVu Sans font";
    testsupport::TempDir dir("barcode-hard");
    const Hard cases[] = {
        {"in a page of text", "EANX", "590123412345", 2, "5901234123457"},
        {"in a page of text", "CODE128", "Parcel 83", 2, "Parcel 83"},
        {"at 0.75 scale", "CODE128", "Scaled 0.75", 2, "Scaled 0.75"},
        {"at 0.75 scale", "UPCA", "03600029145", 2, "036000291452"},
        {"Industrial 2 of 5", "C25IND", "8302519", 2, "8302519"},
        {"Interleaved 2 of 5", "C25INTER", "83025194", 2, "83025194"},
        {"Matrix 2 of 5", "MATRIX25_3TO1", "8302519", 2, "8302519"},
        {"turned a quarter", "CODE128", "Quarter 83", 2, "Quarter 83"},
        {"turned a quarter", "EANX", "590123412345", 2, "5901234123457"},
    };
    int i = 0;
    for (const Hard& c : cases) {
        GrayPicture picture = Symbol(dir, c.type, c.data, c.scale);
        const std::string what = c.what;
        if (what == "in a page of text") picture = InPage(picture, TextPage(), 10);
        if (what == "at 0.75 scale") picture = Scaled(picture, 0.75);
        if (what == "turned a quarter") picture = Turned90(picture);
        const std::string file = Saved(dir, picture, "hard" + std::to_string(i++) + ".png");
        EXPECT_EQ(ToolReads(file), c.text) << c.what << ", " << c.type << " " << c.data;
    }
}

TEST(HardPictures, TextAloneReadsAsNothing) {
    ASSERT_FALSE(TextPage().gray.empty()) << "the page of text needs the DejaVu Sans font";
    testsupport::TempDir dir("barcode-hard");
    EXPECT_EQ(ToolReads(Saved(dir, TextPage(), "text.png")), "no barcode");
}

// Turned 20 degrees, a row may cross only part of a symbol, running in through its top edge and out
// through its bottom; the symbols without a check character are the ones such a part can pass for.
TEST(HardPictures, TurnedTwentyDegreesGivesNoOtherText) {
    testsupport::TempDir dir("barcode-hard");
    const Hard cases[] = {
        {"", "CODABAR", "A40156B", 2, "A40156B"},        {"", "CODABAR", "C8302519640D", 2, "C8302519640D"},
        {"", "C25IND", "83025196401", 2, "83025196401"}, {"", "C25INTER", "8302519640", 2, "8302519640"},
        {"", "CODE39", "H83 PHOTO", 2, "H83 PHOTO"},     {"", "EANX", "590123412345", 3, "5901234123457"},
    };
    int i = 0, right = 0;
    for (const Hard& c : cases) {
        const GrayPicture picture = Skewed(Symbol(dir, c.type, c.data, c.scale), 20);
        const std::string text = ToolReads(Saved(dir, picture, "turned" + std::to_string(i++) + ".png"));
        if (text != "no barcode") {
            EXPECT_EQ(text, c.text) << c.type << " " << c.data;
            ++right;
        }
    }
    // A row through the middle of the short EAN-13 crosses it whole.
    EXPECT_GE(right, 1);
}

// The left half of an EAN-13 symbol up to the first bar after its centre guard has the runs of a UPC-E
// symbol: the six left digits in their parities, and the centre guard with that bar for the end guard. For
// 857778162844(7) the parities say number system 1 with check digit 8, and the check holds, so a cut there
// reads 15777818 when the cut passes for a quiet zone. With ink beyond the cut it does not, whether the cut
// falls just after that bar or through it.
TEST(HardPictures, SymbolCutByAnAreaIsNotReadAsAShorterOne) {
    testsupport::TempDir dir("barcode-hard");
    const GrayPicture ean = Symbol(dir, "EANX", "857778162844", 2);
    ASSERT_FALSE(ean.gray.empty());
    auto read = [](const GrayPicture& picture) {
        char result[ocr::kBarcodeResultSize] = {};
        const ReaderImage image = KernelOneBitReaderImage(picture);
        return ocr::BarcodeDecode(image.image, result, ocr::kBarcodeAll) ? std::string(result)
                                                                         : std::string("(nothing)");
    };
    ASSERT_EQ(read(ean), "8577781628447");
    // Where run 32 (the first bar of the right half) ends along the middle row, the runs counted from the
    // first dark pixel.
    const int y = ean.height / 2;
    int x = 0;
    while (x < ean.width && ean.at(x, y) >= 128)
        ++x;
    for (int run = 0; run <= 32 && x < ean.width; ++run) {
        const bool dark = ean.at(x, y) < 128;
        while (x < ean.width && (ean.at(x, y) < 128) == dark)
            ++x;
    }
    ASSERT_LT(x + 1, ean.width);
    for (const int width : {x + 1, x - 1}) {  // one pixel of the space after that bar; or into the bar
        const Region cut{0, 0, width, ean.height, 0};
        const GrayPicture half = Crop(ean, cut);
        if (width > x) {
            EXPECT_EQ(read(half), "15777818") << "the half reads as the shorter symbol, the cut paper";
        }
        EXPECT_EQ(read(MarkCutSides(half, cut, ean)), "(nothing)") << "cut at " << width;
    }
}

// A symbol blurred past what the binariser separates: modules of four or six pixels under a Gaussian of
// 2.5 to 3.75 pixels. The picture as it is and with its lighting evened out read nothing, nor does any
// attempt before the sharpened ones; sharpened, each reads right (and so do its neighbours in blur).
TEST(HardPictures, BlurredSymbolReadsSharpened) {
    testsupport::TempDir dir("barcode-hard");
    struct Blurry {
        const char* type;
        const char* data;
        int scale;
        double sigma;
        const char* text;
    };
    const Blurry cases[] = {
        {"CODE128", "Parcel 83", 3, 3.75, "Parcel 83"},    {"CODE93", "BLUR93", 3, 3.5, "BLUR93"},
        {"UPCE", "0123456", 3, 3.25, "01234565"},          {"UPCA", "03600029145", 2, 2.5, "036000291452"},
        {"EANX", "590123412345", 2, 2.5, "5901234123457"},
    };
    int i = 0;
    for (const Blurry& c : cases) {
        const GrayPicture picture = Blurred(Symbol(dir, c.type, c.data, c.scale), c.sigma);
        ASSERT_FALSE(picture.gray.empty());
        EXPECT_EQ(EngineReads(picture), "no barcode") << c.type << ": the blur no longer hides the symbol";
        EXPECT_EQ(EngineReads(EvenLighting(picture)), "no barcode") << c.type;
        EXPECT_EQ(ToolReads(Saved(dir, picture, "blurred" + std::to_string(i++) + ".png")), c.text)
            << c.type << " " << c.data << " blurred by " << c.sigma;
    }
}

// Sharpening sharpens a row's cut through a tilted symbol too: the Codabar symbol turned 20 degrees reads
// short under the narrow sharpening alone (a part of the symbol); the wide sharpening does not read the
// same, and nothing else reads it, so the front gives no text. The POSTNET one turned 7 degrees read another
// code from part of its bars there too; the reader now refuses those bars itself (a bar stands beside the
// last frame bar), and the front still gives no text.
TEST(HardPictures, SharpeningsThatDisagreeGiveNoText) {
    testsupport::TempDir dir("barcode-hard");
    struct Tilted {
        const char* type;
        const char* data;
        double degrees;
        bool twice;              // the narrow sharpening misreads the picture at twice its size
        const char* misreading;  // what the engine reads of it
    };
    const Tilted cases[] = {
        {"CODABAR", "A2129/6768453B", 20, false, "A2129/B"},
        {"POSTNET", "938107075", 7, true, "no barcode"},
    };
    int i = 0;
    for (const Tilted& c : cases) {
        const std::string name = "tilted" + std::to_string(i++) + ".png";
        const GrayPicture symbol = ZintSymbol(dir, c.type, c.data, "1.5", name, {"--quietzones"});
        ASSERT_FALSE(symbol.gray.empty()) << "zint " << c.type;
        const GrayPicture picture = Skewed(symbol, c.degrees);
        const GrayPicture sharp = Sharpened(picture, 2.0, 1.5);
        EXPECT_EQ(EngineReads(c.twice ? EvenLighting(Scaled(sharp, 2.0)) : sharp), c.misreading)
            << c.type << ": the narrow sharpening no longer misreads it";
        EXPECT_EQ(ToolReads(Saved(dir, picture, name)), "no barcode") << c.type << " " << c.data;
    }
}

// Bars of a pixel and a half, and bars under salt-and-pepper noise: every attempt up to twice the size
// misses them; at three times its size each reads right.
TEST(HardPictures, ThinOrSpeckledSymbolReadsEnlarged) {
    testsupport::TempDir dir("barcode-hard");
    struct Small {
        const char* type;
        const char* data;
        int scale;
        double factor;  // the symbol scaled by this much, or 0 for noise
        unsigned seed;  // the noise's seed
        const char* text;
    };
    const Small cases[] = {
        {"CODE39", "SMALL 39", 1, 0.75, 0, "SMALL 39"},
        {"C25INTER", "83025194", 2, 0, 1, "83025194"},
        {"EANX", "590123412345", 1, 0, 3, "5901234123457"},
    };
    int i = 0;
    for (const Small& c : cases) {
        GrayPicture picture = Symbol(dir, c.type, c.data, c.scale);
        ASSERT_FALSE(picture.gray.empty());
        std::mt19937 random(c.seed);
        picture = c.factor > 0 ? Scaled(picture, c.factor) : Noised(picture, 0.25, 0.01, random);
        ASSERT_LT(picture.width, 400) << c.type << ": too wide to be enlarged";
        EXPECT_EQ(ToolReads(Saved(dir, picture, "small" + std::to_string(i++) + ".png")), c.text)
            << c.type << " " << c.data;
    }
}

// Bars leaning 20 degrees from upright are too slanted for an area of upright bars, and these symbols are
// read only at twice their size sharpened, an attempt made only where bars stand up across the rows: leaning
// ones count, and each reads right.
TEST(HardPictures, LeaningSymbolGetsTheLaterAttempts) {
    testsupport::TempDir dir("barcode-hard");
    const Hard cases[] = {
        {"", "UPCA", "56038142105", 0, "560381421059"},
        {"", "UPCE", "1681477", 0, "16814776"},
    };
    int i = 0;
    for (const Hard& c : cases) {
        const std::string name = "leaning" + std::to_string(i++) + ".png";
        const GrayPicture symbol = ZintSymbol(dir, c.type, c.data, "0.5", name, {"--quietzones"});
        ASSERT_FALSE(symbol.gray.empty()) << "zint " << c.type;
        const GrayPicture picture = Skewed(symbol, 20);
        bool bars = false;
        EXPECT_TRUE(SymbolRegions(picture, 8, &bars).empty()) << c.type << ": an area of upright bars";
        EXPECT_TRUE(bars) << c.type << ": no bars seen standing up";
        EXPECT_EQ(EngineReads(picture), "no barcode") << c.type << ": read before the later attempts";
        EXPECT_EQ(ToolReads(Saved(dir, picture, name)), c.text) << c.type << " " << c.data;
    }
}

// Bars lying along the rows (a picture of stripes, as of a blind or a ruled page) stand up nowhere: after
// the picture as the engine takes it, the picture is not evened, enlarged, sharpened or darkened.
TEST(HardPictures, LyingStripesGetNoLaterAttempts) {
    Picture stripes;
    stripes.width = 300;
    stripes.height = 200;
    stripes.rgb.assign(static_cast<size_t>(stripes.width) * stripes.height * 3, 230);
    for (int y = 0; y < stripes.height; ++y)
        if (y % 12 < 5)
            std::fill_n(stripes.rgb.begin() + 3 * static_cast<long>(y) * stripes.width, 3 * stripes.width,
                        40);
    bool bars = true;
    EXPECT_TRUE(SymbolRegions(ToGray(stripes), 8, &bars).empty());
    EXPECT_FALSE(bars);
    std::vector<std::string> explain;
    EXPECT_FALSE(ReadPicture(stripes, InputDepth::Engine, ocr::kBarcodeAll, &explain));
    std::vector<std::string> attempts;
    for (const std::string& line : explain)
        if (line.rfind("the ", 0) == 0 || line.rfind("no bars", 0) == 0) attempts.push_back(line);
    const std::vector<std::string> expected = {
        "the picture, 300 x 200",
        "no bars stand up across the rows: the picture is read only turned after this"};
    EXPECT_EQ(attempts, expected);
    // The same stripes standing up are bars.
    Picture standing;
    standing.width = 300;
    standing.height = 200;
    standing.rgb.assign(static_cast<size_t>(standing.width) * standing.height * 3, 230);
    for (int y = 0; y < standing.height; ++y)
        for (int x = 0; x < standing.width; ++x)
            if (x % 12 < 5)
                std::fill_n(standing.rgb.begin() + 3 * (static_cast<long>(y) * standing.width + x), 3, 40);
    EXPECT_FALSE(SymbolRegions(ToGray(standing), 8, &bars).empty());
    EXPECT_TRUE(bars);
    // A single row (a scan line) is too small to tell: bars may be anywhere, and every attempt is made.
    GrayPicture line;
    line.width = 300;
    line.height = 1;
    line.gray.assign(300, 230);
    bars = false;
    EXPECT_TRUE(SymbolRegions(line, 8, &bars).empty());
    EXPECT_TRUE(bars);
}

// Sharpening along a row steepens an edge: next to it the dark side turns darker and the light side
// lighter, while flat paper and the far ends of the row keep their levels and rows stay apart.
TEST(HardPictures, SharpeningSteepensAnEdgeAlongItsRow) {
    GrayPicture step;
    step.width = 40;
    step.height = 2;
    step.gray.assign(80, 200);
    for (int x = 0; x < 20; ++x)
        step.at(x, 0) = 50;  // the top row dark on its left half; the bottom row flat
    const GrayPicture sharp = Sharpened(step, 2.0, 1.5);
    ASSERT_EQ(sharp.width, 40);
    ASSERT_EQ(sharp.height, 2);
    EXPECT_LT(sharp.at(19, 0), 50);
    EXPECT_GT(sharp.at(20, 0), 200);
    EXPECT_EQ(sharp.at(0, 0), 50);
    EXPECT_EQ(sharp.at(39, 0), 200);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(sharp.at(x, 1), 200) << "x " << x;
    // An amount of 0 gives the picture back.
    EXPECT_EQ(Sharpened(step, 2.0, 0.0).gray, step.gray);
}

// Every pixel's gray level is 0.299 red + 0.587 green + 0.114 blue, rounded: in pictures whose pixel counts
// leave none to three pixels after the converter's steps of four, with every gray, the pure channels and
// mixed colours.
TEST(ToGray, EveryPixelIsItsWeightedSumRounded) {
    struct Known {
        std::uint8_t r, g, b, gray;
    };
    const Known known[] = {{0, 0, 0, 0},     {255, 255, 255, 255}, {255, 0, 0, 76},
                           {0, 255, 0, 150}, {0, 0, 255, 29},      {10, 200, 30, 124}};
    for (int width : {1, 2, 3, 4, 5, 7, 9, 255, 258}) {
        Picture picture;
        picture.width = width;
        picture.height = 3;
        picture.rgb.resize(static_cast<size_t>(3 * width * 3));
        std::uint32_t seed = 7u + static_cast<std::uint32_t>(width);
        for (size_t i = 0; i < picture.rgb.size() / 3; ++i) {
            std::uint8_t* p = picture.rgb.data() + 3 * i;
            const Known& k = known[(i / 3) % std::size(known)];
            if (i % 3 == 0) {
                p[0] = k.r, p[1] = k.g, p[2] = k.b;
            } else if (i % 3 == 1) {
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(i);
            } else {
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
            }
        }
        const GrayPicture gray = ToGray(picture);
        ASSERT_EQ(gray.gray.size(), picture.rgb.size() / 3);
        for (size_t i = 0; i < gray.gray.size(); ++i) {
            const std::uint8_t* p = picture.rgb.data() + 3 * i;
            const auto expected = static_cast<std::uint8_t>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] + 0.5);
            ASSERT_EQ(gray.gray[i], expected) << "width " << width << ", pixel " << i;
            if (i % 3 == 0) {
                EXPECT_EQ(gray.gray[i], known[(i / 3) % std::size(known)].gray) << i;
            } else if (i % 3 == 1) {
                EXPECT_EQ(gray.gray[i], p[0]) << i;
            }
        }
    }
}

}  // namespace
