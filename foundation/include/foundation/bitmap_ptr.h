// tagBITMAPPTR: a device-independent bitmap in the layout of the BMP file format, as three pointers into one
// block: the 40-byte information header, the palette (4 bytes an entry: blue, green, red, reserved) and the
// pixel rows (each padded to a multiple of 4 bytes; bottom row first when the height is positive). The
// block is freed through the header pointer only.
#pragma once

#include <cstdint>

namespace foundation {

struct tagBITMAPINFOHEADER {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
static_assert(sizeof(tagBITMAPINFOHEADER) == 40);

struct tagRGBQUAD {
    std::uint8_t rgbBlue;
    std::uint8_t rgbGreen;
    std::uint8_t rgbRed;
    std::uint8_t rgbReserved;
};

struct tagBITMAPPTR {
    tagBITMAPINFOHEADER* header = nullptr;
    tagRGBQUAD* palette = nullptr;
    std::uint8_t* bits = nullptr;
};

}  // namespace foundation
