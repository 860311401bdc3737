// Private: reader of BMP files (uncompressed, 1 to 32 bits a pixel), checked against their own header and
// length before any offset in them is used.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace platform::bmp {

// Largest width and height accepted (Cairo's limit for image surfaces).
inline constexpr std::int64_t kMaxSide = 32767;

// An image surface (RGB24) of the file's pixels, or null when the bytes are not a BMP file this reader
// understands or do not hold what the header promises.
cairo_surface_t* decode(const std::uint8_t* data, std::size_t length);

}  // namespace platform::bmp
