// The EAN/UPC start guard from whole-number sums, one candidate at a time or with wider vector units.
#include "start_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define START_GUARD_AVX2 1
#endif

namespace ocr::barcode {

namespace {

// How far the guard distance's sum, rounded at each of its steps, may lie from the real number its
// whole-number form gives: far more than a dozen roundings of numbers below 20 can add.
constexpr double kGuardRounding = 1e-9;

// One candidate's distance taken into the choice: the candidate is taken when it lies closer than the best
// by more than 0.5; `sure` falls when that comparison lies within the rounding.
struct Choice {
    double bestDistance = kNoGuard;
    int best = -1;
    bool sure = true;

    void Take(int p, double d) {
        const double closer = bestDistance - (d + 0.5);
        sure = sure && std::fabs(closer) > kGuardRounding;
        if (closer > 0) {
            best = p;
            bestDistance = d;
        }
    }
    bool Answer(const StartGuardShape& shape, int* chosen, bool* far) const {
        *chosen = best;
        *far = bestDistance > shape.limit;
        return sure && std::fabs(bestDistance - shape.limit) > kGuardRounding;
    }
};

bool LastCandidate(const Candidates& starts, int p) {
    return starts.step > 0 ? p + starts.step > starts.last : p + starts.step < starts.last;
}

template <int NB, int NS>
bool ByCandidate(Runs runs, const Candidates& starts, bool backward, const StartGuardShape& shape, int* best,
                 bool* far) {
    const int sign = backward ? -1 : 1;
    Choice choice;
    for (int p = starts.first;; p += starts.step) {
        std::int64_t bar[NB], space[NS];
        std::int64_t barSum = 0, spaceSum = 0, barOff = 0, spaceOff = 0;
        for (int i = 0; i < NB; ++i)
            barSum += bar[i] = runs[p + sign * shape.bars[i]];
        for (int i = 0; i < NS; ++i)
            spaceSum += space[i] = runs[p + sign * shape.spaces[i]];
        for (int i = 0; i < NB; ++i)
            barOff += std::llabs(NB * bar[i] - barSum);
        for (int i = 0; i < NS; ++i)
            spaceOff += std::llabs(NS * space[i] - spaceSum);
        choice.Take(p, static_cast<double>(barOff) / static_cast<double>(barSum) +
                           static_cast<double>(spaceOff) / static_cast<double>(spaceSum));
        if (LastCandidate(starts, p)) break;
    }
    return choice.Answer(shape, best, far);
}

#if defined(START_GUARD_AVX2)
// Candidates a vector step weighs at once, one in each 32-bit lane.
constexpr int kLanes = 8;

// The places of a window of sixteen runs that hold candidates' runs, among places `at`: forward the even
// ones below 2 x lanes, backward the odd ones from 16 - 2 x lanes on.
template <bool backward>
__attribute__((target("avx2"))) inline __m256i ReadMask(__m256i at, int lanes) {
    const __m256i kept = backward ? _mm256_cmpgt_epi32(at, _mm256_set1_epi32(15 - 2 * lanes))
                                  : _mm256_cmpgt_epi32(_mm256_set1_epi32(2 * lanes), at);
    const __m256i odd = _mm256_and_si256(at, _mm256_set1_epi32(1));
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(odd, _mm256_set1_epi32(backward ? 0 : 1)), kept);
}

// One guard element's widths of eight candidates, from the window of sixteen runs at `window`: the places
// the masks keep, every other one, put in the candidates' order.
template <bool backward>
__attribute__((target("avx2"))) inline __m256i Widths(const int* window, __m256i lowMask, __m256i highMask,
                                                      __m256i order) {
    const __m256 low = _mm256_castsi256_ps(_mm256_maskload_epi32(window, lowMask));
    const __m256 high = _mm256_castsi256_ps(_mm256_maskload_epi32(window + 8, highMask));
    const __m256 picked = backward ? _mm256_shuffle_ps(low, high, 0xDD) : _mm256_shuffle_ps(low, high, 0x88);
    return _mm256_permutevar8x32_epi32(_mm256_castps_si256(picked), order);
}

// Lanes 0-3 (half 0) or 4-7 (half 1) as doubles.
__attribute__((target("avx2"))) inline __m256d HalfAsDoubles(__m256i v, int half) {
    return _mm256_cvtepi32_pd(half == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1));
}

