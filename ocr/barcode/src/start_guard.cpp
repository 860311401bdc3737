// The EAN/UPC start guard from whole-number sums, one candidate at a time or with wider vector units.
#include "start_guard.h"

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
// The four sums of a's lanes 0-3, a's 4-7, b's 0-3 and b's 4-7 ... as lanes 0 and 1 (a's, b's) of the result.
__attribute__((target("avx2"))) inline __m256i PairSums(__m256i a, __m256i b) {
    __m256i t = _mm256_hadd_epi32(a, b);  // a01 a23 b01 b23 | a45 a67 b45 b67
    t = _mm256_hadd_epi32(t, t);          // a0-3 b0-3 a0-3 b0-3 | a4-7 b4-7 a4-7 b4-7
    return _mm256_add_epi32(t, _mm256_permute2x128_si256(t, t, 1));
}

// Each candidate's bars in the lanes of one register, its spaces in another (the lanes past them 0), read
// by index from the candidate's position: the same whole numbers as one candidate at a time, in 32 bits,
// which widths below kVectorWidthsBelow keep exact (NB x and their sums stay below 2^31).
template <int NB, int NS>
__attribute__((target("avx2"))) int ByVector(Runs runs, const Candidates& starts, bool backward,
                                             const StartGuardShape& shape, int* best, bool* far) {
    const int sign = backward ? -1 : 1;
    alignas(32) int barAt[8] = {}, spaceAt[8] = {};
    for (int i = 0; i < NB; ++i)
        barAt[i] = sign * shape.bars[i];
    for (int i = 0; i < NS; ++i)
        spaceAt[i] = sign * shape.spaces[i];
    const __m256i barIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(barAt));
    const __m256i spaceIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(spaceAt));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i barLanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(NB), lane);
    const __m256i spaceLanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(NS), lane);
    const __m256i wide = _mm256_set1_epi32(static_cast<int>(~(kVectorWidthsBelow - 1)));
    const __m256i barCount = _mm256_set1_epi32(NB), spaceCount = _mm256_set1_epi32(NS);
    Choice choice;
    for (int p = starts.first;; p += starts.step) {
        const int* at = reinterpret_cast<const int*>(runs + p);
        const __m256i bar = _mm256_and_si256(_mm256_i32gather_epi32(at, barIndex, 4), barLanes);
        const __m256i space = _mm256_and_si256(_mm256_i32gather_epi32(at, spaceIndex, 4), spaceLanes);
        if (!_mm256_testz_si256(_mm256_or_si256(bar, space), wide)) return -1;
        const __m256i sums = PairSums(bar, space);
        const __m256i barOff =
            _mm256_and_si256(_mm256_abs_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(bar, barCount),
                                                               _mm256_shuffle_epi32(sums, 0x00))),
                             barLanes);
        const __m256i spaceOff =
            _mm256_and_si256(_mm256_abs_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(space, spaceCount),
                                                               _mm256_shuffle_epi32(sums, 0x55))),
                             spaceLanes);
        const __m256i offs = PairSums(barOff, spaceOff);
        const __m128i s = _mm256_castsi256_si128(sums), o = _mm256_castsi256_si128(offs);
        choice.Take(p, static_cast<double>(_mm_cvtsi128_si32(o)) / static_cast<double>(_mm_cvtsi128_si32(s)) +
                           static_cast<double>(_mm_extract_epi32(o, 1)) /
                               static_cast<double>(_mm_extract_epi32(s, 1)));
        if (LastCandidate(starts, p)) break;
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
    int chosen = -1;
    bool beyond = false;
    int answer = -1;
    if (shape.barCount == 6 && shape.spaceCount == 5)
        answer = ByVector<6, 5>(runs, starts, backward, shape, &chosen, &beyond);
    else if (shape.barCount == 5 && shape.spaceCount == 4)
        answer = ByVector<5, 4>(runs, starts, backward, shape, &chosen, &beyond);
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
