// Colour-to-gray conversion through per-call lookup tables.
#include "ocrcore/gray_convert.h"

#include <array>
#include <cstdint>

namespace ocr {

namespace {

enum class Layout { Rgb555, Rgb565, Bgr24, Rgba32, None };

Layout LayoutOf(int bits, bool is565) {
    switch (bits) {
        case 16:
            return is565 ? Layout::Rgb565 : Layout::Rgb555;
        case 24:
            return Layout::Bgr24;
        case 32:
            return Layout::Rgba32;
        default:
            return Layout::None;
    }
}

// The weights as tables: a sum of three products looked up, then one shift by table.
struct GrayTables {
    std::array<std::int16_t, 256> a{}, b{}, c{};
    std::array<std::uint8_t, 4096> shift4{};
    std::array<std::uint8_t, 512> shift1{};
    GrayTables(int wa, int wb, int wc) {
        for (int i = 0; i < 256; ++i) {
            a[i] = static_cast<std::int16_t>(wa * i);
            b[i] = static_cast<std::int16_t>(wb * i);
            c[i] = static_cast<std::int16_t>(wc * i);
        }
        for (int k = 0; k < 4096; ++k)
            shift4[k] = static_cast<std::uint8_t>(k >> 4);
        for (int k = 0; k < 512; ++k)
            shift1[k] = static_cast<std::uint8_t>(k >> 1);
    }
};

void ConvertRow(Layout layout, const GrayTables& t, const std::uint8_t* in, std::uint8_t* out, int w) {
    switch (layout) {
        case Layout::Bgr24:
            for (int x = 0; x < w; ++x, in += 3)
                out[x] = t.shift4[t.a[in[0]] + t.b[in[1]] + t.c[in[2]]];
            break;
        case Layout::Rgba32:
            for (int x = 0; x < w; ++x, in += 4)
                out[x] = t.shift4[t.c[in[0]] + t.b[in[1]] + t.a[in[2]]];
            break;
        case Layout::Rgb555:
            for (int x = 0; x < w; ++x, in += 2) {
                const int v = in[0] | (in[1] << 8);
                out[x] = t.shift1[t.a[v & 0x1F] + t.b[(v >> 5) & 0x1F] + t.c[(v >> 10) & 0x1F]];
            }
            break;
        case Layout::Rgb565:
            for (int x = 0; x < w; ++x, in += 2) {
                const int v = in[0] | (in[1] << 8);
                out[x] = t.shift4[t.a[v & 0x1F] + t.b[(v >> 5) & 0x3F] + t.c[(v >> 11) & 0x1F]];
            }
            break;
        case Layout::None:
            break;
    }
}

// Sets up the 8-bit destination: a new white image, or the header and ramp written into its block.
bool SetUpGray(const OcrImage& source, OcrImage* destination, int w, int h, int allocate) {
    const foundation::tagBITMAPINFOHEADER& sh = *source.header;
    if (allocate != 0) {
        return OcrImageInit(destination, w, h, 8, sh.biXPelsPerMeter, sh.biYPelsPerMeter, 1) == 1;
    }
    if (destination->header == nullptr) return false;
    *destination->header = foundation::tagBITMAPINFOHEADER{40,
                                                           w,
                                                           h,
                                                           1,
                                                           8,
                                                           0,
                                                           static_cast<std::uint32_t>(DibStride(w, 8) * h),
                                                           sh.biXPelsPerMeter,
                                                           sh.biYPelsPerMeter,
                                                           256,
                                                           0};
    OcrImageAttach(destination, destination->header);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        destination->palette[i] = foundation::tagRGBQUAD{v, v, v, 0};
    }
    return true;
}

int Convert(const OcrImage* source, OcrImage* destination, PackedRect box, int allocate, bool is565,
            bool whole) {
    if (source == nullptr || source->header == nullptr || destination == nullptr) return 0;
    const foundation::tagBITMAPINFOHEADER& sh = *source->header;
    const Layout layout = LayoutOf(sh.biBitCount, is565);
    if (is565 && layout != Layout::Rgb565) return 0;
    if (whole)
        box = PackedRect{0, static_cast<std::int16_t>(sh.biHeight - 1),
                         static_cast<std::int16_t>(sh.biWidth - 1), 0};
    const int w = whole ? sh.biWidth : box.right - box.left + 1;
    const int h = whole ? sh.biHeight : box.top - box.bottom + 1;
    if (w <= 0 || h <= 0) return 0;
    if (!SetUpGray(*source, destination, w, h, allocate)) return 0;
    if (layout == Layout::None) return 1;
    if (box.left < 0 || box.bottom < 0 || box.left + w > sh.biWidth || box.bottom + h > sh.biHeight) return 0;
    // Gray is 2 parts blue, 9 green and 5 red in 16; the 16-bit tables also scale the fields to 8 bits.
    const GrayTables tables = layout == Layout::Rgb565 ? GrayTables(16, 36, 40) : GrayTables(2, 9, 5);
    const std::int64_t sourceStride = DibStride(sh.biWidth, sh.biBitCount);
    const std::int64_t stride = DibStride(w, 8);
    const int bytesPerPixel = sh.biBitCount / 8;
    for (int i = 0; i < h; ++i) {
        const std::uint8_t* in = source->bits + (box.bottom + i) * sourceStride + bytesPerPixel * box.left;
        ConvertRow(layout, tables, in, destination->bits + i * stride, w);
    }
    return 1;
}

}  // namespace

int OcrImageCropToGray(const OcrImage* source, OcrImage* destination, PackedRect box, int allocate) {
    return Convert(source, destination, box, allocate, false, false);
}

int OcrImageCropToGray565(const OcrImage* source, OcrImage* destination, PackedRect box, int allocate) {
    return Convert(source, destination, box, allocate, true, false);
}

int OcrImageToGray(const OcrImage* source, OcrImage* destination, int allocate) {
    return Convert(source, destination, PackedRect{}, allocate, false, true);
}

}  // namespace ocr