// Eight candidates at a time, one in each lane: the widths of one guard element of eight candidates two runs
// apart are every other run of a window of sixteen, read in two loads with the runs no candidate reads
// masked off (they are never touched) and gathered into the candidates' order by one shuffle and one
// permutation. The sums are the same whole numbers as one candidate at a time, in 32 bits, which widths
// below kVectorWidthsBelow keep exact (NB x and their sums stay below 2^31), and the distances the same
// double-precision quotients and sums; the choice then takes them one candidate at a time. Forward, the
// candidates' runs lie at the even places of the window from the first candidate's; backward, at the odd
// places of the window ending at it, the last candidate's first.
template <int NB, int NS, bool backward>
__attribute__((target("avx2"))) int ByVector(Runs runs, const Candidates& starts, int count,
                                             const StartGuardShape& shape, int* best, bool* far) {
    const __m256i place = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i order =
        backward ? _mm256_setr_epi32(7, 6, 3, 2, 5, 4, 1, 0) : _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i wide = _mm256_set1_epi32(static_cast<int>(~(kVectorWidthsBelow - 1)));
    const __m256i barCount = _mm256_set1_epi32(NB), spaceCount = _mm256_set1_epi32(NS);
    Choice choice;
    for (int first = 0; first < count; first += kLanes) {
        const int lanes = std::min(kLanes, count - first);
        const int p = starts.first + starts.step * first;
        const __m256i lowMask = ReadMask<backward>(place, lanes);
        const __m256i highMask = ReadMask<backward>(_mm256_add_epi32(place, _mm256_set1_epi32(8)), lanes);
        // The window of the element at `offset` from the candidates: their own runs lie within the row, the
        // rest of it is masked off.
        const int* at = reinterpret_cast<const int*>(runs) + p + (backward ? -15 : 0);
        const int sign = backward ? -1 : 1;
        __m256i bar[NB], space[NS];
        __m256i barSum = _mm256_setzero_si256(), spaceSum = _mm256_setzero_si256(), all = barSum;
        for (int i = 0; i < NB; ++i) {
            bar[i] = Widths<backward>(at + sign * shape.bars[i], lowMask, highMask, order);
            barSum = _mm256_add_epi32(barSum, bar[i]);
            all = _mm256_or_si256(all, bar[i]);
        }
        for (int i = 0; i < NS; ++i) {
            space[i] = Widths<backward>(at + sign * shape.spaces[i], lowMask, highMask, order);
            spaceSum = _mm256_add_epi32(spaceSum, space[i]);
            all = _mm256_or_si256(all, space[i]);
        }
        if (!_mm256_testz_si256(all, wide)) return -1;
        __m256i barOff = _mm256_setzero_si256(), spaceOff = barOff;
        for (int i = 0; i < NB; ++i)
            barOff = _mm256_add_epi32(
                barOff, _mm256_abs_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(bar[i], barCount), barSum)));
        for (int i = 0; i < NS; ++i)
            spaceOff = _mm256_add_epi32(spaceOff, _mm256_abs_epi32(_mm256_sub_epi32(
                                                      _mm256_mullo_epi32(space[i], spaceCount), spaceSum)));
        // Each lane's distance, four lanes at a time (a lane no candidate fills divides 0 by 0, unused).
        alignas(32) double distance[kLanes];
        for (int half = 0; half < 2; ++half) {
            const __m256d d =
                _mm256_add_pd(_mm256_div_pd(HalfAsDoubles(barOff, half), HalfAsDoubles(barSum, half)),
                              _mm256_div_pd(HalfAsDoubles(spaceOff, half), HalfAsDoubles(spaceSum, half)));
            _mm256_store_pd(distance + 4 * half, d);
        }
        for (int k = 0; k < lanes; ++k)
            choice.Take(p + starts.step * k, distance[k]);
    }
    return choice.Answer(shape, best, far) ? 1 : 0;
}
#endif

}  // namespace

bool RealStartGuardByCandidate(Runs runs, const Candidates& starts, bool backward,
                               const StartGuardShape& shape, int* best, bool* far) {
    if (shape.barCount == 6 && shape.spaceCount == 5)
        return ByCandidate<6, 5>(runs, starts, backward, shape, best, far);
    if (shape.barCount == 5 && shape.spaceCount == 4)
        return ByCandidate<5, 4>(runs, starts, backward, shape, best, far);
    return false;
}

int VectorStartGuard(Runs runs, const Candidates& starts, bool backward, const StartGuardShape& shape,
                     int* best, bool* far) {
#if defined(START_GUARD_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (!avx2) return -1;
    // The candidates two runs apart, as the family reader lists them; the loop below visits at least one.
    if (starts.step != (backward ? -2 : 2)) return -1;
    const int span = backward ? starts.first - starts.last : starts.last - starts.first;
    const int count = span < 0 ? 1 : span / 2 + 1;
    int chosen = -1;
    bool beyond = false;
    int answer = -1;
    if (shape.barCount == 6 && shape.spaceCount == 5)
        answer = backward ? ByVector<6, 5, true>(runs, starts, count, shape, &chosen, &beyond)
                          : ByVector<6, 5, false>(runs, starts, count, shape, &chosen, &beyond);
    else if (shape.barCount == 5 && shape.spaceCount == 4)
        answer = backward ? ByVector<5, 4, true>(runs, starts, count, shape, &chosen, &beyond)
                          : ByVector<5, 4, false>(runs, starts, count, shape, &chosen, &beyond);
    else
        return 0;
    if (answer == 1) {
        *best = chosen;
        *far = beyond;
    }
    return answer;
#else
    (void)runs, (void)starts, (void)backward, (void)shape, (void)best, (void)far;
    return -1;
#endif
}

bool RealStartGuard(Runs runs, const Candidates& starts, bool backward, const StartGuardShape& shape,
                    int* best, bool* far) {
    const int vector = VectorStartGuard(runs, starts, backward, shape, best, far);
    if (vector >= 0) return vector == 1;
    return RealStartGuardByCandidate(runs, starts, backward, shape, best, far);
}

}  // namespace ocr::barcode
