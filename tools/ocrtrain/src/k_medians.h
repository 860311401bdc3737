// k-medians of one class's projected samples under the city-block distance, seeded as k-means++: the
// clustering both classifier trainers place their templates with.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace ocrtrain {

template <int Dims, typename T>
double CityBlock(const T* a, const T* b) {
    double d = 0;
    for (int i = 0; i < Dims; ++i)
        d += std::abs(static_cast<double>(a[i]) - static_cast<double>(b[i]));
    return d;
}

// The city-block distance when it lies below `bound`; otherwise `bound`, or a value above it. Four running
// sums side by side tell first, a block of dimensions at a time, whether the distance may lie below the
// bound: sums of the same terms (never negative) in another order differ from CityBlock's by under a
// relative 2 x Dims x 2^-53, far inside the margin of a millionth of a millionth. Only a distance that may
// lie below the bound is then added up as CityBlock adds it, so one below the bound is CityBlock's to the
// last bit.
template <int Dims, typename T>
double CityBlockBelow(const T* a, const T* b, double bound) {
    constexpr int kLanes = 4, kBlock = 16;
    static_assert(Dims % kBlock == 0);
    constexpr double kMargin = 1 - 1e-12;
    double lane[kLanes] = {0, 0, 0, 0};
    for (int i = 0; i < Dims; i += kBlock) {
        for (int j = i; j < i + kBlock; j += kLanes)
            for (int k = 0; k < kLanes; ++k)
                lane[k] += std::abs(static_cast<double>(a[j + k]) - static_cast<double>(b[j + k]));
        if (((lane[0] + lane[1]) + (lane[2] + lane[3])) * kMargin >= bound) return bound;
    }
    const double d = CityBlock<Dims>(a, b);
    return d < bound ? d : bound;
}

// A point's sums over blocks of kBoundBlock dimensions, then the sum of its magnitudes: the city-block
// distance of two points is at least that of their block sums, which takes an eighth of the work.
constexpr int kBoundBlock = 8;
template <int Dims>
constexpr int kBlockSumsLength = Dims / kBoundBlock + 1;

template <int Dims, typename T>
void BlockSumsOf(const T* a, double* sums) {
    static_assert(Dims % kBoundBlock == 0);
    double magnitude = 0;
    for (int b = 0; b < Dims / kBoundBlock; ++b) {
        double s = 0;
        for (int i = b * kBoundBlock; i < (b + 1) * kBoundBlock; ++i) {
            s += static_cast<double>(a[i]);
            magnitude += std::abs(static_cast<double>(a[i]));
        }
        sums[b] = s;
    }
    sums[Dims / kBoundBlock] = magnitude;
}

// Whether the city-block distance of two points is surely at or above `bound`, from their block sums. The
// margin, a billionth of the points' magnitudes, is far above the rounding of the sums and of the distance
// itself, so a point it passes over is one that CityBlock puts at or above `bound`.
template <int Dims>
bool CityBlockSurelyAtLeast(const double* a, const double* b, double bound) {
    constexpr int n = Dims / kBoundBlock;
    double lower = 0;
    for (int k = 0; k < n; ++k)
        lower += std::abs(a[k] - b[k]);
    return lower - 1e-9 * (a[n] + b[n]) >= bound;
}

template <typename T>
struct Clustering {
    std::vector<T> centres;  // k x Dims
    double cost = 0;         // total distance of the samples to their nearest centre
};

// At most `iterations` rounds of assignment and per-dimension medians; fewer when no sample moves.
template <int Dims, typename T>
Clustering<T> KMedians(const std::vector<const T*>& points, int k, std::uint64_t seed, int iterations) {
    Clustering<T> result;
    const int n = static_cast<int>(points.size());
    k = std::max(1, std::min(k, n));
    std::mt19937_64 random(seed);
    std::vector<T> centres;
    const T* first = points[random() % n];
    centres.insert(centres.end(), first, first + Dims);
    constexpr int kSums = kBlockSumsLength<Dims>;
    std::vector<double> pointSums(static_cast<std::size_t>(n) * kSums);
    for (int p = 0; p < n; ++p)
        BlockSumsOf<Dims>(points[p], &pointSums[static_cast<std::size_t>(p) * kSums]);
    std::vector<double> centreSums;
    auto sumCentres = [&] {
        centreSums.resize(centres.size() / Dims * kSums);
        for (std::size_t c = 0; c < centres.size() / Dims; ++c)
            BlockSumsOf<Dims>(&centres[c * Dims], &centreSums[c * kSums]);
    };
    // The distance of point p to centre c when it lies below `bound`, otherwise one at or above it.
    auto distanceBelow = [&](int p, int c, double bound) {
        if (CityBlockSurelyAtLeast<Dims>(&pointSums[static_cast<std::size_t>(p) * kSums],
                                         &centreSums[static_cast<std::size_t>(c) * kSums], bound))
            return bound;
        return CityBlockBelow<Dims>(points[p], &centres[static_cast<std::size_t>(c) * Dims], bound);
    };
    std::vector<double> nearest(n, std::numeric_limits<double>::max());
    for (int c = 1; c < k; ++c) {
        double total = 0;
        sumCentres();
        for (int p = 0; p < n; ++p) {
            nearest[p] = std::min(nearest[p], distanceBelow(p, c - 1, nearest[p]));
            total += nearest[p];
        }
        double pick = std::uniform_real_distribution<double>(0, total)(random);
        int chosen = n - 1;
        for (int p = 0; p < n; ++p) {
            pick -= nearest[p];
            if (pick <= 0) {
                chosen = p;
                break;
            }
        }
        centres.insert(centres.end(), points[chosen], points[chosen] + Dims);
    }
    std::vector<int> owner(n, -1);
    // A cluster whose members did not change keeps its centre: the medians of the same values.
    std::vector<char> changed(static_cast<std::size_t>(k));
    std::vector<std::vector<int>> members(static_cast<std::size_t>(k));
    std::vector<T> column;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        bool moved = false;
        std::fill(changed.begin(), changed.end(), 0);
        sumCentres();
        for (int p = 0; p < n; ++p) {
            int best = 0;
            double bestD = std::numeric_limits<double>::max();
            for (int c = 0; c < k; ++c) {
                const double d = distanceBelow(p, c, bestD);
                if (d < bestD) bestD = d, best = c;
            }
            if (owner[p] != best) {
                moved = true;
                if (owner[p] >= 0) changed[owner[p]] = 1;
                changed[best] = 1;
            }
            owner[p] = best;
        }
        if (!moved) break;
        for (std::vector<int>& m : members)
            m.clear();
        for (int p = 0; p < n; ++p)
            members[owner[p]].push_back(p);
        for (int c = 0; c < k; ++c) {
            if (!changed[c] || members[c].empty()) continue;
            for (int i = 0; i < Dims; ++i) {
                column.clear();
                for (int p : members[c])
                    column.push_back(points[p][i]);
                std::nth_element(column.begin(), column.begin() + column.size() / 2, column.end());
                centres[static_cast<std::size_t>(c) * Dims + i] = column[column.size() / 2];
            }
        }
    }
    sumCentres();
    for (int p = 0; p < n; ++p) {
        double bestD = std::numeric_limits<double>::max();
        for (int c = 0; c < k; ++c)
            bestD = std::min(bestD, distanceBelow(p, c, bestD));
        result.cost += bestD;
    }
    result.centres = std::move(centres);
    return result;
}

}  // namespace ocrtrain
