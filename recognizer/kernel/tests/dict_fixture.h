// Test helpers for the dictionary searches: tables laid out by the dictionary builder, held in
// allocations of exactly their size (so that a read past the end shows under the address sanitizer),
// the generated English dictionary, and a data file that carries a table in its dictionary slot.
#pragma once

#include <dicteng/dict_table.h>
#include <gtest/gtest.h>
#include <hwrkernel/data_layout.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace hwrtest {

class DictBuffer {
  public:
    explicit DictBuffer(const std::vector<uint8_t>& bytes)
        : size_(bytes.size()), bytes_(new uint8_t[bytes.size() ? bytes.size() : 1]) {
        std::copy(bytes.begin(), bytes.end(), bytes_.get());
    }
    const uint8_t* get() const { return bytes_.get(); }
    size_t size() const { return size_; }

  private:
    size_t size_;
    std::unique_ptr<uint8_t[]> bytes_;
};

// The table of the given words (any order).
inline std::vector<uint8_t> dict_table_bytes(std::vector<dicteng::DictWord> words) {
    auto key = [](const std::string& w) {
        std::string k = w;
        for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return k;
    };
    std::sort(words.begin(), words.end(), [&](const dicteng::DictWord& a, const dicteng::DictWord& b) {
        return a.word.size() != b.word.size() ? a.word.size() < b.word.size() : key(a.word) < key(b.word);
    });
    std::string error;
    std::vector<uint8_t> t = dicteng::writeDictTable(words, &error);
    EXPECT_FALSE(t.empty()) << error;
    return t;
}

inline void put32(std::vector<uint8_t>& t, size_t at, int32_t v) {
    std::memcpy(t.data() + at, &v, 4);
}
inline int32_t get32(const std::vector<uint8_t>& t, size_t at) {
    int32_t v;
    std::memcpy(&v, t.data() + at, 4);
    return v;
}

// The table generated from the installed dictionary by the build.
inline const std::vector<uint8_t>& generated_dict_table() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(HWR_DICTENG_TABLE, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// A data file with `table` appended and its dictionary slot pointing at it.
inline std::vector<uint8_t> with_dictionary(std::vector<uint8_t> file, const std::vector<uint8_t>& table) {
    const auto offset = static_cast<uint32_t>(file.size() - hwr::layout::kTableArea);
    file.insert(file.end(), table.begin(), table.end());
    std::memcpy(file.data() + hwr::layout::kDirectoryOffset + 4 * hwr::layout::slot::kDictEng, &offset, 4);
    return file;
}

}  // namespace hwrtest
