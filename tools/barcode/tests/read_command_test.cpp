// barcode read on files as people hand them over: zint's PNG and TIFF symbols, a JPEG, PBM, PGM and PPM,
// standard input, several files with bad ones among them, the input depths, long texts and the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "barcodetool/commands.h"
#include "barcodetool/picture.h"
#include "barcodetool/reader_input.h"
#include "ocrcore/image_tools.h"
#include "ocrcore/jpeg_io.h"
#include "run_program.h"
#include "testsupport/temp_dir.h"

namespace {

using barcodetool::Run;

struct Output {
    int status;
    std::string out;
    std::string err;
};

Output Barcode(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = Run(args, out, err);
    return {status, out.str(), err.str()};
}

std::string Zint(const testsupport::TempDir& dir, const std::string& name,
                 const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"zint"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--notext", "-o", name});
    const auto run = barcodetool::RunProgram(argv, dir.path().string());
    EXPECT_TRUE(run && run->exitCode == 0) << "zint " << args[1] << " " << args[3];
    return (dir / name).string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Line(const std::string& image, const std::string& text) {
    return image + ": " + text + "\n";
}

TEST(BarcodeRead, ZintSymbolsInTwoColours) {
    testsupport::TempDir dir("barcode-read");
    const std::string code128 = Zint(dir, "c128.png", {"-b", "CODE128", "-d", "Hello 128", "--scale", "1"});
    const std::string ean =
        Zint(dir, "ean.png", {"-b", "EANX", "-d", "590123412345+12345", "--scale", "1.5"});
    EXPECT_EQ(Barcode({"read", code128, ean}).out,
              Line(code128, "Hello 128") + Line(ean, "590123412345712345"));
    // The mode keeps the decoders it names; --gray hands over the gray levels unchanged.
    EXPECT_EQ(Barcode({"read", "--mode", "2", code128}).out, Line(code128, "no barcode"));
    EXPECT_EQ(Barcode({"read", "--gray", code128}).out, Line(code128, "Hello 128"));
}

TEST(BarcodeRead, TextsLongerThanTheResultAreNotRead) {
    testsupport::TempDir dir("barcode-read");
    const std::string sixty(60, 'A');
    const std::string longOne = Zint(dir, "long.png", {"-b", "CODE128", "-d", sixty, "--scale", "1"});
    const std::string fits =
        Zint(dir, "fits.png", {"-b", "CODE128", "-d", sixty.substr(0, 39), "--scale", "1"});
    EXPECT_EQ(Barcode({"read", longOne, fits}).out,
              Line(longOne, "no barcode") + Line(fits, sixty.substr(0, 39)));
}

// Interleaved 2 of 5 "1234" from its module bits, 2 px a module, 8 rows, as PBM, gray PGM and coloured PPM.
TEST(BarcodeRead, NetpbmFilesAndGrayPictures) {
    testsupport::TempDir dir("barcode-read");
    const std::string bits = "10101110100010101110001110111010001010001110100";
    const std::string size = std::to_string(2 * bits.size() + 20) + " 8";
    std::string plainPbm = "P1\n# interleaved\n" + size + "\n";
    std::string rawPgm = "P5 " + size + " 255\n";
    std::string rawPpm = "P6 " + size + " 255\n", plainPpm = "P3 " + size + " 255\n";
    for (int r = 0; r < 8; ++r) {
        std::string row(10, '0');
        for (char b : bits)
            row += std::string(2, b);
        row += std::string(10, '0');
        for (char c : row) {
            plainPbm += c;
            plainPbm += ' ';
            rawPgm += static_cast<char>(c == '1' ? 40 : 220);  // gray, not two-tone black and white
            // dark blue bars on yellow paper
            rawPpm += c == '1' ? std::string{10, 20, 90}
                               : std::string{static_cast<char>(240), static_cast<char>(230), 60};
            plainPpm += c == '1' ? "10 20 90 " : "240 230 60 ";
        }
        plainPbm += '\n';
    }
    const std::string pbm = (dir / "i25.pbm").string(), pgm = (dir / "i25.pgm").string();
    const std::string ppm = (dir / "i25.ppm").string(), plain = (dir / "plain.ppm").string();
    WriteFile(pbm, plainPbm);
    WriteFile(pgm, rawPgm);
    WriteFile(ppm, rawPpm);
    WriteFile(plain, plainPpm);
    EXPECT_EQ(Barcode({"read", pbm, pgm, ppm, plain}).out,
              Line(pbm, "1234") + Line(pgm, "1234") + Line(ppm, "1234") + Line(plain, "1234"));
    // Handed over as 8 bits, only 0 is dark: bars of gray 40 are no bars.
    EXPECT_EQ(Barcode({"read", "--gray", pgm}).out, Line(pgm, "no barcode"));
}

// The engine depth binarises a gray picture in its own block; it must give the bytes of the kernel's
// KernelImageToOneBit, which binarises a copy, on pictures that take each of the binariser's ways: light
// paper with bars, gray noise with many edges (sharpened), mostly dark, dark with light bars (turned
// over) and one row.
TEST(BarcodeRead, TheEngineDepthIsTheKernelsOneBitImage) {
    std::mt19937 random(83);
    auto picture = [&](int width, int height, auto level) {
        barcodetool::GrayPicture g;
        g.width = width;
        g.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                g.gray.push_back(static_cast<std::uint8_t>(level(x, y)));
        return g;
    };
    auto noise = [&](int spread) { return static_cast<int>(random() % static_cast<unsigned>(spread)); };
    const std::vector<barcodetool::GrayPicture> pictures = {
        picture(203, 40, [&](int x, int) { return (x / 3) % 3 == 0 && x > 20 && x < 180 ? 30 : 250; }),
        picture(150, 61, [&](int x, int y) { return 40 + noise(180) + ((x + y) % 7 == 0 ? 30 : 0); }),
        picture(97, 33, [&](int x, int) { return x % 11 == 0 ? 200 : 20 + noise(40); }),
        picture(120, 30, [&](int x, int) { return (x / 4) % 4 == 0 ? 230 : 60 + noise(30); }),
        picture(77, 1, [&](int x, int) { return x % 5 < 2 ? 0 : 255; }),
    };
    for (const barcodetool::GrayPicture& g : pictures) {
        const std::string size = std::to_string(g.width) + " x " + std::to_string(g.height);
        const barcodetool::ReaderImage ours = barcodetool::KernelOneBitReaderImage(g);
        const barcodetool::ReaderImage gray = barcodetool::GrayReaderImage(g);
        ocr::OcrImage kernel;
        if (ocr::KernelImageToOneBit(gray.image.header, &kernel) == 0) {
            EXPECT_TRUE(ours.block.empty()) << size;
            continue;
        }
        const auto* start = reinterpret_cast<const std::uint8_t*>(kernel.header);
        const std::vector<std::uint8_t> expected(start, start + 48 + kernel.header->biSizeImage);
        std::free(kernel.header);
        EXPECT_EQ(ours.block, expected) << size;
        ASSERT_FALSE(ours.block.empty()) << size;
        EXPECT_EQ(ours.image.bits, ours.block.data() + 48) << size;
    }
}

TEST(BarcodeRead, TiffAndJpegPictures) {
    testsupport::TempDir dir("barcode-read");
    const std::string tiff = Zint(dir, "c128.tif", {"-b", "CODE128", "-d", "TIFF 128", "--scale", "1"});
    std::string error;
    const auto png = barcodetool::LoadPicture(
        Zint(dir, "c39.png", {"-b", "CODE39", "-d", "JPEG39", "--scale", "2", "--vwhitesp", "10"}), &error);
    ASSERT_TRUE(png) << error;
    const barcodetool::ReaderImage gray = barcodetool::GrayReaderImage(barcodetool::ToGray(*png));
    const std::string jpeg = (dir / "c39.jpg").string();
    ASSERT_TRUE(ocr::DibToJpegFile(gray.block.data(), jpeg.c_str()));
#ifdef BARCODE_WITH_TIFF
    EXPECT_EQ(Barcode({"read", tiff, jpeg}).out, Line(tiff, "TIFF 128") + Line(jpeg, "JPEG39"));
#else
    GTEST_SKIP() << "this build reads no TIFF (made without libtiff)";
#endif
}

TEST(BarcodeRead, StandardInput) {
    testsupport::TempDir dir("barcode-read");
    const std::string code93 = Zint(dir, "c93.png", {"-b", "CODE93", "-d", "PIPE93"});
    std::ifstream file(code93, std::ios::binary);
    std::streambuf* saved = std::cin.rdbuf(file.rdbuf());
    const Output o = Barcode({"read", "-"});
    std::cin.rdbuf(saved);
    EXPECT_EQ(o.out, Line("-", "PIPE93"));
}

TEST(BarcodeRead, PicturesThatCannotBeReadAreNamedAndTheRunGoesOn) {
    testsupport::TempDir dir("barcode-read");
    WriteFile((dir / "notes.png").string(), "just some text\n");
    WriteFile((dir / "short.pgm").string(), "P5 100 100 255\nabc");
    WriteFile((dir / "cut.jpg").string(), "\xFF\xD8\xFF\xE0");
    const std::string notes = (dir / "notes.png").string(), shortPgm = (dir / "short.pgm").string();
    const std::string cut = (dir / "cut.jpg").string(), missing = (dir / "missing.png").string();
    const std::string good = Zint(dir, "good.png", {"-b", "CODE128", "-d", "after them"});
    const Output o = Barcode({"read", notes, shortPgm, missing, cut, good});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, Line(good, "after them"));
    std::istringstream lines(o.err);
    std::vector<std::string> errors;
    for (std::string l; std::getline(lines, l);)
        errors.push_back(l);
    ASSERT_EQ(errors.size(), 4u) << o.err;
    EXPECT_EQ(errors[0], "barcode: " + notes + ": not a PNG, JPEG, TIFF, BMP, PBM, PGM or PPM image");
    EXPECT_EQ(errors[1], "barcode: " + shortPgm + ": PGM raster too short");
    EXPECT_EQ(errors[2], "barcode: " + missing + ": cannot open the file: No such file or directory");
    EXPECT_EQ(errors[3].rfind("barcode: " + cut + ": not a readable JPEG image", 0), 0u) << errors[3];
    EXPECT_EQ(Barcode({"read"}).status, 2);
    EXPECT_EQ(Barcode({"read", "--mode", "zz", notes}).status, 2);
}

// 69 bytes of PNG whose header claims 10000 x 10000 grey pixels over 12 bytes of image data: refused with
// the reason by the walk over its chunks, before 300 MB of rows are allocated for it.
TEST(BarcodeRead, APngClaimingMoreThanItsDataHoldsIsRefusedWithTheReason) {
    const std::string shortData = {
        '\x89', 'P', 'N',    'G', '\r', '\n',   '\x1a', '\n',   0,      0,      0,      13,
        'I',    'H', 'D',    'R', 0,    0,      '\x27', '\x10', 0,      0,      '\x27', '\x10',
        8,      0,   0,      0,   0,    '\x9f', '\x25', '\x3d', '\xfb', 0,      0,      0,
        12,     'I', 'D',    'A', 'T',  '\x78', '\x9c', '\x63', '\x60', '\xa0', '\x3d', 0,
        0,      0,   '\x64', 0,   1,    '\x86', '\x64', '\x3c', '\x35', 0,      0,      0,
        0,      'I', 'E',    'N', 'D',  '\xae', '\x42', '\x60', '\x82'};
    ASSERT_EQ(shortData.size(), 69u);
    std::string error;
    EXPECT_FALSE(barcodetool::DecodePicture(shortData, &error));
    EXPECT_EQ(error,
              "not a readable PNG image: the PNG image data holds 12 bytes, too few for the 100010000 bytes "
              "of its rows");
}

#ifdef BARCODE_WITH_TIFF
// A little-endian gray TIFF of uncompressed strips of `rowsPerStrip` rows, whatever size its header claims.
std::string GrayTiff(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                     const std::vector<std::string>& strips) {
    std::string t = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put = [&t](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            t.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto count = static_cast<std::uint32_t>(strips.size());
    const std::uint32_t tablesAt = 8 + 2 + 12 * 9 + 4;  // the strips' offsets, then their sizes
    std::uint32_t at = tablesAt + (count > 1 ? 8 * count : 0);
    std::vector<std::uint32_t> offsets, sizes;
    for (const std::string& strip : strips) {
        offsets.push_back(at);
        sizes.push_back(static_cast<std::uint32_t>(strip.size()));
        at += sizes.back();
    }
    const std::uint32_t entries[][3] = {{256, 4, width},
                                        {257, 4, height},
                                        {258, 3, 8},
                                        {259, 3, 1},
                                        {262, 3, 1},
                                        {273, 4, count > 1 ? tablesAt : offsets[0]},
                                        {277, 3, 1},
                                        {278, 4, rowsPerStrip},
                                        {279, 4, count > 1 ? tablesAt + 4 * count : sizes[0]}};
    put(9, 2);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[0] == 273 || e[0] == 279 ? count : 1, 4);
        put(e[2], 4);
    }
    put(0, 4);
    if (count > 1) {
        for (std::uint32_t v : offsets)
            put(v, 4);
        for (std::uint32_t v : sizes)
            put(v, 4);
    }
    for (const std::string& strip : strips)
        t += strip;
    return t;
}

