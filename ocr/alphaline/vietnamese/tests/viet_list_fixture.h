// A Vietnamese word list written by the data tool into a data directory of the test's own, mapped by
// starting the build over it. ctest runs every test in a process of its own, side by side, so the folder
// carries the process id.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "alphaline_vietnamese/viet_build.h"
#include "data_tool_list.h"
#include "langres/data_directory.h"

namespace alphaline::vietnamese {

// UTF-8 `words` as dict_vn.dat in TempDir/`directory`, the build restarted over it.
inline std::filesystem::path TestDataDirectory(const std::string& directory) {
    return std::filesystem::path(::testing::TempDir()) / (directory + "_" + std::to_string(::getpid()));
}

inline void MapVietWordList(const std::vector<std::string>& words, const std::string& directory) {
    const auto dir = TestDataDirectory(directory);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(alphaline::testing::WriteListWithDataTool(dir, "dict_vn.dat", words));
    ReleaseLineRecognizer();
    langres::OcrSetDataDirectory((dir.string() + "/").c_str());
    ASSERT_EQ(AcquireLineRecognizer(0), 1);
}

// A directory without any list.
inline void MapNoWordList(const std::string& directory) {
    const auto dir = TestDataDirectory(directory);
    std::filesystem::create_directories(dir);
    ReleaseLineRecognizer();
    langres::OcrSetDataDirectory((dir.string() + "/").c_str());
    ASSERT_EQ(AcquireLineRecognizer(0), 1);
}

// A zero-terminated 16-bit word of UTF-16 units.
inline const std::uint16_t* units(const std::u16string& s) {
    return reinterpret_cast<const std::uint16_t*>(s.c_str());
}

}  // namespace alphaline::vietnamese
