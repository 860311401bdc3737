// Edit distances for tests that score a text read back against its truth.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Levenshtein distance between two texts of any character type.
template <typename Text>
std::size_t EditDistance(const Text& a, const Text& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Edits from `read` to `truth` over the truth's length, the characters of `leftOut` removed from both first;
// 0 for an empty truth.
inline double ErrorRate(std::string read, std::string truth, std::string_view leftOut) {
    const auto dropped = [leftOut](char c) { return leftOut.find(c) != std::string_view::npos; };
    std::erase_if(read, dropped);
    std::erase_if(truth, dropped);
    if (truth.empty()) return 0;
    return static_cast<double>(EditDistance(read, truth)) / static_cast<double>(truth.size());
}

}  // namespace testsupport
