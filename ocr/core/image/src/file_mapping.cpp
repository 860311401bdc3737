// Whole-file read-only mappings.
#include "ocrcore/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace ocr {

namespace {

std::atomic<int> gMapped{0};
std::atomic<int> gReleased{0};
std::atomic<std::uint64_t> gMappedBytes{0};
std::atomic<std::uint64_t> gReleasedBytes{0};

}  // namespace

const std::uint8_t* MapFileReadOnly(const char* path, const char* /*label*/, void** /*handle*/,
                                    std::uint32_t* size) {
    if (!path) return nullptr;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return nullptr;
    }
    // A folder or an empty file cannot be mapped; mmap refuses both, this says so before asking.
    if (!S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return nullptr;
    }
    void* base = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (base == MAP_FAILED) return nullptr;
    if (size) *size = static_cast<std::uint32_t>(st.st_size);
    ++gMapped;
    gMappedBytes += static_cast<std::uint32_t>(st.st_size);
    return static_cast<const std::uint8_t*>(base);
}

void UnmapFile(const void* base, void* /*handle*/, std::uint32_t size) {
    if (!base) return;
    munmap(const_cast<void*>(base), size);
    ++gReleased;
    gReleasedBytes += size;
}

FileMappingTally OcrFileMappingTally() {
    return FileMappingTally{gMapped.load(), gReleased.load(), gMappedBytes.load(), gReleasedBytes.load()};
}

bool MappedSlot::map(const char* path, const char* label) {
    std::uint32_t mappedSize = 0;
    const std::uint8_t* b = MapFileReadOnly(path, label, &handle, &mappedSize);
    if (!b) return false;
    base = b;
    size = mappedSize;
    return true;
}

void MappedSlot::unmap() {
    UnmapFile(base, handle, size);
    base = nullptr;
    handle = nullptr;
    size = 0;
}

}  // namespace ocr
