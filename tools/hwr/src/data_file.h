// A recognition data file mapped through the kernel's mapping call, released at the end of its scope.
#pragma once

#include <hwrkernel/hwr_api.h>

#include <string>

namespace hwrtool {

class DataFile {
  public:
    explicit DataFile(const std::string& path) {
        base_ = QZHWRBuildFileMapping(path.c_str(), "QUORVINE_BIG", "r", &handle_, &length_);
    }
    ~DataFile() { QZHWRReleaseFileMapping(base_, handle_, length_); }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    void* base() const { return base_; }
    uint32_t length() const { return length_; }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(base_); }

  private:
    void* base_ = nullptr;
    void* handle_ = nullptr;
    uint32_t length_ = 0;
};

}  // namespace hwrtool
