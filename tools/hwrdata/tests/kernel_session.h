// A packed data file read back through the recogniser kernel, for the tests that check what the kernel
// reads from the templates the builder makes.
#pragma once

#include <hwrkernel/hwr_api.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "hwrdata/augment.h"
#include "testsupport/temp_dir.h"

namespace hwrdata {

// The bytes written to a temporary qzenbig.bin and mapped as the kernel maps its file.
class MappedData {
  public:
    explicit MappedData(const std::vector<uint8_t>& bytes) {
        path_ = (dir_ / "qzenbig.bin").string();
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        base_ = QZHWRBuildFileMapping(path_.c_str(), "QUORVINE_BIG", "r", &handle_, &length_);
    }
    ~MappedData() { QZHWRReleaseFileMapping(base_, handle_, length_); }
    MappedData(const MappedData&) = delete;
    MappedData& operator=(const MappedData&) = delete;
    void* base() const { return base_; }

  private:
    testsupport::TempDir dir_{"hwrdata"};
    std::string path_;
    void* base_ = nullptr;
    void* handle_ = nullptr;
    uint32_t length_ = 0;
};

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
    MappedData data;
    std::vector<uint8_t> ram;
    HWRData h{};
};

}  // namespace hwrdata
