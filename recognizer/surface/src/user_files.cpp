// Reading and writing the user's AI, multi-character AI, learn and supplement files.
#include "qzrecognizer/user_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/diagnostics.h"
#include "platform/file_io.h"

namespace recognizer {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kAIHeaderSize = 10;
constexpr std::size_t kLearnLengthWord = 4;

std::uint32_t readLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t readLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The content of a regular file, at most `limit` bytes, and its full length; nothing when it does not open.
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::uintmax_t length = 0;
};
std::optional<FileBytes> readFile(const std::string& path, std::size_t limit) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    FileBytes f;
    f.length = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    f.bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(f.length, limit)));
    in.read(reinterpret_cast<char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    f.bytes.resize(static_cast<std::size_t>(in.gcount()));
    f.length = std::max<std::uintmax_t>(f.length, f.bytes.size());
    return f;
}

// Moves a damaged file out of the way, so that writing the fresh buffer back never destroys it.
LoadOutcome setAside(const std::string& path, const char* what, const std::string& why) {
    std::error_code ec;
    std::string target = path + ".damaged";
    for (int n = 1; fs::exists(target, ec); ++n)
        target = path + ".damaged." + std::to_string(n);
    fs::rename(path, target, ec);
    platform::reportDiagnostic(std::string(what) + " " + path + " is damaged (" + why + "); " +
                               (ec ? "it could not be moved aside (" + ec.message() + ") and is left alone"
                                   : "it was moved to " + target) +
                               ", and an empty one is used");
    return LoadOutcome{!ec};
}

std::optional<std::string> aiFileFault(const FileBytes& f, const AIFileFormat& format,
                                       const std::optional<AIFileMagic>& magic) {
    if (f.bytes.size() < kAIHeaderSize) return "shorter than its header";
    if (magic && !std::equal(magic->begin(), magic->end(), f.bytes.begin())) return "wrong magic";
    const std::size_t count = readLE16(&f.bytes[6]);
    const std::size_t used = readLE16(&f.bytes[8]);
    if (count > format.maxRecords) return "record count " + std::to_string(count) + " too high";
    if (used != count * format.recordSize) return "used size does not match the record count";
    if (kAIHeaderSize + used > f.bytes.size()) return "records run past the end of the file";
    return std::nullopt;
}

}  // namespace

std::optional<AIFileMagic> aiFileMagic(const void* data, std::uint32_t length) {
    constexpr std::uint64_t kDirectory = 4, kTableArea = 1028, kSlot = 187;
    if (!data || length < kTableArea) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::uint64_t offset = readLE32(bytes + kDirectory + 4 * kSlot);
    if (offset == 0 || kTableArea + offset + 6 > length) return std::nullopt;
    AIFileMagic magic;
    std::memcpy(magic.data(), bytes + kTableArea + offset, magic.size());
    return magic;
}

LoadOutcome loadAIFile(const std::optional<std::string>& path, const AIFileFormat& format,
                       const std::optional<AIFileMagic>& magic, std::uint8_t* buffer) {
    std::memset(buffer, 0, kUserBufferSize);
    if (!path) return {};
    const auto file = readFile(*path, kUserBufferSize);
    if (!file || file->length == 0) return {};
    if (auto fault = aiFileFault(*file, format, magic)) return setAside(*path, format.name, *fault);
    std::copy(file->bytes.begin(), file->bytes.end(), buffer);
    return {};
}

void loadSupplementFile(const std::optional<std::string>& path, std::uint8_t* buffer) {
    std::memset(buffer, 0, kUserBufferSize);
    if (!path) return;
    if (const auto file = readFile(*path, kUserBufferSize))
        std::copy(file->bytes.begin(), file->bytes.end(), buffer);
}

std::vector<std::uint8_t> defaultLearnBuffer() {
    std::vector<std::uint8_t> buffer(kLearnLengthWord + kDefaultLearnLength, 0);
    buffer[2] = 0x08;  // 0x80000, little-endian
    return buffer;
}

LoadOutcome loadLearnFile(const std::optional<std::string>& path, std::vector<std::uint8_t>& buffer) {
    buffer = defaultLearnBuffer();
    if (!path) return {};
    const auto file = readFile(*path, kLearnLengthWord + kDefaultLearnLength);
    if (!file || file->length == 0) return {};
    if (file->bytes.size() < kLearnLengthWord) return setAside(*path, "learn file", "no length word");
    const std::uint32_t length = readLE32(file->bytes.data());
    if (length > kDefaultLearnLength) return setAside(*path, "learn file", "length word above 0x80000");
    if (length > file->bytes.size() - kLearnLengthWord)
        return setAside(*path, "learn file", "length word above the file's length");
    buffer.assign(kLearnLengthWord + length, 0);
    std::copy(file->bytes.begin(), file->bytes.begin() + kLearnLengthWord + length, buffer.begin());
    return {};
}

std::size_t learnBufferFileSize(const std::vector<std::uint8_t>& buffer) {
    if (buffer.size() < kLearnLengthWord) return 0;
    return std::min<std::size_t>(buffer.size(), kLearnLengthWord + readLE32(buffer.data()));
}

bool writeFileReplacing(const std::string& path, const void* data, std::size_t size) {
    if (platform::writeFileAtomically(path, data, size, 0600)) return true;
    platform::reportDiagnostic("the recogniser could not write " + path + " (" + std::strerror(errno) +
                               "); the file keeps what it held before");
    return false;
}

}  // namespace recognizer
