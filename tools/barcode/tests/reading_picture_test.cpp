// PNG files of palette indices and gray levels read straight to their gray levels give the levels and the
// colour count that the RGB picture of the same file gives: palettes of 1, 4 and 8 bits (with an index past
// the palette, with transparency, in a gamma), gray of 1, 4 and 8 bits, interlaced rows, and the files read
// the RGB way (16 bits, RGB), with known levels; a damaged file gets the same error either way.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "barcodetool/picture.h"
#include "barcodetool/reader_input.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace barcodetool;

struct PngCase {
    const char* name;
    int type;   // PNG_COLOR_TYPE_*
    int depth;  // bits a sample
    bool interlaced;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;  // tRNS of a palette
    // Samples (indices or levels, in the file's depth), row by row; 16-bit levels are written high byte
    // then low.
    int width, height;
    std::vector<int> samples;
    std::vector<int> levels;  // the gray levels expected, row by row (none: only as the RGB picture's)
    int colours;
    double gamma = 0;  // the file's gAMA, where it has one
};

// The file `c` describes, written by libpng; false where libpng fails.
bool WritePng(const std::string& path, const PngCase& c) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(c.height));
    const int channels = c.type == PNG_COLOR_TYPE_RGB ? 3 : 1;
    for (int y = 0; y < c.height; ++y) {
        // Packed most significant bits first, as PNG packs samples below 8 bits.
        std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
        row.assign(static_cast<size_t>((c.width * channels * c.depth + 7) / 8), 0);
        for (int x = 0; x < c.width * channels; ++x) {
            const int v = c.samples[static_cast<size_t>(y * c.width * channels + x)];
            if (c.depth == 16) {
                row[static_cast<size_t>(2 * x)] = static_cast<png_byte>(v >> 8);
                row[static_cast<size_t>(2 * x + 1)] = static_cast<png_byte>(v & 0xFF);
            } else {
                const int bit = x * c.depth;
                row[static_cast<size_t>(bit / 8)] |= static_cast<png_byte>(v << (8 - c.depth - bit % 8));
            }
        }
    }
    const bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(c.width), static_cast<png_uint_32>(c.height),
                     c.depth, c.type, c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!c.palette.empty()) png_set_PLTE(png, info, c.palette.data(), static_cast<int>(c.palette.size()));
        if (c.gamma > 0) png_set_gAMA(png, info, c.gamma);
        if (!c.alphas.empty())
            png_set_tRNS(png, info, c.alphas.data(), static_cast<int>(c.alphas.size()), nullptr);
        png_write_info(png, info);
        std::vector<png_bytep> pointers;
        for (auto& r : rows)
            pointers.push_back(r.data());
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

