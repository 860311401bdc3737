// Making the reader's input from a picture.
#include "barcodetool/reader_input.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ocrcore/hd_bitmap.h"
#include "ocrcore/image_tools.h"

namespace barcodetool {

namespace {

size_t Stride(int width, int bits) {
    return static_cast<size_t>((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4;
}

void Point(ReaderImage* r, int bits) {
    r->image.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(r->block.data());
    r->image.palette = reinterpret_cast<foundation::tagRGBQUAD*>(r->block.data() + 40);
    r->image.bits = r->block.data() + 40 + (4u << bits);
}

// The header and palette, and the rows all light (every bit 1); without `lightRows`, room for the rows,
// which the caller appends bottom row first and then points the image at (Point).
ReaderImage Block(int width, int height, int bits, bool lightRows = true) {
    ReaderImage r;
    const size_t palette = 4u << bits;
    const size_t rows = Stride(width, bits) * static_cast<size_t>(height);
    if (lightRows) {
        r.block.assign(40 + palette + rows, 0xFF);
        std::memset(r.block.data(), 0, 40 + palette);
    } else {
        r.block.reserve(40 + palette + rows);
        r.block.assign(40 + palette, 0);
    }
    const std::uint32_t size = 40, colours = 1u << bits;
    const std::uint16_t planes = 1, depth = static_cast<std::uint16_t>(bits);
    const std::uint32_t imageSize =
        static_cast<std::uint32_t>(Stride(width, bits) * static_cast<size_t>(height));
    std::memcpy(r.block.data(), &size, 4);
    std::memcpy(r.block.data() + 4, &width, 4);
    std::memcpy(r.block.data() + 8, &height, 4);
    std::memcpy(r.block.data() + 12, &planes, 2);
    std::memcpy(r.block.data() + 14, &depth, 2);
    std::memcpy(r.block.data() + 20, &imageSize, 4);
    std::memcpy(r.block.data() + 32, &colours, 4);
    for (std::uint32_t i = 0; i < colours; ++i) {
        const auto v = static_cast<std::uint8_t>(bits == 1 ? 255 * i : i);
        std::uint8_t* entry = r.block.data() + 40 + 4 * i;
        entry[0] = entry[1] = entry[2] = v;
    }
    if (lightRows) Point(&r, bits);
    return r;
}

// The 1-bit image of a picture whose pixel i (row by row, top row first) is dark where dark(i) says.
template <class Dark>
ReaderImage OneBitImage(int width, int height, Dark&& dark) {
    ReaderImage r = Block(width, height, 1);
    const size_t stride = Stride(width, 1);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = r.image.bits + stride * static_cast<size_t>(height - 1 - y);
        const size_t first = static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            if (dark(first + static_cast<size_t>(x)))
                row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
    }
    return r;
}

// Each byte with its bits in the other order: a mask of eight pixels, the first the lowest bit, as a 1-bit
// row holds them, the first the highest.
constexpr auto kReversedBits = [] {
    std::array<std::uint8_t, 256> reversed{};
    for (unsigned b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (1u << k)) reversed[b] = static_cast<std::uint8_t>(reversed[b] | (0x80u >> k));
    return reversed;
}();

// The darkest and the lightest level of a picture of at least one pixel, sixteen pixels at a step.
std::pair<std::uint8_t, std::uint8_t> LevelRange(const std::vector<std::uint8_t>& levels) {
    std::uint8_t darkest = 255, lightest = 0;
    size_t i = 0;
#if defined(__SSE2__)
    if (levels.size() >= 16) {
        __m128i least = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels.data()));
        __m128i most = least;
        for (i = 16; i + 16 <= levels.size(); i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels.data() + i));
            least = _mm_min_epu8(least, v);
            most = _mm_max_epu8(most, v);
        }
        alignas(16) std::uint8_t lows[16], highs[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(lows), least);
        _mm_store_si128(reinterpret_cast<__m128i*>(highs), most);
        darkest = *std::min_element(lows, lows + 16);
        lightest = *std::max_element(highs, highs + 16);
    }
#endif
    for (; i < levels.size(); ++i) {
        darkest = std::min(darkest, levels[i]);
        lightest = std::max(lightest, levels[i]);
    }
    return {darkest, lightest};
}