// TIFFs whose headers claim more than their strips hold are refused with the reason before the pixels are
// allocated (400 MB for the first, 126 bytes long); honest strips still read.
TEST(BarcodeRead, ATiffClaimingMoreThanItsStripsHoldIsRefusedWithTheReason) {
    const std::string hostile = GrayTiff(10000, 10000, 10000, {std::string(4, '\0')});
    ASSERT_EQ(hostile.size(), 126u);
    const std::string shortStrips = GrayTiff(10000, 10000, 5000, {"ab", "cd"});
    std::string past = GrayTiff(2, 1, 1, {"\x10\xF0"});
    past[8 + 2 + 12 * 5 + 8] = 123;  // the strip's offset: its 2 bytes would end past the file's 124
    const struct {
        const std::string* file;
        const char* reason;
    } refused[] = {
        {&hostile, "strip 0 would end at byte 10122, past the end of the file's 126"},
        {&shortStrips, "the strips hold 4 bytes, too few for the 100000000 bytes of the image"},
        {&past, "strip 0 would end at byte 125, past the end of the file's 124"},
    };
    std::string error;
    for (const auto& r : refused) {
        SCOPED_TRACE(r.reason);
        EXPECT_FALSE(barcodetool::DecodePicture(*r.file, &error));
        EXPECT_EQ(error, std::string("not a readable TIFF image: ") + r.reason);
    }
    for (const std::string& file : {GrayTiff(2, 1, 1, {"\x10\xF0"}), GrayTiff(1, 2, 1, {"\x10", "\xF0"})}) {
        const auto honest = barcodetool::DecodePicture(file, &error);
        ASSERT_TRUE(honest) << error;
        EXPECT_EQ(honest->width * honest->height, 2);
        EXPECT_EQ(honest->rgb, (std::vector<std::uint8_t>{0x10, 0x10, 0x10, 0xF0, 0xF0, 0xF0}));
    }
}
#endif

// The trace names the rows tried, what each decoder read there and the vote.
TEST(BarcodeRead, ExplainTracesTheRowsTheDecodersAndTheVote) {
    testsupport::TempDir dir("barcode-read");
    const std::string code128 = Zint(dir, "c128.png", {"-b", "CODE128", "-d", "Trace 128", "--height", "20"});
    const Output o = Barcode({"read", "--explain", code128});
    EXPECT_EQ(o.out.rfind(Line(code128, "Trace 128"), 0), 0u) << o.out;
    EXPECT_NE(o.out.find("rows qualifying: "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("pass 1 row 0, "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Code128 fwd \"Trace 128\""), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("vote Code128: pass 1: \"Trace 128\""), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  read \"Trace 128\"\n"), std::string::npos) << o.out;
}

}  // namespace
