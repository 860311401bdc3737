// A packed data file read back through the recogniser kernel, for the tests that check what the kernel
// reads from the templates the builder makes.
#pragma once

#include <hwrfixture/mapped_file.h>
#include <hwrkernel/hwr_api.h>

#include <cstdint>
#include <vector>

#include "hwrdata/augment.h"

namespace hwrdata {

// The kernel's point list of an ink: strokes ended by (-1,-1), the ink by (-2,-2).
inline std::vector<point_type> pointList(const IntInk& ink) {
    std::vector<point_type> out;
    for (const auto& s : ink) {
        for (const auto& p : s)
            out.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
        out.push_back({-1, -1});
    }
    out.push_back({-2, -2});
    return out;
}

// A kernel set up on the data: ten candidates, a 1000 x 1000 writing area, the given type.
struct Session {
    explicit Session(const std::vector<uint8_t>& bytes)
        : data(bytes), ram(static_cast<size_t>(QZHWRGetRamSize()), 0) {
        h.pInternalDict = data.base();
        h.pPrivate = ram.data();
    }
    bool setUp(uint32_t type = 0xC7FF) {
        return data.base() != nullptr && QZHWRInit(&h) == 0 && QZHWRSetCandidateNum(&h, 10) == 0 &&
               QZHWRSetResolution(&h, 1000, 1000) == 0 && QZHWRSetType(&h, type) == 0;
    }
    // The first reading of an ink, 0 when the kernel fails.
    uint16_t first(const IntInk& ink) {
        std::vector<int16_t> out(8192, 0);
        if (QZHWRRecognize(&h, pointList(ink).data(), out.data()) != 0) return 0;
        return static_cast<uint16_t>(out[0]);
    }
    hwr::fixture::MappedFile data;
    std::vector<uint8_t> ram;
    HWRData h{};
};

}  // namespace hwrdata
