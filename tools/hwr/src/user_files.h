// The user's AI, multi-character AI and learn files for the commands, in the class surface's on-disk form:
// the AI files as their 65,536 bytes, the learn file as its length word and then its body. A missing file
// starts as the surface makes it; changed files are written back by a temporary file and a rename.
#pragma once

#include <hwrkernel/hwr_api.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hwrtool {

struct UserFilePaths {
    std::string ai, multiAi, learn;
    // Takes --ai, --multi-ai or --learn and its value from args[i], advancing i; false for another option.
    // A missing value sets `error`.
    bool take(const std::vector<std::string>& args, size_t& i, std::string* error);
};

// Writes bytes to path through a temporary file and a rename; false with `error` set on failure.
bool writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

class UserFiles {
  public:
    // Reads the files named in `paths`; false with `error` set for a learn file whose length word exceeds
    // 524,288 or the file's size less 4, or a file that cannot be read.
    bool load(const UserFilePaths& paths, std::string* error);
    // Points the handle's user-file fields at the buffers (before QZHWRInit).
    void attach(HWRData& h);
    // Writes back every file whose bytes changed since load; false with `error` set on failure.
    bool save(std::string* error);

  private:
    struct File {
        std::string path;
        std::vector<uint8_t> bytes, loaded;
    };
    File ai_, multi_, learn_;
};

}  // namespace hwrtool
