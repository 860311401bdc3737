// Test helpers: the fixture data file mapped through the kernel, and handles of either build over it.
#pragma once

#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrfixture/mapped_file.h>
#include <hwrkernel/data_layout.h>
#include <hwrkernel/hwr_api.h>
#include <testsupport/temp_dir.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace hwrtest {

// Writes bytes to a temporary file and maps it with QZHWRBuildFileMapping.
using MappedFile = hwr::fixture::MappedFile;

// The fixture character of `code` (the first character when there is none).
inline const hwr::fixture::Character& fixture_character(uint16_t code) {
    for (const auto& c : hwr::fixture::characters())
        if (c.code == code) return c;
    return hwr::fixture::characters()[0];
}

inline const std::vector<uint8_t>& fixture_bytes() {
    static const std::vector<uint8_t> bytes = hwr::fixture::build_data_file();
    return bytes;
}

inline uint32_t slot_of(const std::vector<uint8_t>& file, int s) {
    uint32_t v;
    std::memcpy(&v, file.data() + hwr::layout::kDirectoryOffset + 4 * s, 4);
    return v;
}
inline void set_slot(std::vector<uint8_t>& file, int s, uint32_t v) {
    std::memcpy(file.data() + hwr::layout::kDirectoryOffset + 4 * s, &v, 4);
}
// Overwrites the 16-bit value a value slot points at.
inline void set_value16(std::vector<uint8_t>& file, int s, uint16_t v) {
    std::memcpy(file.data() + hwr::layout::kTableArea + slot_of(file, s), &v, 2);
}

// Look-alikes that the final rules order by the ink's geometry: the two cases of a letter (by size), # and
// 井 (by slanted strokes), ト and 卜 (by size).
inline bool look_alikes(uint16_t a, uint16_t b) {
    auto pair = [&](uint16_t x, uint16_t y) { return (a == x && b == y) || (a == y && b == x); };
    auto lower = [](uint16_t c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; };
    return lower(a) == lower(b) || pair('#', 0x4E95) || pair(0x30C8, 0x535C);
}

// `code` leads the candidates, or follows a look-alike that leads them.
inline bool first_is(const std::vector<uint16_t>& codes, uint16_t code) {
    if (codes.empty()) return false;
    if (codes[0] == code) return true;
    return codes.size() > 1 && codes[1] == code && look_alikes(codes[0], code);
}

// The entry points of one build, so that a test can run over both.
struct Build {
    const char* name;
    int64_t (*ramSize)();
    uint16_t (*init)(HWRData*);
    uint16_t (*setType)(HWRData*, uint32_t);
    uint16_t (*setResolution)(HWRData*, uint32_t, uint32_t);
    uint16_t (*setCandidateNum)(HWRData*, uint32_t);
    uint16_t (*recognize)(HWRData*, const point_type*, int16_t*);
};
inline const Build kPlain{"plain",       QZHWRGetRamSize,    QZHWRInit,
                          QZHWRSetType,  QZHWRSetResolution, QZHWRSetCandidateNum,
                          QZHWRRecognize};
inline const Build kEnglish{"eng",
                            QZHWRGetRamSize_eng,
                            QZHWRInit_eng,
                            QZHWRSetType_eng,
                            QZHWRSetResolution_eng,
                            QZHWRSetCandidateNum_eng,
                            QZHWRRecognize_eng};

// A handle with its own work memory over `data`.
class Handle {
  public:
    Handle(void* data, const Build& build = kPlain)
        : build_(build), ram_(static_cast<size_t>(build.ramSize()), 0) {
        h_.pInternalDict = data;
        h_.pPrivate = ram_.data();
    }
    HWRData* get() { return &h_; }
    const Build& build() const { return build_; }
    std::vector<uint8_t>& ram() { return ram_; }
    // Init, the class surface's 1000 x 1000 writing area and 10 candidates.
    uint16_t setUp(uint32_t type = 0) {
        uint16_t s = build_.init(&h_);
        if (s) return s;
        if ((s = build_.setCandidateNum(&h_, 10))) return s;
        if ((s = build_.setResolution(&h_, 1000, 1000))) return s;
        return type ? build_.setType(&h_, type) : 0;
    }
    // The candidate codes of QZHWRRecognize (the aux words left out); a learnt string comes as its codes.
    std::vector<uint16_t> recognize(const std::vector<point_type>& ink, uint16_t* status = nullptr) {
        std::vector<int16_t> out(8192, 0);
        const uint16_t s = build_.recognize(&h_, ink.data(), out.data());
        if (status) *status = s;
        std::vector<uint16_t> codes;
        if (s) return codes;
        size_t i = (out[0] == -1 && out[1] == -1) ? 2 : 0;
        for (; out[i] != 0; i += 2)
            codes.push_back(static_cast<uint16_t>(out[i]));
        return codes;
    }

  private:
    const Build& build_;
    std::vector<uint8_t> ram_;
    HWRData h_{};
};

}  // namespace hwrtest
