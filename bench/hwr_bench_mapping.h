// For the recognition data benchmarks: a data file mapped for the kernel, and held-out samples as the
// kernel's point lists (strokes ended by (-1, -1), the character by (-2, -2)).
#pragma once

#include <hwrkernel/hwr_api.h>

#include <string>
#include <vector>

#include "hwreval/sample_writer.h"

namespace hwrbench {

struct DataMapping {
    void* base = nullptr;
    void* handle = nullptr;
    uint32_t length = 0;
    explicit DataMapping(const std::string& path) {
        base = QZHWRBuildFileMapping(path.c_str(), "QUORVINE_BIG", "r", &handle, &length);
    }
    ~DataMapping() { QZHWRReleaseFileMapping(base, handle, length); }
    DataMapping(const DataMapping&) = delete;
    DataMapping& operator=(const DataMapping&) = delete;
};

inline std::vector<std::vector<point_type>> kernelInks(const std::vector<hwreval::Sample>& samples) {
    std::vector<std::vector<point_type>> inks;
    for (const auto& s : samples) {
        std::vector<point_type> ink;
        for (const auto& stroke : s.ink) {
            for (const auto& p : stroke)
                ink.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
            ink.push_back({-1, -1});
        }
        ink.push_back({-2, -2});
        inks.push_back(std::move(ink));
    }
    return inks;
}

}  // namespace hwrbench
