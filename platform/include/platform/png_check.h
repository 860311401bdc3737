// A walk over a PNG file's chunks before a decoder sees it, so that a length or an image size the
// file claims is checked against the bytes it holds before anything is allocated for it. Chunks are a
// 4-byte big-endian length, a 4-byte type, the data and a CRC, after the 8-byte signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform::png {

// Most pixels an image may have (a page scanned at 600 dpi on A3 is about 70 million).
inline constexpr std::uint64_t kMaxPixels = 100'000'000;

inline std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Deflate codes at most this many bytes in one (a run of 258 bytes in under two bits), so image data fewer
// than its rows' bytes over this cannot hold the image, however it is compressed.
inline constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The bytes of the image's rows before compression: a filter byte and the packed pixels each row. The
// interlaced form holds a few more; this is the least any form holds.
inline std::uint64_t rawImageBytes(std::uint64_t width, std::uint64_t height, std::uint8_t depth,
                                   std::uint8_t colourType) {
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    return height * (1 + (width * depth * channels + 7) / 8);
}

// Empty when every chunk up to IEND lies inside the bytes, the header's size is within kMaxPixels and the
// image data could hold the image; otherwise why the file is refused. `data` starts with the PNG signature.
inline std::string check(const std::uint8_t* data, std::size_t length) {
    constexpr std::size_t kSignatureSize = 8;
    constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
    constexpr std::uint32_t kHeaderSize = 13;
    if (length < kSignatureSize + kChunkOverhead + kHeaderSize)
        return "the PNG data is too short for its header";
    std::size_t at = kSignatureSize;
    bool first = true;
    std::uint64_t raw = 0, imageData = 0;
    while (true) {
        if (length - at < kChunkOverhead) return "the PNG data ends before its IEND chunk";
        const std::uint32_t size = be32(data + at);
        const std::uint8_t* type = data + at + 4;
        if (size > length - at - kChunkOverhead)
            return "a PNG chunk claims " + std::to_string(size) + " bytes but the data holds " +
                   std::to_string(length - at - kChunkOverhead) + " after it";
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || size != kHeaderSize)
                return "the PNG data does not begin with its header chunk";
            const std::uint64_t width = be32(type + 4), height = be32(type + 8);
            if (width == 0 || height == 0) return "the PNG image has no pixels";
            if (width * height > kMaxPixels)
                return "the PNG image is " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, more than the limit of " + std::to_string(kMaxPixels / 1'000'000) +
                       " megapixels";
            raw = rawImageBytes(width, height, type[12], type[13]);
            first = false;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) imageData += size;
        at += kChunkOverhead + size;
        if (std::memcmp(type, "IEND", 4) != 0) continue;
        if (imageData == 0) return "the PNG data holds no image data (no IDAT chunk)";
        if (imageData < raw / kMaxDeflateRatio)
            return "the PNG image data holds " + std::to_string(imageData) + " bytes, too few for the " +
                   std::to_string(raw) + " bytes of its rows";
        return {};
    }
}

}  // namespace platform::png
