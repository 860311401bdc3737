// Data-file mappings of the process: POSIX mmap of whole files, remembered with their lengths.
#include "mapping_registry.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace hwr::common {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<uintptr_t, uint32_t> lengths;  // base -> length
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void register_mapping(const void* base, uint32_t length) {
    if (!base) return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lengths[reinterpret_cast<uintptr_t>(base)] = length;
}

void unregister_mapping(const void* base) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lengths.erase(reinterpret_cast<uintptr_t>(base));
}

std::optional<uint32_t> mapped_length_from(const void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.lengths.upper_bound(a);
    if (it == r.lengths.begin()) return std::nullopt;
    --it;
    const uintptr_t end = it->first + it->second;
    if (a >= end && !(a == it->first && it->second == 0)) return std::nullopt;
    return static_cast<uint32_t>(end - a);
}

void* map_file(const char* path, bool writable, uint32_t* length) {
    if (length) *length = 0;
    if (!path) return nullptr;
    const int fd = ::open(path, writable ? O_RDWR : O_RDONLY);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0 || st.st_size > 0xFFFFFFFFll) {
        ::close(fd);
        return nullptr;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    void* base = ::mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (base == MAP_FAILED) return nullptr;
    register_mapping(base, static_cast<uint32_t>(size));
    if (length) *length = static_cast<uint32_t>(size);
    return base;
}

void unmap_file(void* base, uint32_t length) {
    if (!base) return;
    unregister_mapping(base);
    ::munmap(base, length);
}

}  // namespace hwr::common