// Gray levels: ToGray rounds 0.299 r + 0.587 g + 0.114 b; red 76, green 150, blue 29, white 255.
const std::vector<png_color> kFourColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// One case a line: name, colour type, bits, interlaced, palette, its alphas, width, height, samples, levels
// expected, colours expected, gamma.
// clang-format off
const PngCase kCases[] = {
    {"palette, 8 bits", PNG_COLOR_TYPE_PALETTE, 8, false, kFourColours, {}, 4, 2,
     {0, 1, 2, 3, 3, 2, 1, 0}, {76, 150, 29, 255, 255, 29, 150, 76}, 3},
    // Index 5 lies past the palette: black, as libpng's expansion makes it.
    {"palette, 4 bits, an index past it", PNG_COLOR_TYPE_PALETTE, 4, false, kFourColours, {}, 3, 2,
     {0, 5, 0, 3, 3, 0}, {76, 0, 76, 255, 255, 76}, 3},
    // Two entries of one colour count once.
    {"palette, 1 bit, one colour twice", PNG_COLOR_TYPE_PALETTE, 1, false, {{10, 20, 30}, {10, 20, 30}}, {},
     9, 1, {0, 1, 0, 1, 1, 0, 0, 1, 0}, {18, 18, 18, 18, 18, 18, 18, 18, 18}, 1},
    {"palette, 2 bits, two colours used of four", PNG_COLOR_TYPE_PALETTE, 2, false, kFourColours, {}, 5, 1,
     {3, 2, 2, 3, 3}, {255, 29, 29, 255, 255}, 2},
    {"palette, interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, kFourColours, {}, 9, 9,
     std::vector<int>(81, 1), std::vector<int>(81, 150), 1},
    {"gray, 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, {}, {}, 10, 1,
     {0, 1, 1, 0, 1, 0, 0, 0, 1, 1}, {0, 255, 255, 0, 255, 0, 0, 0, 255, 255}, 2},
    {"gray, 4 bits", PNG_COLOR_TYPE_GRAY, 4, false, {}, {}, 3, 1, {0, 7, 15}, {0, 119, 255}, 3},
    {"gray, 8 bits, interlaced", PNG_COLOR_TYPE_GRAY, 8, true, {}, {}, 3, 3,
     {0, 200, 0, 200, 0, 200, 0, 200, 0}, {0, 200, 0, 200, 0, 200, 0, 200, 0}, 2},
    // Transparency laid on white; in a gamma, partial transparency as libpng lays it.
    {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, kFourColours, {0, 255}, 2, 1,
     {0, 1}, {255, 150}, 2},
    {"palette with partial transparency, in a gamma", PNG_COLOR_TYPE_PALETTE, 2, false, kFourColours,
     {128, 0, 255, 64}, 4, 1, {0, 1, 2, 3}, {}, 3, 0.45455},
    // Read the RGB way: 16-bit gray, RGB.
    {"gray, 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, {}, {}, 2, 1, {0x1234, 0xFFFF}, {0x12, 255}, 2},
    {"RGB", PNG_COLOR_TYPE_RGB, 8, false, {}, {}, 2, 1, {255, 0, 0, 0, 0, 255}, {76, 29}, 2},
};
// clang-format on

TEST(ReadingPicture, PngLevelsAndColoursAsTheRgbPictureGivesThem) {
    testsupport::TempDir dir("barcode-reading");
    for (const PngCase& c : kCases) {
        const std::string path = (dir.path() / "case.png").string();
        ASSERT_TRUE(WritePng(path, c)) << c.name;
        std::string error;
        const auto reading = LoadReadingPicture(path, &error);
        ASSERT_TRUE(reading) << c.name << ": " << error;
        const auto picture = LoadPicture(path, &error);
        ASSERT_TRUE(picture) << c.name << ": " << error;
        const GrayPicture gray = ToGray(*picture);
        EXPECT_EQ(reading->gray.width, c.width) << c.name;
        EXPECT_EQ(reading->gray.height, c.height) << c.name;
        if (!c.levels.empty()) {
            EXPECT_EQ(std::vector<int>(reading->gray.gray.begin(), reading->gray.gray.end()), c.levels)
                << c.name;
        }
        EXPECT_EQ(reading->gray.gray, gray.gray) << c.name;
        EXPECT_EQ(reading->colours, c.colours) << c.name;
        EXPECT_EQ(CountColours(*picture), c.colours) << c.name;
    }
}

TEST(ReadingPicture, PackedSamplesOfWideRowsAsTheRgbPictureGivesThem) {
    // Gray and palette samples of 1, 2 and 4 bits in rows of widths about the eight pixels a packed byte's
    // samples are stored at, random samples, rows of several bytes.
    testsupport::TempDir dir("barcode-reading");
    std::mt19937 random(83);
    for (const int type : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_PALETTE})
        for (const int depth : {1, 2, 4})
            for (const int width : {7, 8, 9, 15, 16, 17, 31, 45, 64}) {
                PngCase c{"packed", type, depth, false, {}, {}, width, 3, {}, {}, 0};
                if (type == PNG_COLOR_TYPE_PALETTE)
                    for (int i = 0; i < (1 << depth); ++i)
                        c.palette.push_back({static_cast<png_byte>(random() % 256),
                                             static_cast<png_byte>(random() % 256),
                                             static_cast<png_byte>(random() % 256)});
                for (int i = 0; i < width * c.height; ++i)
                    c.samples.push_back(static_cast<int>(random() % (1u << depth)));
                SCOPED_TRACE(testing::Message() << (type == PNG_COLOR_TYPE_GRAY ? "gray" : "palette") << ", "
                                                << depth << " bits, " << width << " wide");
                const std::string path = (dir.path() / "packed.png").string();
                ASSERT_TRUE(WritePng(path, c));
                std::string error;
                const auto reading = LoadReadingPicture(path, &error);
                ASSERT_TRUE(reading) << error;
                const auto picture = LoadPicture(path, &error);
                ASSERT_TRUE(picture) << error;
                EXPECT_EQ(reading->gray.gray, ToGray(*picture).gray);
                EXPECT_EQ(reading->colours, CountColours(*picture));
            }
}

