// Pictures as the barcode front reads and writes them: RGB pixels, top row first, from PNG, JPEG, TIFF,
// BMP, PBM, PGM or PPM files; and 8-bit gray PNG output for the corpus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace barcodetool {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, top row first

    const std::uint8_t* at(int x, int y) const {
        return rgb.data() + 3 * (static_cast<size_t>(y) * width + x);
    }
};

// An 8-bit gray picture, top row first.
struct GrayPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> gray;

    std::uint8_t& at(int x, int y) { return gray[static_cast<size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return gray[static_cast<size_t>(y) * width + x]; }
};

// The largest picture read, in pixels.
inline constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

// A file ("-" for standard input) as DecodePicture reads it. Nothing, with `error` set to the reason, for a
// file that cannot be read or decoded.
std::optional<Picture> LoadPicture(const std::string& path, std::string* error);

// PNG and BMP through the platform's image type, JPEG through the engine's decoder, TIFF through libtiff
// (where the build has it), PBM, PGM and PPM (P1 to P6) read here; told apart by their first bytes.
std::optional<Picture> DecodePicture(const std::string& bytes, std::string* error);

// Parses PBM, PGM or PPM bytes; nothing for anything else or a file shorter than its header promises.
std::optional<Picture> ParseNetpbm(const std::string& bytes, std::string* error);
std::optional<Picture> DecodeTiff(const std::string& bytes, std::string* error);

GrayPicture ToGray(const Picture& picture);

// The number of distinct colours among the picture's pixels, counted to 3 (3 for three or more).
int CountColours(const Picture& picture);

// A picture as the reader takes it: its gray levels as ToGray makes them and CountColours of its pixels.
struct ReadingPicture {
    GrayPicture gray;
    int colours = 0;
};

// LoadPicture's picture as the reader takes it. A PNG of palette indices, or of gray levels without
// transparency, of at most 8 bits is read straight to its gray levels, without its RGB pixels; any other
// file, or one libpng refuses that way, as LoadPicture reads it, with the same error.
std::optional<ReadingPicture> LoadReadingPicture(const std::string& path, std::string* error);
// The same of a file's bytes, as DecodePicture reads them.
std::optional<ReadingPicture> DecodeReadingPicture(const std::string& bytes, std::string* error);
bool WriteGrayPng(const GrayPicture& picture, const std::string& path, std::string* error);

}  // namespace barcodetool
