// k-medians with farthest-first seeding from the overall median.
#include "hwrdata/template_builder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace hwrdata {

namespace {

using Nibbles = std::array<uint8_t, kFeatureValues>;

int distance(const Nibbles& a, const Nibbles& b) {
    int d = 0;
    for (int j = 0; j < kFeatureValues; ++j)
        d += std::abs(a[static_cast<size_t>(j)] - b[static_cast<size_t>(j)]);
    return d;
}

Nibbles median(const std::vector<const Nibbles*>& members) {
    Nibbles m{};
    std::vector<uint8_t> column(members.size());
    for (int j = 0; j < kFeatureValues; ++j) {
        for (size_t i = 0; i < members.size(); ++i)
            column[i] = (*members[i])[static_cast<size_t>(j)];
        std::nth_element(column.begin(), column.begin() + static_cast<long>(column.size() / 2), column.end());
        m[static_cast<size_t>(j)] = column[column.size() / 2];
    }
    return m;
}

}  // namespace

std::vector<BuiltTemplate> buildTemplates(const std::vector<FeatureValues>& writings, int k) {
    std::vector<Nibbles> x;
    for (const auto& w : writings) {
        Nibbles n;
        for (int j = 0; j < kFeatureValues; ++j)
            n[static_cast<size_t>(j)] = w[static_cast<size_t>(j)] >> 4;
        x.push_back(n);
    }
    if (x.empty() || k < 1) return {};
    std::vector<const Nibbles*> all;
    for (const auto& n : x)
        all.push_back(&n);
    std::vector<Nibbles> centres{median(all)};
    while (static_cast<int>(centres.size()) < std::min<int>(k, static_cast<int>(x.size()))) {
        size_t far = 0;
        int farD = -1;
        for (size_t i = 0; i < x.size(); ++i) {
            int d = std::numeric_limits<int>::max();
            for (const auto& c : centres)
                d = std::min(d, distance(x[i], c));
            if (d > farD) farD = d, far = i;
        }
        if (farD <= 0) break;
        centres.push_back(x[far]);
    }
    std::vector<size_t> owner(x.size(), 0);
    for (int round = 0; round < 8; ++round) {
        bool moved = false;
        for (size_t i = 0; i < x.size(); ++i) {
            size_t best = 0;
            int bestD = std::numeric_limits<int>::max();
            for (size_t c = 0; c < centres.size(); ++c) {
                const int d = distance(x[i], centres[c]);
                if (d < bestD) bestD = d, best = c;
            }
            moved |= owner[i] != best;
            owner[i] = best;
        }
        for (size_t c = 0; c < centres.size(); ++c) {
            std::vector<const Nibbles*> members;
            for (size_t i = 0; i < x.size(); ++i)
                if (owner[i] == c) members.push_back(&x[i]);
            if (!members.empty()) centres[c] = median(members);
        }
        if (!moved && round > 0) break;
    }
    std::vector<BuiltTemplate> out;
    for (size_t c = 0; c < centres.size(); ++c) {
        BuiltTemplate t;
        long total = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (owner[i] == c) {
                ++t.members;
                total += distance(x[i], centres[c]);
            }
        if (t.members == 0) continue;
        t.meanDistance = static_cast<double>(total) / t.members;
        for (int b = 0; b < kFeatureValues / 2; ++b)
            t.packed[static_cast<size_t>(b)] = static_cast<uint8_t>(
                (centres[c][static_cast<size_t>(2 * b)] << 4) | centres[c][static_cast<size_t>(2 * b + 1)]);
        out.push_back(t);
    }
    return out;
}

}  // namespace hwrdata
