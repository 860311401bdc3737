// Pictures as the barcode front reads and writes them: RGB pixels, top row first, from PNG, BMP, PBM or
// PGM files; and 8-bit gray PNG output for the corpus.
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

// PNG and BMP through the platform's image type; PBM (P1, P4) and PGM (P2, P5) read here. Nothing, with
// `error` set, for a file that cannot be read or is not one of these.
std::optional<Picture> LoadPicture(const std::string& path, std::string* error);

// Parses PBM or PGM bytes; nothing for anything else or a file shorter than its header promises.
std::optional<Picture> ParseNetpbm(const std::string& bytes, std::string* error);

GrayPicture ToGray(const Picture& picture);
bool WriteGrayPng(const GrayPicture& picture, const std::string& path, std::string* error);

}  // namespace barcodetool
