// Installation of a recognition data file from outside: the file mapped as the surface maps it, installed
// by both kernel builds, and one recognition of a fixture character on each build that accepted it.
#include <hwrfixture/fixture_writer.h>

#include <cstdint>

#include "fuzz_support.h"
#include "kernel_handle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<point_type> ink = hwr::fixture::page_ink(hwr::fixture::characters().front());
    const std::string path = (fuzzsupport::scratchDir() / "data.bin").string();
    fuzzsupport::writeFile(path, data, size);
    void* handle = nullptr;
    uint32_t length = 0;
    void* base = QZHWRBuildFileMapping(path.c_str(), "QUORVINE_BIG", "r", &handle, &length);
    if (base == nullptr) return 0;
    static fuzzsupport::KernelHandle plain(nullptr, fuzzsupport::kPlainBuild);
    static fuzzsupport::KernelHandle english(nullptr, fuzzsupport::kEnglishBuild);
    for (fuzzsupport::KernelHandle* k : {&plain, &english}) {
        k->get()->pInternalDict = base;
        if (k->setUp() == 0) k->recognize(ink);
    }
    QZHWRReleaseFileMapping(base, handle, length);
    return 0;
}
