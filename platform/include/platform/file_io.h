// Whole-file reads and atomic replacement. A replaced file is written to a temporary file beside it, flushed
// to disk and renamed over the old one, so readers see either the old file or the whole new one; a failed
// write leaves the old file as it was.
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/value.h"

namespace platform {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<Bytes> readWholeFile(const std::string& path);

// Replaces `path` with `size` bytes; `mode` is used for a file that does not exist yet (an existing file
// keeps its permission bits). False, with nothing changed, on any failure.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, mode_t mode = 0600);
inline bool writeFileAtomically(const std::string& path, const std::string& text, mode_t mode = 0600) {
    return writeFileAtomically(path, text.data(), text.size(), mode);
}

}  // namespace platform
