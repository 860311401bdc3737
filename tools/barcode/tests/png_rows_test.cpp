// PNG rows inflated in one step and unfiltered: every filter type on rows of one byte and of three bytes a
// pixel, in one or several image data chunks and with text chunks after them, give libpng's own rows; a file
// that libpng would read otherwise or refuse is left to it, a zlib stream whose closing sum does not hold
// among them; that sum is zlib's.
#include "png_rows.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using barcodetool::UnfilteredPngRows;

void Be32(std::string* s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s->push_back(static_cast<char>(v >> shift));
}

void Chunk(std::string* png, const char* type, const std::string& data) {
    Be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png->append(body);
    Be32(png, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

struct Layout {
    std::uint32_t width, height;
    int type, depth, pixelBytes;
    std::size_t RowBytes() const {
        const int channels = type == PNG_COLOR_TYPE_RGB ? 3 : 1;
        return (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
    }
};

// The rows (each its filter type, then its bytes) as a zlib stream.
std::string Deflated(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

// A PNG of `layout` whose image data is `stream` in chunks of at most `part` bytes, then `after` (chunks
// already framed), then the end chunk.
std::string Png(const Layout& layout, const std::string& stream, std::size_t part, const std::string& after) {
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    Be32(&header, layout.width);
    Be32(&header, layout.height);
    header += std::string{static_cast<char>(layout.depth), static_cast<char>(layout.type), 0, 0, 0};
    Chunk(&png, "IHDR", header);
    if (layout.type == PNG_COLOR_TYPE_PALETTE) {
        std::string palette;
        for (int i = 0; i < 256; ++i)
            palette +=
                std::string{static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i / 2)};
        Chunk(&png, "PLTE", palette.substr(0, 3u << layout.depth));
    }
    for (std::size_t at = 0; at < stream.size(); at += part)
        Chunk(&png, "IDAT", stream.substr(at, part));
    png += after;
    Chunk(&png, "IEND", "");
    return png;
}

// libpng's rows of `png`, packed as the file packs them; empty where libpng refuses it.
std::vector<std::uint8_t> LibpngRows(const std::string& png, const Layout& layout) {
    struct Source {
        const std::string* bytes;
        std::size_t at;
    } source{&png, 0};
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    std::vector<std::uint8_t> rows(layout.RowBytes() * layout.height);
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return {};
    }
    png_set_read_fn(p, &source, [](png_structp s, png_bytep out, png_size_t n) {
        auto* src = static_cast<Source*>(png_get_io_ptr(s));
        if (n > src->bytes->size() - src->at) png_error(s, "short");
        std::memcpy(out, src->bytes->data() + src->at, n);
        src->at += n;
    });
    png_read_info(p, info);
    for (std::uint32_t y = 0; y < layout.height; ++y)
        png_read_row(p, rows.data() + y * layout.RowBytes(), nullptr);
    png_read_end(p, nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    return rows;
}

// Filtered rows of random bytes, each row's filter type drawn from 0 to 4 (or `filter` for every row).
std::string RandomRaw(const Layout& layout, std::mt19937* random, int filter = -1) {
    std::string raw;
    for (std::uint32_t y = 0; y < layout.height; ++y) {
        raw.push_back(static_cast<char>(filter >= 0 ? filter : static_cast<int>((*random)() % 5)));
        for (std::size_t i = 0; i < layout.RowBytes(); ++i)
            raw.push_back(static_cast<char>((*random)() & 0xFF));
    }
    return raw;
}

// The rows with the bits past the last sample of each row cleared (libpng keeps its buffer's there).
std::vector<std::uint8_t> SamplesOnly(std::vector<std::uint8_t> rows, const Layout& layout) {
    const std::uint32_t channels = layout.type == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const int unused = static_cast<int>(layout.RowBytes() * 8 - layout.width * channels * layout.depth);
    for (std::uint32_t y = 0; y < layout.height; ++y)
        rows[(y + 1) * layout.RowBytes() - 1] &= static_cast<std::uint8_t>(0xFF << unused);
    return rows;
}

std::string Text(const char* words) {
    std::string chunk;
    Chunk(&chunk, "tEXt", std::string("Comment") + '\0' + words);
    return chunk;
}

TEST(PngRows, EveryFilterGivesLibpngsRows) {
    std::mt19937 random(7);
    const Layout layouts[] = {{1, 1, PNG_COLOR_TYPE_GRAY, 8, 1},      {37, 9, PNG_COLOR_TYPE_GRAY, 8, 1},
                              {64, 5, PNG_COLOR_TYPE_RGB, 8, 3},      {13, 7, PNG_COLOR_TYPE_RGB, 8, 3},
                              {29, 6, PNG_COLOR_TYPE_PALETTE, 2, 1},  {31, 4, PNG_COLOR_TYPE_GRAY, 1, 1},
                              {300, 3, PNG_COLOR_TYPE_PALETTE, 8, 1}, {5, 40, PNG_COLOR_TYPE_GRAY, 4, 1}};
    for (const Layout& layout : layouts)
        for (int filter = -1; filter <= 4; ++filter) {
            SCOPED_TRACE(testing::Message()
                         << layout.width << " x " << layout.height << " type " << layout.type << " depth "
                         << layout.depth << " filter " << filter);
            const std::string stream = Deflated(RandomRaw(layout, &random, filter));
            for (const std::size_t part : {stream.size(), std::size_t{7}}) {
                const std::string png = Png(layout, stream, part, Text("after the rows"));
                const std::vector<std::uint8_t> expected = LibpngRows(png, layout);
                ASSERT_FALSE(expected.empty());
                std::vector<std::uint8_t> rows(expected.size(), 0xAA);
                ASSERT_TRUE(
                    UnfilteredPngRows(png, layout.height, layout.RowBytes(), layout.pixelBytes, rows.data()));
                EXPECT_EQ(SamplesOnly(rows, layout), SamplesOnly(expected, layout));
            }
        }
}

// Files whose rows the one-step reading leaves to libpng, each beside a sound one made the same way.
TEST(PngRows, LeavesOtherFilesToLibpng) {
    std::mt19937 random(11);
    const Layout layout{20, 6, PNG_COLOR_TYPE_GRAY, 8, 1};
    const std::string raw = RandomRaw(layout, &random);
    const std::string stream = Deflated(raw);
    std::string badFilter = raw;
    badFilter[0] = 5;
    std::string unknownCritical, secondData;
    Chunk(&unknownCritical, "ABCD", "x");
    Chunk(&secondData, "IDAT", "");
    std::string crcBroken = Png(layout, stream, 9, "");
    crcBroken[8 + 25 + 8 + 9] ^= 1;  // a CRC of the first image data chunk
    std::string noEnd = Png(layout, stream, stream.size(), "");
    noEnd.resize(noEnd.size() - 12);
    std::string checkBroken = stream;
    checkBroken.back() = static_cast<char>(checkBroken.back() ^ 1);  // the Adler sum closing the stream
    std::string endWithData = Png(layout, stream, stream.size(), "");
    endWithData.resize(endWithData.size() - 12);
    Chunk(&endWithData, "IEND", "x");
    struct Case {
        const char* name;
        std::string png;
        std::uint32_t height;
    };
    const Case cases[] = {
        {"sound", Png(layout, stream, 9, Text("a") + Text("b")), layout.height},
        // the stream's closing sum split over chunks
        {"sound in chunks of one byte", Png(layout, stream, 1, ""), layout.height},
        {"sound in chunks of three bytes", Png(layout, stream, 3, ""), layout.height},
        {"image data after another chunk", Png(layout, stream, 9, Text("a") + secondData), layout.height},
        {"a filter type past Paeth", Png(layout, Deflated(badFilter), 9, ""), layout.height},
        {"a CRC that does not hold", crcBroken, layout.height},
        {"a critical chunk after the rows", Png(layout, stream, 9, unknownCritical), layout.height},
        {"data after the zlib stream", Png(layout, stream + "xyz", 9, ""), layout.height},
        {"a stream short of the rows", Png(layout, stream, 9, ""), layout.height + 1},
        {"a zlib check that does not hold", Png(layout, checkBroken, 9, ""), layout.height},
        {"a zlib check that does not hold, in chunks of three bytes", Png(layout, checkBroken, 3, ""),
         layout.height},
        {"a damaged stream", Png(layout, stream.substr(0, 2) + "\xff\xff" + stream.substr(4), 9, ""),
         layout.height},
        {"no end chunk", noEnd, layout.height},
        {"an end chunk with data", endWithData, layout.height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> rows(layout.RowBytes() * c.height);
        const bool read = UnfilteredPngRows(c.png, c.height, layout.RowBytes(), 1, rows.data());
        EXPECT_EQ(read, std::string(c.name).starts_with("sound"));
        if (read) {
            EXPECT_EQ(rows, LibpngRows(c.png, layout));
        }
    }
}

// The rows as a zlib stream made with a window of 2^`windowBits` bytes.
std::string DeflatedWithWindow(const std::string& raw, int windowBits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(PngRows, StreamsOfSmallWindowsAreInflatedAsZlibDoes) {
    // Rows of 1,000 bytes, each the same, so that a stream with the whole window takes every row after the
    // first as one match reaching 1,001 bytes back; in chunks of 64 bytes, inflated a chunk at a time.
    std::mt19937 random(29);
    const Layout layout{1000, 8, PNG_COLOR_TYPE_GRAY, 8, 1};
    std::string row(1, '\0');
    for (std::size_t i = 0; i < layout.RowBytes(); ++i)
        row.push_back(static_cast<char>(random() & 0xFF));
    std::string raw;
    for (std::uint32_t y = 0; y < layout.height; ++y)
        raw += row;
    // Made with a 512-byte window, whose header says so: read as libpng reads it.
    const std::string narrow = Png(layout, DeflatedWithWindow(raw, 9), 64, "");
    ASSERT_EQ(static_cast<unsigned char>(narrow[8 + 25 + 8]) >> 4, 1);
    std::vector<std::uint8_t> rows(layout.RowBytes() * layout.height);
    ASSERT_TRUE(UnfilteredPngRows(narrow, layout.height, layout.RowBytes(), 1, rows.data()));
    EXPECT_EQ(rows, LibpngRows(narrow, layout));
    // Made with the whole window, its header saying 512 bytes: zlib refuses the matches reaching past them.
    std::string wide = DeflatedWithWindow(raw, 15);
    const auto cmf = static_cast<unsigned char>((1 << 4) | 8);
    auto flg = static_cast<unsigned char>(static_cast<unsigned char>(wide[1]) & 0xE0);
    flg = static_cast<unsigned char>(flg + (31 - (cmf * 256 + flg) % 31) % 31);
    wide[0] = static_cast<char>(cmf);
    wide[1] = static_cast<char>(flg);
    EXPECT_FALSE(
        UnfilteredPngRows(Png(layout, wide, 64, ""), layout.height, layout.RowBytes(), 1, rows.data()));
}

TEST(PngRows, AdlerSumIsZlibs) {
    // Lengths about the sixteen bytes of a step and the bytes summed before a reduction, of random bytes and
    // of bytes all 255, whose sums grow fastest.
    std::mt19937 random(5);
    for (const std::size_t n : {0, 1, 15, 16, 17, 31, 5551, 5552, 5553, 5568, 11104, 20000}) {
        std::vector<unsigned char> bytes(n);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        for (const bool full : {false, true}) {
            if (full) std::fill(bytes.begin(), bytes.end(), 255);
            SCOPED_TRACE(testing::Message() << n << (full ? " bytes of 255" : " random bytes"));
            const uLong expected = adler32(adler32(0, Z_NULL, 0), bytes.data(), static_cast<uInt>(n));
            EXPECT_EQ(barcodetool::AdlerSum(bytes.data(), n), expected);
        }
    }
}

}  // namespace
