// Row transitions and row runs.
#include "row_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace ocr {

namespace barcode {

RowImage ViewOf(const OcrImage& image) {
    RowImage view;
    if (!image.header) return view;
    const auto* header = reinterpret_cast<const std::uint8_t*>(image.header);
    std::uint16_t bits = 0;
    std::memcpy(&view.width, header + 4, 4);
    std::memcpy(&view.height, header + 8, 4);
    std::memcpy(&bits, header + 14, 2);
    view.bitsPerPixel = bits;
    view.pixels = image.bits;
    if (view.width > 0) view.stride = RowStride(view.width, view.bitsPerPixel);
    return view;
}

}  // namespace barcode

namespace {

// The set bits of every byte, looked up: without a processor instruction for it std::popcount is a call.
constexpr auto kBitsSet = [] {
    std::array<std::uint8_t, 256> bits{};
    for (unsigned b = 0; b < 256; ++b)
        bits[b] = static_cast<std::uint8_t>(std::popcount(b));
    return bits;
}();

// The set bits of a 64-bit number, summed within its bytes and then across them.
int RowWordBitsSet(std::uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

// The pixels of byte j of a 1-bit row that differ from the pixel before them (the row's start counting as
// light), highest bit first, kept only at pixels first..last.
unsigned ByteChanges(const std::uint8_t* pixels, std::int32_t j, std::int32_t first, std::int32_t last) {
    const unsigned b = pixels[j];
    const unsigned before = j > 0 ? (pixels[j - 1] & 1u) : 1u;
    unsigned changes = ((b ^ (b >> 1)) & 0x7Fu) | ((before ^ (b >> 7)) << 7);
    if (j == first >> 3) changes &= 0xFFu >> (first & 7);
    if (j == last >> 3) changes &= (0xFFu << (7 - (last & 7))) & 0xFFu;
    return changes;
}

// The same of the eight whole bytes from byte j (j > 0) as one 64-bit number, first pixel highest.
std::uint64_t WordChanges(const std::uint8_t* pixels, std::int32_t j) {
    const std::uint64_t word = barcode::BigEndianWord(pixels + j);
    const std::uint64_t before = pixels[j - 1] & 1u;
    return word ^ ((word >> 1) | (before << 63));
}

// The same as WordChanges with the first pixel the lowest bit: the bits of each byte reversed.
std::uint64_t WordChangesFirstLowest(const std::uint8_t* pixels, std::int32_t j) {
    std::uint64_t word = 0;
    std::memcpy(&word, pixels + j, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    word = ((word >> 1) & 0x5555555555555555ull) | ((word & 0x5555555555555555ull) << 1);
    word = ((word >> 2) & 0x3333333333333333ull) | ((word & 0x3333333333333333ull) << 2);
    word = ((word >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((word & 0x0F0F0F0F0F0F0F0Full) << 4);
    const std::uint64_t before = pixels[j - 1] & 1u;
    return word ^ ((word << 1) | before);
}

// The first dark pixel of a 1-bit row, or its width where it has none: whole light words of 64 pixels passed
// over, then light bytes, then the light pixels of the byte the first dark one is in.
std::int32_t FirstDarkOneBit(const std::uint8_t* pixels, std::int32_t width) {
    std::int32_t x = 0;
    for (; x + 64 <= width; x += 64) {
        std::uint64_t word = 0;
        std::memcpy(&word, pixels + (x >> 3), sizeof word);
        if (word != ~std::uint64_t{0}) break;
    }
    while (x + 8 <= width && pixels[x >> 3] == 0xFF)
        x += 8;
    if (x >= width) return width;
    // A byte with no dark pixel here is the row's last, partly past its end.
    const auto dark = static_cast<std::uint8_t>(~pixels[x >> 3]);
    if (dark == 0) return width;
    return std::min(width, x + std::countl_zero(dark));
}

// The 1-bit count a byte at a time from the first dark pixel x: per byte the pixels that differ from the
// pixel before them, eight whole bytes at a time counted by `bitsSet`.
template <typename WordBitsSet>
__attribute__((always_inline)) inline std::int32_t OneBitTransitionsFrom(const std::uint8_t* pixels,
                                                                         std::int32_t width, std::int32_t x,
                                                                         WordBitsSet bitsSet) {
    if (x + 1 >= width) return 0;
    // Pixel p is bit 7 - (p & 7) of byte p >> 3; changes are counted at pixels first..width-1.
    const std::int32_t first = x + 1, last = width - 1;
    std::int32_t count = 0;
    auto byteChanges = [&](std::int32_t j) { return kBitsSet[ByteChanges(pixels, j, first, last)]; };
    std::int32_t j = first >> 3;
    if (j <= last >> 3) {
        count += byteChanges(j);
        ++j;
    }
    // Eight whole bytes at a time between the first byte and the last: the row's pixels as one 64-bit
    // number, first pixel highest, each compared with the one before it.
    for (; j + 8 <= last >> 3; j += 8) {
        count += bitsSet(WordChanges(pixels, j));
        if (count >= kBarcodeMaxRuns) return kBarcodeMaxRuns;
    }
    for (; j <= last >> 3; ++j) {
        count += byteChanges(j);
        if (count >= kBarcodeMaxRuns) return kBarcodeMaxRuns;
    }
    return std::min<std::int32_t>(count, kBarcodeMaxRuns);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BARCODE_COUNT_INSTRUCTION 1
// The same with the processor's instruction that counts a word's set bits, where it has one.
__attribute__((target("popcnt"))) std::int32_t OneBitTransitionsCounted(const std::uint8_t* pixels,
                                                                        std::int32_t width, std::int32_t x) {
    return OneBitTransitionsFrom(
        pixels, width, x,
        [](std::uint64_t v) __attribute__((always_inline)) { return __builtin_popcountll(v); });
}
#endif

std::int32_t OneBitTransitions(const barcode::RowImage& image, const std::uint8_t* pixels) {
    const std::int32_t width = image.width, x = FirstDarkOneBit(pixels, width);
#if defined(BARCODE_COUNT_INSTRUCTION)
    static const bool counts = __builtin_cpu_supports("popcnt");
    if (counts) return OneBitTransitionsCounted(pixels, width, x);
#endif
    return OneBitTransitionsFrom(pixels, width, x, RowWordBitsSet);
}

// The 1-bit runs a byte, or eight bytes, at a time: the changes found at once and taken in pixel order. The
// row's first pixel not skipped is dark, so the list opens with a bar, and a run stored at an even place is
// a bar.
void OneBitRuns(const barcode::RowImage& image, const std::uint8_t* pixels, std::int32_t x,
                std::uint32_t* runs, std::int32_t* count) {
    const std::int32_t width = image.width;
    const std::int32_t first = x + 1, last = width - 1;
    std::int32_t stored = 0, start = x;
    // The changes at pixels j * 8 + (the leading zeros of `changes`): false when the list is full.
    auto take = [&](std::int32_t j, std::uint8_t changes) {
        while (changes) {
            const int bit = std::countl_zero(changes);
            const std::int32_t p = j * 8 + bit;
            runs[stored++] = static_cast<std::uint32_t>(p - start);
            if (stored == kBarcodeMaxRuns) return false;
            start = p;
            changes = static_cast<std::uint8_t>(changes ^ (0x80u >> bit));
        }
        return true;
    };
    // The same of the 64 pixels from byte j, the changes the lowest set bits first; while the list has room
    // for a change at every pixel, it is not looked at per change.
    auto takeWord = [&](std::int32_t j) {
        std::uint64_t changes = WordChangesFirstLowest(pixels, j);
        const std::int32_t base = j * 8;
        if (stored <= kBarcodeMaxRuns - 64) {
            for (; changes != 0; changes &= changes - 1) {
                const std::int32_t p = base + std::countr_zero(changes);
                runs[stored++] = static_cast<std::uint32_t>(p - start);
                start = p;
            }
            return true;
        }
        for (; changes != 0; changes &= changes - 1) {
            const std::int32_t p = base + std::countr_zero(changes);
            runs[stored++] = static_cast<std::uint32_t>(p - start);
            if (stored == kBarcodeMaxRuns) return false;
            start = p;
        }
        return true;
    };
    auto byte = [&](std::int32_t j) {
        return take(j, static_cast<std::uint8_t>(ByteChanges(pixels, j, first, last)));
    };
    std::int32_t j = first >> 3;
    bool room = true;
    if (first <= last) {
        room = byte(j);
        ++j;
        // Eight whole bytes at a time between the first byte and the last, as in OneBitTransitions.
        for (; room && j + 8 <= last >> 3; j += 8)
            room = takeWord(j);
        for (; room && j <= last >> 3; ++j)
            room = byte(j);
    }
    if (!room) {
        *count = stored;
        return;
    }
    if (stored % 2 == 0) runs[stored++] = static_cast<std::uint32_t>(width - start);
    *count = stored;
}

}  // namespace

std::int32_t BarcodeRowTransitions(const barcode::RowImage& image, std::int32_t row) {
    if (image.bitsPerPixel != 1 && image.bitsPerPixel != 8) return 0;
    const std::uint8_t* pixels = image.row(row);
    if (image.bitsPerPixel == 1) return OneBitTransitions(image, pixels);
    std::int32_t x = 0;
    while (x < image.width && !image.dark(pixels, x))
        ++x;
    if (x == image.width) return 0;
    std::int32_t count = 0;
    bool previous = true;
    for (; x < image.width; ++x) {
        const bool dark = image.dark(pixels, x);
        if (dark != previous && ++count == kBarcodeMaxRuns) return count;
        previous = dark;
    }
    return count;
}

void BarcodeRowRuns(const barcode::RowImage& image, std::uint32_t* runs, std::int32_t* count,
                    std::int32_t row) {
    *count = 1;
    runs[0] = 0;
    if (image.bitsPerPixel != 1 && image.bitsPerPixel != 8) return;
    const std::uint8_t* pixels = image.row(row);
    if (image.bitsPerPixel == 1) {
        const std::int32_t x = FirstDarkOneBit(pixels, image.width);
        if (x < image.width) OneBitRuns(image, pixels, x, runs, count);
        return;
    }
    std::int32_t x = 0;
    while (x < image.width && image.blank(pixels, x))
        ++x;
    if (x == image.width) return;
    std::int32_t stored = 0;
    bool dark = image.dark(pixels, x);
    if (!dark) runs[stored++] = 0;  // a leading gray pixel opens the list with an empty bar
    std::uint32_t width = 0;
    for (; x < image.width; ++x) {
        const bool d = image.dark(pixels, x);
        if (d != dark) {
            runs[stored++] = width;
            if (stored == kBarcodeMaxRuns) break;
            width = 0;
            dark = d;
        }
        ++width;
    }
    if (stored < kBarcodeMaxRuns && dark) runs[stored++] = width;
    *count = stored;
}

}  // namespace ocr
