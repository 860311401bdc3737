// A kernel handle of either build over a data file in memory, with its own work memory, set up as the
// class surface sets it up (1000 x 1000 writing area, 10 candidates).
#pragma once

#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fuzzsupport {

struct KernelBuild {
    int64_t (*ramSize)();
    uint16_t (*init)(HWRData*);
    uint16_t (*setCandidateNum)(HWRData*, uint32_t);
    uint16_t (*setResolution)(HWRData*, uint32_t, uint32_t);
    uint16_t (*recognize)(HWRData*, const point_type*, int16_t*);
};
inline const KernelBuild kPlainBuild{QZHWRGetRamSize, QZHWRInit, QZHWRSetCandidateNum, QZHWRSetResolution,
                                     QZHWRRecognize};
inline const KernelBuild kEnglishBuild{QZHWRGetRamSize_eng, QZHWRInit_eng, QZHWRSetCandidateNum_eng,
                                       QZHWRSetResolution_eng, QZHWRRecognize_eng};

class KernelHandle {
  public:
    KernelHandle(void* data, const KernelBuild& build)
        : build_(build), ram_(static_cast<size_t>(build.ramSize()), 0) {
        h_.pInternalDict = data;
        h_.pPrivate = ram_.data();
    }
    HWRData* get() { return &h_; }
    // Init and the settings over zeroed work memory, as the surface sets up; the first status not 0.
    uint16_t setUp() {
        std::fill(ram_.begin(), ram_.end(), uint8_t{0});
        uint16_t s = build_.init(&h_);
        if (s == 0) s = build_.setCandidateNum(&h_, 10);
        if (s == 0) s = build_.setResolution(&h_, 1000, 1000);
        return s;
    }
    // One recognition of a page-format point list.
    uint16_t recognize(const std::vector<point_type>& ink) {
        out_.assign(8192, 0);
        return build_.recognize(&h_, ink.data(), out_.data());
    }

  private:
    const KernelBuild& build_;
    std::vector<uint8_t> ram_;
    std::vector<int16_t> out_;
    HWRData h_{};
};

}  // namespace fuzzsupport
