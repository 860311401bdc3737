// Read-only mappings of whole data files, shared by every language-resource loader and the OCR engine.
#pragma once

#include <cstdint>

namespace langres {

// Maps the file at `path` whole, shared and read-only. Returns the base, or null when the file cannot be
// opened, measured or mapped (an empty file included); *size receives the file size (low 32 bits) only on
// success. `label` names the resource for the caller and `handle` is the caller's slot kept beside the base;
// neither is used.
const std::uint8_t* MapFileReadOnly(const char* path, const char* label, void** handle, std::uint32_t* size);

// Releases a mapping of `size` bytes; nothing for a null base.
void UnmapFile(const void* base, void* handle, std::uint32_t size);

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

}  // namespace langres
