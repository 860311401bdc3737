// The mapping calls of the API: whole-file shared mappings of the recognition data file.
#include <strings.h>

#include <hwrfeature/geometry.h>
#include "kernel/common/mapping_registry.h"

#include "../engine_state.h"

extern "C" void* HWR_EXPORT(mapvfile)(const char* path, const char*, void** mapHandle, uint32_t* length) {
    if (mapHandle) *mapHandle = nullptr;
    return hwr::common::map_file(path, false, length);
}

extern "C" void* HWR_EXPORT(mapvfile_rw)(const char* path, const char*, void** mapHandle, uint32_t* length) {
    if (mapHandle) *mapHandle = nullptr;
    return hwr::common::map_file(path, true, length);
}

extern "C" void* HWR_EXPORT(QZHWRBuildFileMapping)(const char* path, const char* name, const char* mode,
                                                   void** mapHandle, uint32_t* length) {
    if (mapHandle) *mapHandle = nullptr;
    if (length) *length = 0;
    if (mode == nullptr) return nullptr;
    if (strcasecmp(mode, "rw") == 0) return HWR_EXPORT(mapvfile_rw)(path, name, mapHandle, length);
    if (strcasecmp(mode, "r") == 0) return HWR_EXPORT(mapvfile)(path, name, mapHandle, length);
    return nullptr;
}

namespace {
void unmapvfile(void* base, uint32_t length) {
    hwr::common::unmap_file(base, length);
}
}  // namespace

extern "C" uint16_t HWR_EXPORT(QZHWRReleaseFileMapping)(void* base, void*, uint32_t length) {
    unmapvfile(base, length);
    return 0;
}

extern "C" uint16_t HWR_EXPORT(QZHWRlong_length)(int x1, int y1, int x2, int y2) {
    return hwr::rounded_length(x1, y1, x2, y2);
}

extern "C" int32_t HWR_EXPORT(QZHWRdir0_8)(int x1, int y1, int x2, int y2) {
    return hwr::dir0_8(x1, y1, x2, y2);
}
