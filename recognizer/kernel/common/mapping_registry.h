// Process-wide registry of the data-file mappings made through the kernel's mapping calls, shared by both
// builds. Installation asks it how long the mapping holding a data pointer is, so that no offset in the
// file's directory is trusted beyond the file's end.
#pragma once

#include <cstdint>
#include <optional>

namespace hwr::common {

void register_mapping(const void* base, uint32_t length);
void unregister_mapping(const void* base);
// Bytes from `p` to the end of the registered mapping holding it; nullopt when no mapping holds it.
std::optional<uint32_t> mapped_length_from(const void* p);

// Maps a whole file (shared; read-only or read-write) and registers it. Null with length 0 on failure.
void* map_file(const char* path, bool writable, uint32_t* length);
void unmap_file(void* base, uint32_t length);

}  // namespace hwr::common