// The file's chunks with its palette replaced by `palette` entries and a transparency chunk of `alphas`
// after it (each chunk with its CRC).
std::string WithPalette(const std::string& file, const std::vector<png_color>& palette,
                        const std::vector<png_byte>& alphas) {
    auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>(data.size() >> shift));
        const std::string body = type + data;
        out += body;
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>(crc >> shift));
        return out;
    };
    std::string out = file.substr(0, 8);
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t size = static_cast<size_t>(static_cast<unsigned char>(file[at])) << 24 |
                            static_cast<size_t>(static_cast<unsigned char>(file[at + 1])) << 16 |
                            static_cast<size_t>(static_cast<unsigned char>(file[at + 2])) << 8 |
                            static_cast<unsigned char>(file[at + 3]);
        if (file.compare(at + 4, 4, "PLTE") == 0) {
            std::string entries;
            for (const png_color& c : palette)
                entries += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};
            out += chunk("PLTE", entries) + chunk("tRNS", std::string(alphas.begin(), alphas.end()));
        } else {
            out += file.substr(at, 12 + size);
        }
        at += 12 + size;
    }
    return out;
}

TEST(ReadingPicture, APaletteLongerThanItsDepthAllowsAsTheRgbReadingTakesIt) {
    // A 1-bit file whose palette has four entries and its transparency three: libpng keeps two entries of
    // a 1-bit palette, and judges the transparency against those; the straight reading must too.
    testsupport::TempDir dir("barcode-reading");
    const std::string path = (dir.path() / "two.png").string();
    PngCase c = kCases[0];
    c.depth = 1;
    c.palette = {{255, 0, 0}, {0, 255, 0}};
    c.width = 8;
    c.height = 1;
    c.samples = {0, 1, 1, 0, 0, 1, 0, 1};
    ASSERT_TRUE(WritePng(path, c));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string longer = (dir.path() / "longer.png").string();
    std::ofstream(longer, std::ios::binary) << WithPalette(bytes, kFourColours, {0, 0, 0});
    std::string error;
    const auto reading = LoadReadingPicture(longer, &error);
    const auto picture = LoadPicture(longer, &error);
    ASSERT_TRUE(picture) << error;
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->gray.gray, ToGray(*picture).gray);
    EXPECT_EQ(reading->colours, CountColours(*picture));
}

TEST(ReadingPicture, ColoursCountedPastLongStretchesOfTheColoursSeen) {
    // Sixteen pixels at a time of the indices seen are passed over: a new colour anywhere after them still
    // counts, and a new index of a colour seen does not. Palette entries 0 and 1 are one colour.
    const std::vector<png_color> palette = {{255, 0, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}};
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> placed;  // (pixel, index) laid on pixels of index 0
        int colours;
    };
    // clang-format off
    const Case cases[] = {
        {"one colour", {}, 1},
        {"a second index of the same colour late", {{150, 1}}, 1},
        {"a second colour first", {{0, 2}}, 2},
        {"a second colour at the end of a stretch of sixteen", {{15, 2}}, 2},
        {"a second colour just after one", {{16, 2}}, 2},
        {"a second colour at the last pixel", {{209, 2}}, 2},
        {"a third colour late", {{17, 2}, {200, 3}}, 3},
        {"a third colour after a new index of the first", {{3, 2}, {40, 1}, {41, 1}, {190, 3}}, 3},
        {"a new index of the first colour, then the second", {{20, 1}, {100, 2}}, 2},
    };
    // clang-format on
    testsupport::TempDir dir("barcode-reading");
    for (const Case& k : cases) {
        PngCase c = kCases[0];
        c.palette = palette;
        c.width = 70;
        c.height = 3;
        c.samples.assign(210, 0);
        for (const auto& [at, index] : k.placed)
            c.samples[static_cast<size_t>(at)] = index;
        const std::string path = (dir.path() / "case.png").string();
        ASSERT_TRUE(WritePng(path, c)) << k.name;
        std::string error;
        const auto reading = LoadReadingPicture(path, &error);
        ASSERT_TRUE(reading) << k.name << ": " << error;
        const auto picture = LoadPicture(path, &error);
        ASSERT_TRUE(picture) << k.name << ": " << error;
        EXPECT_EQ(reading->colours, k.colours) << k.name;
        EXPECT_EQ(CountColours(*picture), k.colours) << k.name;
    }
}

