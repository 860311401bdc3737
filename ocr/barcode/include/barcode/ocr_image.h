// Stand-in for the engine image record until the engine core's own header lands: three pointers into one
// device-independent bitmap block (40-byte header, palette, bottom-up rows padded to 4 bytes).
#pragma once

#include <cstdint>

namespace ocr {

struct OcrImage {
    void* header = nullptr;
    void* palette = nullptr;
    std::uint8_t* bits = nullptr;
};

}  // namespace ocr
