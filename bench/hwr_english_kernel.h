// For the English word benchmarks: the English kernel started on a mapped data file and set as `hwr word`
// sets it (ten candidates, a 1000 by 1000 resolution, shape mode 1, type 0x7B), and word ink as the kernel
// reads it.
#pragma once

#include <hwrkernel/hwr_api.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hwrbench {

struct MappedEnglishKernel {
    void* base = nullptr;
    void* mapping = nullptr;
    uint32_t length = 0;
    std::vector<uint8_t> ram = std::vector<uint8_t>(static_cast<size_t>(QZHWRGetRamSize_eng()), 0);
    HWRData h{};
    bool ok = false;
    explicit MappedEnglishKernel(const std::string& path) {
        base = QZHWRBuildFileMapping(path.c_str(), "QUORVINE_BIG", "r", &mapping, &length);
        if (!base) return;
        h.pInternalDict = base;
        h.pPrivate = ram.data();
        ok = QZHWRInit_eng(&h) == 0 && QZHWRSetCandidateNum_eng(&h, 10) == 0 &&
             QZHWRSetResolution_eng(&h, 1000, 1000) == 0 && QZHWRSetShapeMode_eng(&h, 1) == 0 &&
             QZHWRSetType_eng(&h, 0x7B) == 0;
    }
    ~MappedEnglishKernel() {
        if (base) QZHWRReleaseFileMapping(base, mapping, length);
    }
    MappedEnglishKernel(const MappedEnglishKernel&) = delete;
    MappedEnglishKernel& operator=(const MappedEnglishKernel&) = delete;
};

// A word's strokes as the kernel reads them: each stroke ended by (-1, -1), the last by (-1, 0); empty
// when the word has no points.
template <typename Strokes, typename XY>
std::vector<point_type> wordInk(const Strokes& strokes, XY xy) {
    std::vector<point_type> ink;
    for (const auto& stroke : strokes) {
        for (const auto& p : stroke) {
            const auto [x, y] = xy(p);
            ink.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
        }
        ink.push_back({-1, -1});
    }
    if (!ink.empty()) ink.back() = {-1, 0};
    return ink;
}

}  // namespace hwrbench
