// One mapped data file of the OCR data directory, as the code-page maps, neighbour lists, code tables,
// phrase dictionaries and Korean word lists keep it: mapped whole, kept until unmapped.
#pragma once

#include <cstdint>

namespace ocr {

struct DataFileMap {
    const std::uint8_t* base = nullptr;
    std::uint32_t size = 0;

    bool mapped() const { return base != nullptr; }
    // Maps the data directory text followed by `name`; false (nothing kept) when the file cannot be mapped,
    // the path does not fit the engine's 260-byte paths, or `fits` refuses the bytes.
    bool map(const char* name, bool (*fits)(const std::uint8_t* bytes, std::uint32_t size) = nullptr);
    void unmap();
};

}  // namespace ocr
