// Test helpers: run arrays from module widths or from a symbol's module bits, and small engine images
// built from run arrays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ocrcore/ocr_image.h"
#include "row_image.h"

namespace barcode_test {

// Runs of patterns written as digits of module widths ("211214"), bar first, bars and spaces alternating
// across the patterns; each module is `px` pixels wide.
inline std::vector<std::uint32_t> RunsOf(std::initializer_list<std::string_view> patterns,
                                         std::uint32_t px = 1) {
    std::vector<std::uint32_t> runs;
    for (std::string_view p : patterns)
        for (char c : p)
            runs.push_back(static_cast<std::uint32_t>(c - '0') * px);
    return runs;
}

// Runs of a symbol given as hexadecimal module bits (1 = bar), as a symbol generator's dump prints them.
inline std::vector<std::uint32_t> RunsOfBits(std::string_view hex, std::uint32_t px = 1) {
    std::string bits;
    for (char c : hex) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) continue;
        for (int b = 3; b >= 0; --b)
            bits.push_back((v >> b) & 1 ? '1' : '0');
    }
    std::vector<std::uint32_t> runs;
    size_t i = bits.find('1');
    while (i < bits.size()) {
        size_t j = i;
        while (j < bits.size() && bits[j] == bits[i])
            ++j;
        if (bits[i] == '1' || j < bits.size()) runs.push_back(static_cast<std::uint32_t>((j - i) * px));
        i = j;
    }
    return runs;
}

inline std::vector<std::uint32_t> Reversed(std::vector<std::uint32_t> runs) {
    return {runs.rbegin(), runs.rend()};
}

// Foreign runs around a symbol: `before` runs ahead of it (ending with a space) and `after` behind it
// (starting with a space), each `px` pixels wide.
inline std::vector<std::uint32_t> Framed(const std::vector<std::uint32_t>& symbol, int before, int after,
                                         std::uint32_t px = 1) {
    std::vector<std::uint32_t> runs(static_cast<size_t>(before), px);
    runs.insert(runs.end(), symbol.begin(), symbol.end());
    runs.insert(runs.end(), static_cast<size_t>(after), px);
    return runs;
}

// The 420-entry array a decoder receives.
struct RunRow {
    explicit RunRow(const std::vector<std::uint32_t>& r) : count(static_cast<std::int32_t>(r.size())) {
        std::memcpy(runs, r.data(), std::min<size_t>(r.size(), 420) * sizeof(std::uint32_t));
    }
    std::uint32_t runs[420] = {};
    std::int32_t count;
};

// A DIB block (header, palette, bottom-up rows) with the engine-image record pointing into it.
struct TestImage {
    TestImage(std::int32_t width, std::int32_t height, int bitsPerPixel, std::uint8_t fill = 0xFF)
        : stride(ocr::barcode::RowStride(width, bitsPerPixel)) {
        const size_t paletteBytes = bitsPerPixel <= 8 ? 4u << bitsPerPixel : 0;
        block.assign(40 + paletteBytes + stride * static_cast<size_t>(height > 0 ? height : 0), fill);
        std::memset(block.data(), 0, 40 + paletteBytes);
        const std::uint32_t size = 40;
        const std::uint16_t bits = static_cast<std::uint16_t>(bitsPerPixel);
        std::memcpy(block.data(), &size, 4);
        std::memcpy(block.data() + 4, &width, 4);
        std::memcpy(block.data() + 8, &height, 4);
        std::memcpy(block.data() + 14, &bits, 2);
        image.header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block.data());
        image.palette = reinterpret_cast<foundation::tagRGBQUAD*>(block.data() + 40);
        image.bits = block.data() + 40 + paletteBytes;
        this->width = width;
        this->bitsPerPixel = bitsPerPixel;
    }
    TestImage(const TestImage&) = delete;

    // Dark (true) or light pixel (x, memory row r).
    void set(std::int32_t x, std::int32_t r, bool dark) {
        std::uint8_t* row = image.bits + stride * static_cast<size_t>(r);
        if (bitsPerPixel == 8) {
            row[x] = dark ? 0 : 255;
        } else {
            const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = dark ? (row[x >> 3] & ~mask) : (row[x >> 3] | mask);
        }
    }
    // Paints runs (bar first) from column `left` on rows [from, to).
    void paintRuns(const std::vector<std::uint32_t>& runs, std::int32_t left, std::int32_t from,
                   std::int32_t to) {
        for (std::int32_t r = from; r < to; ++r) {
            std::int32_t x = left;
            for (size_t i = 0; i < runs.size(); ++i)
                for (std::uint32_t k = 0; k < runs[i]; ++k, ++x)
                    set(x, r, i % 2 == 0);
        }
    }
    ocr::barcode::RowImage view() const {
        ocr::barcode::RowImage v;
        v.width = width;
        v.height =
            static_cast<std::int32_t>((block.size() - (image.bits - block.data())) / (stride ? stride : 1));
        v.bitsPerPixel = bitsPerPixel;
        v.stride = stride;
        v.pixels = image.bits;
        return v;
    }

    size_t stride;
    std::int32_t width;
    int bitsPerPixel;
    std::vector<std::uint8_t> block;
    ocr::OcrImage image;
};

// Sum of runs: the pixels a symbol spans.
inline std::int32_t Span(const std::vector<std::uint32_t>& runs) {
    std::int32_t s = 0;
    for (auto r : runs)
        s += static_cast<std::int32_t>(r);
    return s;
}

}  // namespace barcode_test
