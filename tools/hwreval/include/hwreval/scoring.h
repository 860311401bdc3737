// Scoring of recognition results against the expected characters of the held-out samples.
#pragma once

#include <string>
#include <vector>

namespace hwreval {

// Whether a candidate counts as the expected character: the same character, or one written alike (0, o and
// O; 1 and l; the letters whose capital and small forms look the same).
bool countsAs(char32_t candidate, char32_t expected);

struct Score {
    size_t samples = 0;
    size_t top1 = 0;
    size_t top10 = 0;
    size_t failed = 0;  // lines the recogniser answered with an error
    void add(const std::vector<char32_t>& candidates, char32_t expected);
    double top1Rate() const { return samples ? static_cast<double>(top1) / static_cast<double>(samples) : 0; }
    double top10Rate() const {
        return samples ? static_cast<double>(top10) / static_cast<double>(samples) : 0;
    }
};

// The candidates of one `hwr recognize` output line ({"candidates": ["字", ...], ...}); empty for an error
// line or one that is not JSON.
std::vector<char32_t> candidatesOf(const std::string& line, bool* error);

}  // namespace hwreval
