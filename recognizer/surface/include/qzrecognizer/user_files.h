// The user's adaptation files: reading them into the kernel's buffers at set-up and writing them back.
// Files from outside are checked against their own length before their headers are trusted; a damaged AI
// or learn file is moved aside (".damaged", ".damaged.1", ...) and replaced by an empty buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace recognizer {

inline constexpr std::size_t kUserBufferSize = 65536;  // AI, multi-character AI and supplement buffers
inline constexpr std::uint32_t kDefaultLearnLength = 0x80000;

using AIFileMagic = std::array<std::uint8_t, 6>;

// Header rules of an AI file: magic, record count (u16) at 6, bytes used by the records (u16) at 8, then
// the records from byte 10.
struct AIFileFormat {
    const char* name;
    std::size_t recordSize;
    unsigned maxRecords;
};
inline constexpr AIFileFormat kAIFile{"AI file", 106, 600};
inline constexpr AIFileFormat kMultiAIFile{"multi-character AI file", 114, 550};
inline constexpr AIFileMagic kMultiAIMagic{'A', 'M', '1', '0', 'E', 'N'};

// The AI file's magic as the recognition data names it (directory slot 187), when the data has one.
std::optional<AIFileMagic> aiFileMagic(const void* data, std::uint32_t length);

// What loading left behind: whether the buffer may later be written back to the file's path. It may not
// when a damaged file could not be moved aside.
struct LoadOutcome {
    bool writable = true;
};

// Fills `buffer` (kUserBufferSize bytes) from the AI file at `path`: zeroed first, so a short file leaves
// no earlier bytes behind; zeroed alone when the path is absent or does not open. Without a magic only the
// count and size rules apply.
LoadOutcome loadAIFile(const std::optional<std::string>& path, const AIFileFormat& format,
                       const std::optional<AIFileMagic>& magic, std::uint8_t* buffer);

// Fills `buffer` (kUserBufferSize bytes) with the file's first bytes, zeroed where the file is shorter.
void loadSupplementFile(const std::optional<std::string>& path, std::uint8_t* buffer);

// The learn buffer: the file's length word L and its L bytes; the default empty buffer (length word
// 0x80000, zeroed) when the path is absent or does not open or the file is damaged.
std::vector<std::uint8_t> defaultLearnBuffer();
LoadOutcome loadLearnFile(const std::optional<std::string>& path, std::vector<std::uint8_t>& buffer);
// Bytes of a learn buffer that belong in its file: the length word and the L bytes it counts.
std::size_t learnBufferFileSize(const std::vector<std::uint8_t>& buffer);

// Replaces the file at `path` with `size` bytes (written to a temporary file beside it, then renamed over
// it). False when it could not be written; the old file then stays as it was.
bool writeFileReplacing(const std::string& path, const void* data, std::size_t size);

}  // namespace recognizer
