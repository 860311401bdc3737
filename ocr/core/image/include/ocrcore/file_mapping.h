// Read-only mappings of whole data files, shared by the engine core, character recognition and every
// language-resource loader.
#pragma once

#include <cstdint>

namespace ocr {

// Maps the file at `path` whole, shared and read-only. Returns the base, or null when the file cannot be
// opened, measured or mapped (an empty file included); *size receives the file size (low 32 bits) only on
// success. `label` names the resource for the caller and `handle` is the caller's slot kept beside the base;
// neither is used.
const std::uint8_t* MapFileReadOnly(const char* path, const char* label, void** handle, std::uint32_t* size);

// Releases a mapping of `size` bytes; nothing for a null base.
void UnmapFile(const void* base, void* handle, std::uint32_t size);

// How many mappings were made and released since the process started, and their bytes: tests read it to
// see that a loader releases what it maps.
struct FileMappingTally {
    int mapped = 0;
    int released = 0;
    std::uint64_t mappedBytes = 0;
    std::uint64_t releasedBytes = 0;
};
FileMappingTally OcrFileMappingTally();

// The three values a caller keeps for one mapping.
struct MappedSlot {
    const std::uint8_t* base = nullptr;
    void* handle = nullptr;
    std::uint32_t size = 0;

    bool mapped() const { return base != nullptr; }
    // Maps `path` into the slot; false (slot left empty) when that fails.
    bool map(const char* path, const char* label);
    void unmap();
};

}  // namespace ocr
