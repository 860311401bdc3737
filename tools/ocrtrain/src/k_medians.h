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
    std::vector<double> nearest(n, std::numeric_limits<double>::max());
    for (int c = 1; c < k; ++c) {
        double total = 0;
        const T* last = &centres[static_cast<std::size_t>(c - 1) * Dims];
        for (int p = 0; p < n; ++p) {
            nearest[p] = std::min(nearest[p], CityBlock<Dims>(points[p], last));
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
    std::vector<T> column;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        bool moved = false;
        for (int p = 0; p < n; ++p) {
            int best = 0;
            double bestD = std::numeric_limits<double>::max();
            for (int c = 0; c < k; ++c) {
                const double d = CityBlock<Dims>(points[p], &centres[static_cast<std::size_t>(c) * Dims]);
                if (d < bestD) bestD = d, best = c;
            }
            moved = moved || owner[p] != best;
            owner[p] = best;
        }
        if (!moved) break;
        for (int c = 0; c < k; ++c)
            for (int i = 0; i < Dims; ++i) {
                column.clear();
                for (int p = 0; p < n; ++p)
                    if (owner[p] == c) column.push_back(points[p][i]);
                if (column.empty()) continue;
                std::nth_element(column.begin(), column.begin() + column.size() / 2, column.end());
                centres[static_cast<std::size_t>(c) * Dims + i] = column[column.size() / 2];
            }
    }
    for (int p = 0; p < n; ++p) {
        double bestD = std::numeric_limits<double>::max();
        for (int c = 0; c < k; ++c)
            bestD = std::min(bestD, CityBlock<Dims>(points[p], &centres[static_cast<std::size_t>(c) * Dims]));
        result.cost += bestD;
    }
    result.centres = std::move(centres);
    return result;
}

}  // namespace ocrtrain
