// BMP reading: file header, information header, palette and rows.
#include "bmp_reader.h"

#include <vector>

namespace platform::bmp {

namespace {

std::uint32_t u32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

}  // namespace

cairo_surface_t* decode(const std::uint8_t* data, std::size_t length) {
    if (!data || length < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M')
        return nullptr;
    const std::uint64_t pixelOffset = u32(data + 10);
    const std::uint8_t* info = data + kFileHeaderSize;
    const std::uint32_t infoSize = u32(info);
    const std::int64_t width = static_cast<std::int32_t>(u32(info + 4));
    const std::int64_t rawHeight = static_cast<std::int32_t>(u32(info + 8));
    const unsigned bitCount = u16(info + 14);
    const std::uint32_t compression = u32(info + 16);
    const std::uint32_t coloursUsed = u32(info + 32);
    if (infoSize < kInfoHeaderSize || kFileHeaderSize + infoSize > length || u16(info + 12) != 1)
        return nullptr;
    if (compression != 0) return nullptr;
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    if (bitCount != 1 && bitCount != 2 && bitCount != 4 && bitCount != 8 && bitCount != 16 &&
        bitCount != 24 && bitCount != 32)
        return nullptr;

    std::vector<std::uint32_t> palette;
    if (bitCount <= 8) {
        const std::uint64_t maxEntries = 1u << bitCount;
        const std::uint64_t entries = coloursUsed == 0 || coloursUsed > maxEntries ? maxEntries : coloursUsed;
        const std::uint64_t start = kFileHeaderSize + infoSize;
        if (start + 4 * entries > length) return nullptr;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* q = data + start + 4 * i;
            palette.push_back(static_cast<std::uint32_t>(q[2]) << 16 | q[1] << 8 | q[0]);
        }
    }
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset > length ||
        rowBytes * static_cast<std::uint64_t>(height) > length - pixelOffset)
        return nullptr;

    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row =
            data + pixelOffset + rowBytes * static_cast<std::uint64_t>(topDown ? y : height - 1 - y);
        auto* dst = reinterpret_cast<std::uint32_t*>(out + y * stride);
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t rgb = 0;
            switch (bitCount) {
                case 32:
                case 24: {
                    const std::uint8_t* p = row + x * (bitCount / 8);
                    rgb = static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
                    break;
                }
                case 16: {
                    const unsigned v = u16(row + 2 * x);
                    auto widen = [](unsigned five) { return (five << 3) | (five >> 2); };
                    rgb = widen((v >> 10) & 31) << 16 | widen((v >> 5) & 31) << 8 | widen(v & 31);
                    break;
                }
                default: {
                    const std::uint64_t bit = static_cast<std::uint64_t>(x) * bitCount;
                    const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
                    const unsigned index = (row[bit / 8] >> shift) & ((1u << bitCount) - 1);
                    rgb = index < palette.size() ? palette[index] : 0;
                    break;
                }
            }
            dst[x] = 0xFF000000u | rgb;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace platform::bmp
