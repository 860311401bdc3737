// A Thai word list written for a test: the given words (2 to 20 units, sorted within each length) as
// dict_th.dat in a fresh data directory, mapped by starting the build. The directory lies in the process's
// own temporary folder, removed when the process ends: the cases of one fixture run at once in separate
// processes, each writing its own list.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alphaline_thai/thai_build.h"
#include "langres/data_directory.h"
#include "testsupport/temp_dir.h"

namespace alphaline::thai {

// The folder every word list of this process is written under, made at the first list and removed with
// everything in it when the process ends.
inline const std::filesystem::path& ProcessWordListFolder() {
    static const testsupport::TempDir folder("thai-word-lists");
    return folder.path();
}

inline void MapThaiWordList(const std::vector<std::u16string>& words, const std::string& directory) {
    ASSERT_FALSE(ProcessWordListFolder().empty()) << "no temporary folder could be made";
    const auto dir = ProcessWordListFolder() / directory;
    std::filesystem::create_directories(dir);
    std::vector<std::u16string> runs(21);
    for (const auto& w : words)
        runs[w.size()] += w;
    std::string file(88, '\0');
    auto put32 = [&](int word, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[4 * word + i] = static_cast<char>(v >> (8 * i));
    };
    put32(1, 88);
    std::uint32_t units = 0;
    std::u16string area;
    for (int L = 2; L <= 21; ++L) {
        put32(L, units);
        if (L <= 20) {
            area += runs[L];
            units += static_cast<std::uint32_t>(runs[L].size());
        }
    }
    for (char16_t u : area) {
        file += static_cast<char>(u & 0xFF);
        file += static_cast<char>(u >> 8);
    }
    std::ofstream(dir / "dict_th.dat", std::ios::binary) << file;
    ReleaseLineRecognizer();
    langres::OcrSetDataDirectory((dir.string() + "/").c_str());
    ASSERT_EQ(AcquireLineRecognizer(0), 1);
}

}  // namespace alphaline::thai