// The 1-bit image of a gray picture dark exactly where its level is `darkLevel` (-1: all light), sixteen
// pixels at a step: their mask of that level taken as two row bytes.
ReaderImage LevelImage(const GrayPicture& gray, int darkLevel) {
    ReaderImage r = Block(gray.width, gray.height, 1);
    if (darkLevel < 0) return r;
    const size_t stride = Stride(gray.width, 1);
    const auto level = static_cast<std::uint8_t>(darkLevel);
    for (int y = 0; y < gray.height; ++y) {
        std::uint8_t* row = r.image.bits + stride * static_cast<size_t>(gray.height - 1 - y);
        const std::uint8_t* levels = gray.gray.data() + static_cast<size_t>(y) * gray.width;
        int x = 0;
#if defined(__SSE2__)
        const __m128i dark = _mm_set1_epi8(static_cast<char>(level));
        for (; x + 16 <= gray.width; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + x));
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, dark)));
            row[x >> 3] = static_cast<std::uint8_t>(~kReversedBits[mask & 0xFF]);
            row[(x >> 3) + 1] = static_cast<std::uint8_t>(~kReversedBits[mask >> 8]);
        }
#endif
        for (; x < gray.width; ++x)
            if (levels[x] == level) row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
    }
    return r;
}

}  // namespace

ReaderImage OneBitReaderImage(int width, int height, const std::vector<bool>& dark) {
    return OneBitImage(width, height, [&](size_t i) { return dark[i]; });
}

ReaderImage GrayReaderImage(const GrayPicture& gray) {
    ReaderImage r = Block(gray.width, gray.height, 8, false);
    const size_t width = static_cast<size_t>(std::max(gray.width, 0));
    const size_t padding = Stride(gray.width, 8) - width;
    for (int y = gray.height - 1; y >= 0; --y) {
        const std::uint8_t* row = gray.gray.data() + static_cast<size_t>(y) * width;
        r.block.insert(r.block.end(), row, row + width);
        r.block.insert(r.block.end(), padding, 0xFF);
    }
    Point(&r, 8);
    return r;
}

ReaderImage KernelOneBitReaderImage(const GrayPicture& gray) {
    // The kernel's text-line binariser run on the gray block itself, as KernelImageToOneBit runs it on its
    // copy: the 1-bit header, palette and rows it leaves at the block's start are the ones that call
    // returns, without the two copies of the picture.
    ReaderImage r = GrayReaderImage(gray);
    ocr::CHDBitmap bitmap(&r.image);
    ocr::CImageTools tools(&bitmap);
    if (bitmap.header() == nullptr || !tools.BinarizeTextLine()) return ReaderImage{};
    r.block.resize(48 + static_cast<std::size_t>(r.image.header->biSizeImage));
    r.image.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(r.block.data());
    r.image.palette = reinterpret_cast<foundation::tagRGBQUAD*>(r.block.data() + 40);
    r.image.bits = r.block.data() + 48;
    return r;
}

ReaderImage MakeReaderImage(const Picture& picture, InputDepth depth) {
    return MakeReaderImage(picture, ToGray(picture), depth);
}

ReaderImage MakeReaderImage(const Picture& picture, const GrayPicture& gray, InputDepth depth) {
    return MakeReaderImage(gray, CountColours(picture), depth);
}

ReaderImage MakeReaderImage(const GrayPicture& gray, int colours, InputDepth depth) {
    if (depth == InputDepth::Gray) return GrayReaderImage(gray);
    if (colours > 2) return KernelOneBitReaderImage(gray);
    // Two colours or fewer: the darker one is the 0 bit, whatever order a palette lists them in; two colours
    // of one gray level, or one colour, are all light. Of two colours of different levels a pixel has the
    // darker one exactly where it has the darker level.
    int darkLevel = -1;
    if (colours == 2 && !gray.gray.empty()) {
        const auto [darkest, lightest] = LevelRange(gray.gray);
        if (darkest != lightest) darkLevel = darkest;
    }
    return LevelImage(gray, darkLevel);
}

}  // namespace barcodetool
