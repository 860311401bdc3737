// 1-bit downscaling by counting black pixels a byte, nibble or bit pair at a time.
#include "ocrcore/downscale.h"

#include <array>
#include <cstring>
#include <vector>

#include "ocrcore/node_tree.h"

namespace ocr {

namespace {

struct ZeroCounts {
    std::array<std::int16_t, 4> pair{};
    std::array<std::int16_t, 16> nibble{};
    std::array<std::int16_t, 256> byte{};
    ZeroCounts() {
        // Count black (zero) bits per byte, nibble and bit pair, leaving out a small value's high bits.
        for (int v = 0; v < 256; ++v) {
            int zeros = 0;
            for (int bit = 0; bit < 8; ++bit)
                zeros += ((v >> bit) & 1) == 0;
            byte[v] = static_cast<std::int16_t>(zeros);
            if (v < 16) nibble[v] = static_cast<std::int16_t>(zeros - 4);
            if (v < 4) pair[v] = static_cast<std::int16_t>(zeros - 6);
        }
    }
};

const ZeroCounts& Zeros() {
    static const ZeroCounts zeros;
    return zeros;
}

void Downscale(OcrImage* source, OcrImage* destination, int n, int threshold) {
    const ZeroCounts& z = Zeros();
    const int w = source->header->biWidth;
    const int h = source->header->biHeight;
    const int dw = (w + n - 1) / n;
    const int m = w % 8;
    const int full = w / 8;
    const std::int64_t stride = DibStride(w, 1);
    const std::int64_t dstride = DibStride(dw, 1);
    std::vector<std::int16_t> counters(static_cast<std::size_t>(dw) + 4, 0);
    int outRow = 0;
    auto flush = [&] {
        std::uint8_t* out = destination->bits + outRow * dstride;
        for (int j = 0; j < dw; ++j) {
            // A cell with fewer black pixels than the threshold turns white.
            if (counters[j] < threshold)
                out[j >> 3] = static_cast<std::uint8_t>(out[j >> 3] | (0x80 >> (j & 7)));
        }
        std::fill(counters.begin(), counters.end(), 0);
        ++outRow;
    };
    auto add = [&](int b, std::uint8_t v, int pairs) {
        if (n == 8) {
            counters[b] = static_cast<std::int16_t>(counters[b] + z.byte[v]);
        } else if (n == 4) {
            counters[2 * b] = static_cast<std::int16_t>(counters[2 * b] + z.nibble[v >> 4]);
            if (pairs > 2)
                counters[2 * b + 1] = static_cast<std::int16_t>(counters[2 * b + 1] + z.nibble[v & 15]);
        } else {
            for (int p = 0; p < pairs; ++p) {
                counters[4 * b + p] =
                    static_cast<std::int16_t>(counters[4 * b + p] + z.pair[(v >> (6 - 2 * p)) & 3]);
            }
        }
    };
    for (int r = 0; r < h; ++r) {
        std::uint8_t* row = source->bits + r * stride;
        for (int b = 0; b < full; ++b)
            add(b, row[b], 4);
        if (m > 0) {
            // The padding bits past the row's end are set white so they count no ink.
            row[full] = static_cast<std::uint8_t>(row[full] | (0xFF >> m));
            add(full, row[full], (m + 1) / 2);
        }
        if (r % n == n - 1) flush();
    }
    if (h % n != 0) flush();
}

}  // namespace

int OcrImageDownscale(OcrImage* source, OcrImage* destination, std::uint16_t* factor, std::int16_t weight) {
    if (source == nullptr || source->header == nullptr || destination == nullptr || factor == nullptr)
        return -2;
    const int w = source->header->biWidth;
    const int h = source->header->biHeight;
    if (*factor == 0) {
        const long long pixels = static_cast<long long>(w) * h;
        // Unasked, pages up to a quarter, 1 and 8 megapixels shrink by 1, 2 and 4, bigger ones by 8.
        *factor = pixels <= 262144 ? 1 : pixels <= 1048576 ? 2 : pixels <= 8388608 ? 4 : 8;
    }
    const int n = *factor == 1 || *factor == 2 || *factor == 8 ? *factor : 4;
    // A cell stays black when about a tenth of its n x n pixels (times the weight) are ink.
    const int k = (weight == 0 ? 1 : weight) * n * n + 5;
    const int threshold = k >= 20 ? k / 10 : 1;
    const int dw = static_cast<std::int16_t>((w + n - 1) / n);
    const int dh = static_cast<std::int16_t>((h + n - 1) / n);
    const std::int64_t dstride = DibStride(dw, 1);
    auto* block = static_cast<std::uint8_t*>(AllocZeroed(1, 48 + static_cast<std::size_t>(dstride * dh)));
    if (block == nullptr) return -2;
    auto* header = reinterpret_cast<foundation::tagBITMAPINFOHEADER*>(block);
    *header = foundation::tagBITMAPINFOHEADER{40, dw, dh, 1, 1, 0, static_cast<std::uint32_t>(dstride * dh),
                                              0,  0,  0,  0};
    destination->header = header;
    destination->palette = reinterpret_cast<foundation::tagRGBQUAD*>(block + 40);
    destination->palette[1] = foundation::tagRGBQUAD{255, 255, 255, 0};
    destination->bits = block + 48;
    if (n == 1) {
        std::memcpy(destination->bits, source->bits, header->biSizeImage);
    } else if (n == 2) {
        DownscaleBy2(source, destination, threshold);
    } else if (n == 8) {
        DownscaleBy8(source, destination, threshold);
    } else {
        DownscaleBy4(source, destination, threshold);
    }
    return 1;
}

void DownscaleBy2(OcrImage* source, OcrImage* destination, int threshold) {
    Downscale(source, destination, 2, threshold);
}
void DownscaleBy4(OcrImage* source, OcrImage* destination, int threshold) {
    Downscale(source, destination, 4, threshold);
}
void DownscaleBy8(OcrImage* source, OcrImage* destination, int threshold) {
    Downscale(source, destination, 8, threshold);
}

}  // namespace ocr