TEST(ReadingPicture, TwoColoursMakeTheOneBitImageOfTheirDarkerOne) {
    // One bit from the gray levels and the colour count, as from the RGB picture's own colours; two colours
    // of one gray level are all light.
    for (const std::vector<std::uint8_t>& rgb :
         {std::vector<std::uint8_t>{255, 0, 0, 0, 0, 255, 0, 0, 255}, {0, 0, 255, 97, 0, 0, 97, 0, 0}}) {
        Picture p;
        p.width = 3;
        p.height = 1;
        p.rgb = rgb;
        const GrayPicture gray = ToGray(p);
        EXPECT_EQ(CountColours(p), 2);
        const ReaderImage fromPicture = MakeReaderImage(p, gray, InputDepth::Engine);
        const ReaderImage fromGray = MakeReaderImage(gray, 2, InputDepth::Engine);
        EXPECT_EQ(fromPicture.block, fromGray.block);
        ASSERT_GE(fromGray.block.size(), 49u);
        // The first row byte: red (76) light beside blue (29) dark; the three of one level all light.
        const std::uint8_t first = fromGray.image.bits[0] & 0xE0;
        EXPECT_EQ(first, rgb[0] == 255 ? 0x80 : 0xE0);
    }
}

TEST(ReadingPicture, TwoLevelsMakeTheOneBitImageOfTheDarkerAtEveryWidth) {
    // Pictures of two gray levels (and of one, all light) in rows of widths about the sixteen pixels taken
    // at a step, the darker level anywhere, the lighter one below 255 too: the 1-bit image of the pixels of
    // the darker level, as made pixel by pixel.
    std::mt19937 random(83);
    for (const int width : {1, 15, 16, 17, 31, 32, 33, 47, 70})
        for (const int levels : {2, 1}) {
            GrayPicture gray{width, 3, std::vector<std::uint8_t>(static_cast<size_t>(width) * 3)};
            const auto dark = static_cast<std::uint8_t>(random() % 200),
                       light = static_cast<std::uint8_t>(dark + 50);
            std::vector<bool> darkPixels(gray.gray.size());
            for (size_t i = 0; i < gray.gray.size(); ++i) {
                darkPixels[i] = levels == 2 && random() % 2 == 0;
                gray.gray[i] = darkPixels[i] ? dark : light;
            }
            if (levels == 2) {
                gray.gray.back() = dark;  // at least one pixel of each level
                darkPixels.back() = true;
                gray.gray.front() = light;
                darkPixels.front() = false;
            }
            SCOPED_TRACE(testing::Message() << width << " wide, " << levels << " levels");
            EXPECT_EQ(MakeReaderImage(gray, 2, InputDepth::Engine).block,
                      OneBitReaderImage(width, gray.height, darkPixels).block);
        }
}

TEST(ReadingPicture, ADamagedPngGetsTheRgbReadingsError) {
    testsupport::TempDir dir("barcode-reading");
    const std::string path = (dir.path() / "whole.png").string();
    PngCase big = kCases[0];
    big.width = 64;
    big.height = 64;
    big.samples.assign(64 * 64, 0);
    for (size_t i = 0; i < big.samples.size(); ++i)
        big.samples[i] = static_cast<int>((i * 7919) % 4);
    ASSERT_TRUE(WritePng(path, big));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Its compressed rows spoiled past the header: the data's check fails.
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    for (size_t i = idat + 12; i < idat + 40 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    const std::string damaged = (dir.path() / "damaged.png").string();
    std::ofstream(damaged, std::ios::binary) << bytes;
    std::string rgbError, readingError;
    EXPECT_FALSE(LoadPicture(damaged, &rgbError));
    EXPECT_FALSE(LoadReadingPicture(damaged, &readingError));
    EXPECT_NE(rgbError.find("not a readable PNG image"), std::string::npos) << rgbError;
    EXPECT_EQ(readingError, rgbError);
}

}  // namespace
