// What the completion tests of both builds share: a dictionary of a few words, and the (length, letters)
// groups of a work string.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict_fixture.h"

namespace hwrtest {

// The words the completions are listed from, with their frequencies.
inline std::vector<uint8_t> completion_table() {
    return dict_table_bytes({
        {"the", dicteng::kPlain, 1},
        {"that", dicteng::kPlain, 2},
        {"this", dicteng::kPlain, 3},
        {"then", dicteng::kPlain, 4},
        {"three", dicteng::kPlain, 2},
        {"dog", dicteng::kPlain, 10},
    });
}

// The groups of a work string of `values` values, which a 0 ends.
inline std::vector<std::string> work_groups(const uint16_t* out, int values) {
    std::vector<std::string> r;
    int i = 0;
    while (i < values && out[i] != 0) {
        const int n = out[i++];
        r.emplace_back(out + i, out + i + n);
        i += n;
    }
    EXPECT_EQ(out[values], 0) << "a 0 ends the work string";
    return r;
}

}  // namespace hwrtest
