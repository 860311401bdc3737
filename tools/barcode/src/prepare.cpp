// The front's preparation of pictures.
#include "prepare.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BARCODE_STRETCH_AVX2 1
#endif

#include "degrade.h"
#include "symbol_regions.h"

namespace barcodetool {

namespace {

constexpr int kPaperBlock = 16;        // pixels a side of the blocks whose brightest level is the paper's
constexpr int kPaperReach = 1;         // blocks on each side whose brightest level a block also takes
constexpr int kTwiceBelowWidth = 400;  // pictures narrower than this, pixels, are also read at twice the size
constexpr int kMostRegions = 3;        // areas of upright bars read on their own, the strongest first
constexpr int kRegionsSeen = 8;        // areas found, the read ones and those that may lie beside them
// An area beside an area read that may be the add-on of its symbol widens it by at least this share: a
// 2-digit add-on is 20 modules wide, a fifth of an EAN-13 symbol and its margins.
constexpr double kAddOnWidening = 1.15;
// The band of ink beyond a side where an area cuts into the picture: a sixteenth of the area's width (some
// seven modules of a symbol filling it, more than the module of any symbol in it), at least this many pixels.
constexpr int kCutBandShare = 16;
constexpr int kCutBandLeast = 4;
// A picture narrower than kTwiceBelowWidth is read last at this many times its size (chosen across the
// development photographs: 1.5 to 3 times gain without a false read there or on the drawn symbols; 4 times
// reads some of the drawn ones wrong).
constexpr double kLastEnlargement = 3.0;
// A blurred photograph is read once more sharpened along its rows: the picture plus an amount of its
// difference from itself blurred by a Gaussian (sigma in pixels). Sharpening also sharpens noise and a row's
// cut through a tilted symbol, so two sharpenings, a narrow strong one and a wide gentle one, must read the
// same text. Chosen across the development photographs (one sharpening alone gains as much from 2 to 5
// pixels, 1 to 2 times, but with false reads on the drawn symbols, which the pair's agreement removes).
constexpr double kNarrowSharpenSigma = 2.0;
constexpr double kNarrowSharpenAmount = 1.5;
constexpr double kWideSharpenSigma = 4.0;
constexpr double kWideSharpenAmount = 1.0;
// A picture whose bars binarise too thin is read last with its gray levels v (0 to 1) made v to this power,
// which moves the mid-grays of blurred edges toward ink. Chosen across the development photographs: 2.5
// read 9 more of them (2 and 3: 3 and 5 more; 1.5 read one wrong), and 5 more read so at twice the size,
// without a false read there or on the drawn symbols.
constexpr double kDarkeningGamma = 2.5;
// A faint symbol beside dark print (gray bars on a bright can, print and a logo around) is read last with
// each pixel placed between the darkest and the brightest levels of the blocks around it (kPaperBlock pixels
// a side, kPaperReach blocks on each side). Where those lie less than this many gray levels apart the area
// holds no ink, and its darkest is taken this far below its brightest, so paper grain stays light. Chosen
// across the development photographs: 8 to 32 read the same there and on the drawn symbols (5 more
// photographs, 11 more drawn symbols, no false read); 64 reads 2 photographs fewer.
constexpr int kLeastStretchRange = 16;

// Whether a text may be an EAN/UPC symbol read without its add-on: 8, 12 or 13 digits.
bool MayLackAddOn(const std::string& text) {
    if (text.size() != 8 && text.size() != 12 && text.size() != 13) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether area `b` lies beside area `a` along its rows: their columns meet or overlap (each has its quiet
// margin), and at least half of the lower one's rows are rows of the other.
bool AreaBeside(const Region& a, const Region& b) {
    const int rows = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
    const bool meet = b.left <= a.left + a.width && a.left <= b.left + b.width;
    return meet && 2 * rows >= std::min(a.height, b.height);
}

Region Joined(const Region& a, const Region& b) {
    Region out;
    out.left = std::min(a.left, b.left);
    out.top = std::min(a.top, b.top);
    out.width = std::max(a.left + a.width, b.left + b.width) - out.left;
    out.height = std::max(a.top + a.height, b.top + b.height) - out.top;
    out.strength = a.strength + b.strength;
    return out;
}

void KeepLine(void* lines, const char* line) {
    static_cast<std::vector<std::string>*>(lines)->push_back(line);
}

// One attempt; a symbol that an earlier attempt left unread for its add-on is not taken without it here,
// where the part of the picture read may cut the add-on off.
std::optional<std::string> Decode(const ReaderImage& input, ocr::BarcodeMode mode,
                                  std::vector<std::string>* explain, ocr::BarcodeUnreadAddOns* unread) {
    if (input.block.empty()) return std::nullopt;
    char result[ocr::kBarcodeResultSize] = {};
    const bool read = explain
                          ? ocr::BarcodeDecodeExplained(input.image, result, mode, KeepLine, explain, unread)
                          : ocr::BarcodeDecodeNotingAddOns(input.image, result, mode, unread);
    if (!read) return std::nullopt;
    if (unread->Has(result)) {
        if (explain) explain->push_back("left unread: an earlier attempt saw its add-on");
        return std::nullopt;
    }
    return std::string(result);
}

ReaderImage Binarised(const GrayPicture& gray, InputDepth depth) {
    if (depth == InputDepth::Gray) return GrayReaderImage(gray);
    return KernelOneBitReaderImage(gray);
}

// A picture of the size of `gray` for the caller to write every pixel of (nothing copied from `gray`).
GrayPicture SizedLike(const GrayPicture& gray) {
    return GrayPicture{gray.width, gray.height, std::vector<std::uint8_t>(gray.gray.size())};
}

// The runs of columns that lie between the same two blocks (x0 and x1 alike), [first, end) each in order:
// along such a run only the weight changes.
std::vector<std::pair<size_t, size_t>> BlockColumnRuns(const std::vector<int>& x0,
                                                       const std::vector<int>& x1) {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t x = 0; x < x0.size();) {
        size_t end = x + 1;
        while (end < x0.size() && x0[end] == x0[x] && x1[end] == x1[x])
            ++end;
        runs.emplace_back(x, end);
        x = end;
    }
    return runs;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BARCODE_COLUMN_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define BARCODE_COLUMN_VECTORS
#endif

// Each column's level in `row` taken into the brightest `most` (and where `least` is given, the darkest) of
// its column so far; compiled also for the wider vector units where the processor has them, chosen when the
// program starts.
BARCODE_COLUMN_VECTORS void TakeColumnLevels(const std::uint8_t* __restrict row,
                                             std::uint8_t* __restrict most, std::uint8_t* __restrict least,
                                             size_t width) {
    for (size_t x = 0; x < width; ++x)
        most[x] = std::max(most[x], row[x]);
    if (least == nullptr) return;
    for (size_t x = 0; x < width; ++x)
        least[x] = std::min(least[x], row[x]);
}

// The brightest, and the darkest, of levels[from, to): a whole block's sixteen folded in halves at once.
int BrightestOf(const std::uint8_t* levels, size_t from, size_t to) {
#if defined(__SSE2__)
    static_assert(kPaperBlock == 16);
    if (to - from == 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + from));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
        return _mm_cvtsi128_si32(v) & 0xFF;
    }
#endif
    return *std::max_element(levels + from, levels + to);
}

int DarkestOf(const std::uint8_t* levels, size_t from, size_t to) {
#if defined(__SSE2__)
    if (to - from == 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + from));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 8));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 1));
        return _mm_cvtsi128_si32(v) & 0xFF;
    }
#endif
    return *std::min_element(levels + from, levels + to);
}

// The most (by `better`) of each block's own and its neighbours' values within kPaperReach blocks, bw x bh
// blocks row by row: along each block row first, then down the columns of those.
template <class Better>
std::vector<int> AroundBlocks(const std::vector<int>& own, int bw, int bh, int none, Better better) {
    std::vector<int> along(own.size(), none), around(own.size(), none);
    for (int y = 0; y < bh; ++y) {
        const int* row = own.data() + static_cast<size_t>(y) * bw;
        int* out = along.data() + static_cast<size_t>(y) * bw;
        for (int x = 0; x < bw; ++x)
            for (int xx = std::max(0, x - kPaperReach); xx <= std::min(bw - 1, x + kPaperReach); ++xx)
                out[x] = better(out[x], row[xx]);
    }
    for (int y = 0; y < bh; ++y) {
        int* out = around.data() + static_cast<size_t>(y) * bw;
        for (int yy = std::max(0, y - kPaperReach); yy <= std::min(bh - 1, y + kPaperReach); ++yy) {
            const int* row = along.data() + static_cast<size_t>(yy) * bw;
            for (int x = 0; x < bw; ++x)
                out[x] = better(out[x], row[x]);
        }
    }
    return around;
}

template <bool withDarkest>
BlockLevels LevelsAround(const GrayPicture& gray) {
    const int bw = (gray.width + kPaperBlock - 1) / kPaperBlock,
              bh = (gray.height + kPaperBlock - 1) / kPaperBlock;
    const size_t blocks = static_cast<size_t>(bw) * bh;
    std::vector<int> brightest(blocks, 0), darkest(withDarkest ? blocks : 0, 255);
    // Each column's levels down the rows of a row of blocks first, then those of each block's columns.
    const size_t width = static_cast<size_t>(gray.width);
    std::vector<std::uint8_t> most(width), least(withDarkest ? width : 0);
    for (int by = 0; by < bh; ++by) {
        const int top = by * kPaperBlock, end = std::min(gray.height, top + kPaperBlock);
        const std::uint8_t* first = gray.gray.data() + static_cast<size_t>(top) * width;
        std::copy_n(first, width, most.begin());
        if constexpr (withDarkest) std::copy_n(first, width, least.begin());
        for (int y = top + 1; y < end; ++y)
            TakeColumnLevels(gray.gray.data() + static_cast<size_t>(y) * width, most.data(),
                             withDarkest ? least.data() : nullptr, width);
        const size_t line = static_cast<size_t>(by) * bw;
        for (int bx = 0; bx < bw; ++bx) {
            const size_t from = static_cast<size_t>(bx) * kPaperBlock,
                         to = std::min(width, from + kPaperBlock);
            brightest[line + bx] = BrightestOf(most.data(), from, to);
            if constexpr (withDarkest) darkest[line + bx] = DarkestOf(least.data(), from, to);
        }
    }
    BlockLevels around{
        bw, bh, AroundBlocks(brightest, bw, bh, 0, [](int a, int b) { return std::max(a, b); }), {}};
    if constexpr (withDarkest)
        around.darkest = AroundBlocks(darkest, bw, bh, 255, [](int a, int b) { return std::min(a, b); });
    return around;
}

}  // namespace

BlockLevels BlockLevelsAround(const GrayPicture& gray, bool withDarkest) {
    return withDarkest ? LevelsAround<true>(gray) : LevelsAround<false>(gray);
}

namespace {

// A row compiled also for the wider vector units where the processor has them, chosen when the program
// starts: the same single-precision operations on each pixel, so the same levels.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BARCODE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define BARCODE_WIDE_VECTORS
#endif

// The row `padded` blurred by the kernel's `taps` weights into blur[0..width): each pixel adds its terms in
// the kernel's order, from 0, sixteen pixels at a time with their sums held in registers, then one at a time.
BARCODE_WIDE_VECTORS void BlurRow(const float* __restrict padded, const float* __restrict kernel, size_t taps,
                                  float* __restrict blur, int width) {
    using Eight = float __attribute__((vector_size(32)));
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        Eight low = {}, high = {}, a, b;
        const float* p = padded + x;
        for (size_t i = 0; i < taps; ++i, ++p) {
            const float k = kernel[i];
            std::memcpy(&a, p, sizeof a);
            std::memcpy(&b, p + 8, sizeof b);
            low = low + k * a;
            high = high + k * b;
        }
        std::memcpy(blur + x, &low, sizeof low);
        std::memcpy(blur + x + 8, &high, sizeof high);
    }
    for (; x < width; ++x) {
        float sum = 0.0f;
        for (size_t i = 0; i < taps; ++i)
            sum += kernel[i] * padded[static_cast<size_t>(x) + i];
        blur[x] = sum;
    }
}

}  // namespace

namespace {

#if defined(BARCODE_STRETCH_AVX2)
// Eight 32-bit levels of 0..255 stored as eight bytes from `out`.
__attribute__((target("avx2"))) inline void StoreEight(std::uint8_t* out, __m256i levels) {
    const __m128i words =
        _mm_packs_epi32(_mm256_castsi256_si128(levels), _mm256_extracti128_si256(levels, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// Sixteen 32-bit levels of 0..255, the first eight in `low`, stored as sixteen bytes from `out`: the wide
// pack works within halves, so its quarters are put back in order before the bytes are made.
__attribute__((target("avx2"))) inline void StoreSixteen(std::uint8_t* out, __m256i low, __m256i high) {
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
}

// Eight row levels from column x as eight floats.
__attribute__((target("avx2"))) inline __m256 EightLevels(const std::uint8_t* in, int x) {
    return _mm256_cvtepi32_ps(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x))));
}

// StretchRow's eight pixels from column x as eight 32-bit levels.
__attribute__((target("avx2"))) inline __m256i StretchEight(const float* highTop, const float* highBottom,
                                                            const float* lowTop, const float* lowBottom,
                                                            __m256 wyv, const std::uint8_t* in, int x) {
    const __m256 one = _mm256_set1_ps(1.0f), full = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f),
                 none = _mm256_setzero_ps();
    const __m256 ht = _mm256_loadu_ps(highTop + x), lt = _mm256_loadu_ps(lowTop + x);
    const __m256 h =
        _mm256_add_ps(ht, _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(highBottom + x), ht), wyv));
    const __m256 l = _mm256_add_ps(lt, _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(lowBottom + x), lt), wyv));
    const __m256 v = _mm256_add_ps(_mm256_div_ps(_mm256_mul_ps(full, _mm256_sub_ps(EightLevels(in, x), l)),
                                                 _mm256_max_ps(one, _mm256_sub_ps(h, l))),
                                   half);
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, none), full));
}

// StretchRow's pixels sixteen, then eight, at a time with the wider vector units from column 0 while eight
// remain: the same single-precision operations in the same order as one at a time. Answers the column it
// stopped at.
__attribute__((target("avx2"))) int StretchEights(const float* highTop, const float* highBottom,
                                                  const float* lowTop, const float* lowBottom, float wy,
                                                  const std::uint8_t* in, std::uint8_t* out, int width) {
    const __m256 wyv = _mm256_set1_ps(wy);
    int x = 0;
    for (; x + 16 <= width; x += 16)
        StoreSixteen(out + x, StretchEight(highTop, highBottom, lowTop, lowBottom, wyv, in, x),
                     StretchEight(highTop, highBottom, lowTop, lowBottom, wyv, in, x + 8));
    for (; x + 8 <= width; x += 8)
        StoreEight(out + x, StretchEight(highTop, highBottom, lowTop, lowBottom, wyv, in, x));
    return x;
}
#endif

}  // namespace

void StretchRow(const float* __restrict highTop, const float* __restrict highBottom,
                const float* __restrict lowTop, const float* __restrict lowBottom, float wy,
                const std::uint8_t* __restrict in, std::uint8_t* __restrict out, int width) {
    int x = 0;
#if defined(BARCODE_STRETCH_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = StretchEights(highTop, highBottom, lowTop, lowBottom, wy, in, out, width);
#endif
#if defined(__SSE2__)
    // Four at a time, each with the same operations in the same order as one at a time below.
    const __m128 wyv = _mm_set1_ps(wy), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f),
                 half = _mm_set1_ps(0.5f), none = _mm_setzero_ps();
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const __m128 ht = _mm_loadu_ps(highTop + x), lt = _mm_loadu_ps(lowTop + x);
        const __m128 h = _mm_add_ps(ht, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(highBottom + x), ht), wyv));
        const __m128 l = _mm_add_ps(lt, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(lowBottom + x), lt), wyv));
        std::int32_t four;
        std::memcpy(&four, in + x, 4);
        const __m128i levels = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
        const __m128 v = _mm_add_ps(_mm_div_ps(_mm_mul_ps(full, _mm_sub_ps(_mm_cvtepi32_ps(levels), l)),
                                               _mm_max_ps(one, _mm_sub_ps(h, l))),
                                    half);
        const __m128i t = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, none), full));
        four = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(t, zero), zero));
        std::memcpy(out + x, &four, 4);
    }
#endif
    for (; x < width; ++x) {
        const float h = highTop[x] + (highBottom[x] - highTop[x]) * wy;
        const float l = lowTop[x] + (lowBottom[x] - lowTop[x]) * wy;
        const float v = 255.0f * (in[x] - l) / std::max(1.0f, h - l) + 0.5f;
        out[x] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
}

namespace {

#if defined(BARCODE_STRETCH_AVX2)
// SharpenedRow's eight pixels from column x as eight 32-bit levels.
__attribute__((target("avx2"))) inline __m256i SharpenedEight(const std::uint8_t* in, const float* blur,
                                                              __m256 a, int x) {
    const __m256 half = _mm256_set1_ps(0.5f), none = _mm256_setzero_ps(), full = _mm256_set1_ps(255.0f);
    const __m256 levels = EightLevels(in, x);
    const __m256 v =
        _mm256_add_ps(levels, _mm256_mul_ps(a, _mm256_sub_ps(levels, _mm256_loadu_ps(blur + x))));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_add_ps(v, half), none), full));
}

// SharpenedRow's pixels sixteen, then eight, at a time with the wider vector units from column 0 while eight
// remain: the same single-precision operations in the same order as one at a time. Answers the column it
// stopped at.
__attribute__((target("avx2"))) int SharpenedEights(const std::uint8_t* in, const float* blur, float amount,
                                                    std::uint8_t* out, int width) {
    const __m256 a = _mm256_set1_ps(amount);
    int x = 0;
    for (; x + 16 <= width; x += 16)
        StoreSixteen(out + x, SharpenedEight(in, blur, a, x), SharpenedEight(in, blur, a, x + 8));
    for (; x + 8 <= width; x += 8)
        StoreEight(out + x, SharpenedEight(in, blur, a, x));
    return x;
}
#endif

// One row of the sharpened picture from its levels `in` and their blur: each level plus `amount` times its
// difference from its blur, rounded and held to 0..255.
void SharpenedRow(const std::uint8_t* __restrict in, const float* __restrict blur, float amount,
                  std::uint8_t* __restrict out, int width) {
    int x = 0;
#if defined(BARCODE_STRETCH_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = SharpenedEights(in, blur, amount, out, width);
#endif
    for (; x < width; ++x) {
        const float v = in[x] + amount * (in[x] - blur[x]);
        out[x] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    }
}

}  // namespace

namespace {

#if defined(BARCODE_STRETCH_AVX2)
// EvenRow's eight pixels from column x as eight 32-bit levels.
__attribute__((target("avx2"))) inline __m256i EvenEight(const float* top, const float* bottom, __m256 wyv,
                                                         const std::uint8_t* in, int x) {
    const __m256 full = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f);
    const __m256 t = _mm256_loadu_ps(top + x);
    const __m256 p = _mm256_add_ps(t, _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(bottom + x), t), wyv));
    const __m256 v = _mm256_add_ps(_mm256_div_ps(_mm256_mul_ps(full, EightLevels(in, x)), p), half);
    return _mm256_cvttps_epi32(_mm256_min_ps(v, full));
}

// EvenRow's pixels sixteen, then eight, at a time with the wider vector units from column 0 while eight
// remain: the same single-precision operations in the same order as one at a time. Answers the column it
// stopped at.
__attribute__((target("avx2"))) int EvenEights(const float* top, const float* bottom, float wy,
                                               const std::uint8_t* in, std::uint8_t* out, int width) {
    const __m256 wyv = _mm256_set1_ps(wy);
    int x = 0;
    for (; x + 16 <= width; x += 16)
        StoreSixteen(out + x, EvenEight(top, bottom, wyv, in, x), EvenEight(top, bottom, wyv, in, x + 8));
    for (; x + 8 <= width; x += 8)
        StoreEight(out + x, EvenEight(top, bottom, wyv, in, x));
    return x;
}
#endif

}  // namespace

void EvenRow(const float* __restrict top, const float* __restrict bottom, float wy,
             const std::uint8_t* __restrict in, std::uint8_t* __restrict out, int width) {
    int x = 0;
#if defined(BARCODE_STRETCH_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = EvenEights(top, bottom, wy, in, out, width);
#endif
    for (; x < width; ++x) {
        const float p = top[x] + (bottom[x] - top[x]) * wy;
        out[x] = static_cast<std::uint8_t>(std::min(255.0f, 255.0f * in[x] / p + 0.5f));
    }
}

GrayPicture EvenLighting(const GrayPicture& gray) {
    // The brightest of the blocks around, so that a wide bar's block takes the paper beside it.
    const BlockLevels levels = LevelsAround<false>(gray);
    const int bw = levels.bw, bh = levels.bh;
    std::vector<int> paper(levels.brightest.size(), 0);
    for (size_t k = 0; k < paper.size(); ++k)
        paper[k] = std::max(levels.brightest[k], 1);
    // The paper's level at each pixel, interpolated between block centres: first along each block row for
    // every column, then between two such rows.
    std::vector<int> x0(static_cast<size_t>(gray.width)), x1(x0.size());
    std::vector<float> wx(x0.size());
    for (int x = 0; x < gray.width; ++x) {
        const double fx = std::clamp((x + 0.5) / kPaperBlock - 0.5, 0.0, bw - 1.0);
        x0[static_cast<size_t>(x)] = static_cast<int>(fx);
        x1[static_cast<size_t>(x)] = std::min(x0[static_cast<size_t>(x)] + 1, bw - 1);
        wx[static_cast<size_t>(x)] = static_cast<float>(fx - x0[static_cast<size_t>(x)]);
    }
    std::vector<float> across(static_cast<size_t>(bh) * gray.width);
    const auto runs = BlockColumnRuns(x0, x1);
    for (int by = 0; by < bh; ++by) {
        const int* blocks = paper.data() + static_cast<size_t>(by) * bw;
        float* line = across.data() + static_cast<size_t>(by) * gray.width;
        for (const auto& [first, end] : runs) {
            const int left = blocks[x0[first]], right = blocks[x1[first]];
            for (size_t x = first; x < end; ++x)
                line[x] = left + (right - left) * wx[x];
        }
    }
    GrayPicture out = SizedLike(gray);
    for (int y = 0; y < gray.height; ++y) {
        const double fy = std::clamp((y + 0.5) / kPaperBlock - 0.5, 0.0, bh - 1.0);
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, bh - 1);
        const float* top = across.data() + static_cast<size_t>(y0) * gray.width;
        const float* bottom = across.data() + static_cast<size_t>(y1) * gray.width;
        EvenRow(top, bottom, static_cast<float>(fy - y0),
                gray.gray.data() + static_cast<size_t>(y) * gray.width,
                out.gray.data() + static_cast<size_t>(y) * gray.width, gray.width);
    }
    return out;
}

GrayPicture StretchedLocally(const GrayPicture& gray) {
    // The levels of the blocks around each block; where they lie less than kLeastStretchRange apart, the
    // darkest is taken that far below the brightest.
    const BlockLevels levels = LevelsAround<true>(gray);
    const int bw = levels.bw, bh = levels.bh;
    std::vector<float> high(levels.brightest.size()), low(levels.brightest.size());
    for (size_t k = 0; k < high.size(); ++k) {
        high[k] = static_cast<float>(levels.brightest[k]);
        low[k] = static_cast<float>(std::min(levels.darkest[k], levels.brightest[k] - kLeastStretchRange));
    }
    // Both levels at each pixel, interpolated between block centres: first along each block row for every
    // column, then between two such rows.
    const int width = gray.width;
    std::vector<int> x0(static_cast<size_t>(width)), x1(x0.size());
    std::vector<float> wx(x0.size());
    for (int x = 0; x < width; ++x) {
        const float fx = std::clamp((x + 0.5f) / kPaperBlock - 0.5f, 0.0f, bw - 1.0f);
        x0[static_cast<size_t>(x)] = static_cast<int>(fx);
        x1[static_cast<size_t>(x)] = std::min(x0[static_cast<size_t>(x)] + 1, bw - 1);
        wx[static_cast<size_t>(x)] = fx - x0[static_cast<size_t>(x)];
    }
    std::vector<float> highAcross(static_cast<size_t>(bh) * width), lowAcross(highAcross.size());
    const auto runs = BlockColumnRuns(x0, x1);
    for (int by = 0; by < bh; ++by) {
        const float* h = high.data() + static_cast<size_t>(by) * bw;
        const float* l = low.data() + static_cast<size_t>(by) * bw;
        float* ha = highAcross.data() + static_cast<size_t>(by) * width;
        float* la = lowAcross.data() + static_cast<size_t>(by) * width;
        for (const auto& [first, end] : runs) {
            const float highLeft = h[x0[first]], highRight = h[x1[first]];
            const float lowLeft = l[x0[first]], lowRight = l[x1[first]];
            for (size_t x = first; x < end; ++x) {
                ha[x] = highLeft + (highRight - highLeft) * wx[x];
                la[x] = lowLeft + (lowRight - lowLeft) * wx[x];
            }
        }
    }
    GrayPicture out = SizedLike(gray);
    for (int y = 0; y < gray.height; ++y) {
        const float fy = std::clamp((y + 0.5f) / kPaperBlock - 0.5f, 0.0f, bh - 1.0f);
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, bh - 1);
        const float wy = fy - y0;
        const float* highTop = highAcross.data() + static_cast<size_t>(y0) * width;
        const float* highBottom = highAcross.data() + static_cast<size_t>(y1) * width;
        const float* lowTop = lowAcross.data() + static_cast<size_t>(y0) * width;
        const float* lowBottom = lowAcross.data() + static_cast<size_t>(y1) * width;
        const std::uint8_t* in = gray.gray.data() + static_cast<size_t>(y) * width;
        std::uint8_t* o = out.gray.data() + static_cast<size_t>(y) * width;
        StretchRow(highTop, highBottom, lowTop, lowBottom, wy, in, o, width);
    }
    return out;
}

GrayPicture Darkened(const GrayPicture& gray) {
    std::uint8_t level[256];
    for (int v = 0; v < 256; ++v)
        level[v] = static_cast<std::uint8_t>(std::lround(255.0 * std::pow(v / 255.0, kDarkeningGamma)));
    GrayPicture out = SizedLike(gray);
    const std::uint8_t* __restrict in = gray.gray.data();
    std::uint8_t* __restrict o = out.gray.data();
    // Unrolled: a pixel is a load, a look-up and a store, less than the loop's own steps.
#pragma GCC unroll 8
    for (size_t i = 0; i < gray.gray.size(); ++i)
        o[i] = level[in[i]];
    return out;
}

GrayPicture Sharpened(const GrayPicture& gray, double sigma, double amount) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[static_cast<size_t>(i + radius)] =
            static_cast<float>(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (float& k : kernel)
        k /= total;
    const int w = gray.width, h = gray.height;
    GrayPicture out = SizedLike(gray);
    if (w < 1 || h < 1) return out;
    // Along each row only: bars change across, and a row's neighbours above and below hold the same bars.
    std::vector<float> padded(static_cast<size_t>(w + 2 * radius));
    std::vector<float> blurred(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = gray.gray.data() + static_cast<size_t>(y) * w;
        std::uint8_t* o = out.gray.data() + static_cast<size_t>(y) * w;
        // The row's end pixels repeated beyond it.
        std::fill_n(padded.begin(), radius, static_cast<float>(in[0]));
        std::copy_n(in, w, padded.begin() + radius);
        std::fill_n(padded.begin() + radius + w, radius, static_cast<float>(in[w - 1]));
        BlurRow(padded.data(), kernel.data(), kernel.size(), blurred.data(), w);
        SharpenedRow(in, blurred.data(), static_cast<float>(amount), o, w);
    }
    return out;
}

GrayPicture MarkCutSides(const GrayPicture& area, const Region& region, const GrayPicture& whole) {
    const int band = std::max(kCutBandLeast, area.width / kCutBandShare);
    const int left = region.left > 0 ? band : 0;
    const int right = region.left + region.width < whole.width ? band : 0;
    GrayPicture out;
    out.width = area.width + left + right;
    out.height = area.height;
    out.gray.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < area.height; ++y)
        std::copy_n(area.gray.data() + static_cast<size_t>(y) * area.width, area.width,
                    out.gray.data() + static_cast<size_t>(y) * out.width + left);
    return out;
}

std::optional<std::string> ReadPicture(const Picture& picture, InputDepth depth, ocr::BarcodeMode mode,
                                       std::vector<std::string>* explain) {
    return ReadPicture(ReadingPicture{ToGray(picture), CountColours(picture)}, depth, mode, explain);
}

std::optional<std::string> ReadPicture(const ReadingPicture& reading, InputDepth depth, ocr::BarcodeMode mode,
                                       std::vector<std::string>* explain) {
    const GrayPicture& gray = reading.gray;
    ocr::BarcodeUnreadAddOns unread;
    // The images of the attempts that read nothing. The reader's answer is a function of the image alone
    // (and the mode), and the add-ons left unread only grow, so an attempt whose image is byte for byte one
    // of these reads nothing either, and leaves the add-ons as they are: it is passed over. Not while
    // explaining, whose trace says what each attempt read.
    std::vector<std::vector<std::uint8_t>> unreadImages;
    auto attempt = [&](const std::string& what, ReaderImage input) -> std::optional<std::string> {
        if (explain) explain->push_back("the " + what);
        if (!explain &&
            std::find(unreadImages.begin(), unreadImages.end(), input.block) != unreadImages.end())
            return std::nullopt;
        auto text = Decode(input, mode, explain, &unread);
        if (!text) unreadImages.push_back(std::move(input.block));
        return text;
    };
    const std::string size = std::to_string(gray.width) + " x " + std::to_string(gray.height);
    if (auto text = attempt("picture, " + size, MakeReaderImage(gray, reading.colours, depth))) return text;
    // Every attempt after this one but the quarter turn reads the rows of the picture as it stands, evened,
    // in parts, enlarged, sharpened along its rows or darkened: none reads a symbol whose bars do not stand
    // up across its rows. Where the picture holds no such bars, upright or leaning, only the turn is read.
    bool barsAnywhere = false;
    const std::vector<Region> regions = SymbolRegions(gray, kRegionsSeen, &barsAnywhere);
    if (!barsAnywhere && explain)
        explain->push_back("no bars stand up across the rows: the picture is read only turned after this");
    const GrayPicture evened = barsAnywhere ? EvenLighting(gray) : GrayPicture{};
    if (barsAnywhere)
        if (auto text = attempt("picture with its lighting evened out", Binarised(evened, depth)))
            return text;
    // A symbol among print: rows across the whole picture run into the text beside it first. The areas (none
    // where no bars stand up) are small, so they are read before the picture at twice its size.
    auto areaAttempt = [&](const Region& r, const std::string& how) {
        const std::string what = "area " + std::to_string(r.width) + " x " + std::to_string(r.height) +
                                 " at " + std::to_string(r.left) + ", " + std::to_string(r.top) + how +
                                 ", its lighting evened out";
        return attempt(what, Binarised(MarkCutSides(EvenLighting(Crop(gray, r)), r, gray), depth));
    };
    for (size_t i = 0; i < regions.size() && i < static_cast<size_t>(kMostRegions); ++i) {
        auto text = areaAttempt(regions[i], "");
        if (!text) continue;
        // The bars of an add-on stand apart from its symbol's and lower, and can make an area of their own
        // beside it: a read that may lack its add-on is taken only as the two areas joined read it, with
        // the add-on. Otherwise it is left unread here and in the attempts after.
        if (!MayLackAddOn(*text)) return text;
        Region joined = regions[i];
        for (size_t j = 0; j < regions.size(); ++j)
            if (j != i && AreaBeside(regions[i], regions[j])) joined = Joined(joined, regions[j]);
        if (joined.width < kAddOnWidening * regions[i].width) return text;
        const auto wider = areaAttempt(joined, " with the area beside it");
        if (wider && wider->size() > text->size() && wider->compare(0, text->size(), *text) == 0)
            return wider;
        if (explain) explain->push_back("left unread: bars beside it that may be its add-on");
        if (unread.count < ocr::BarcodeUnreadAddOns::kMost) {
            std::strncpy(unread.text[unread.count], text->c_str(), ocr::kBarcodeResultSize - 1);
            ++unread.count;
        }
    }
    // Made once, for this attempt and the darkened and stretched ones last.
    GrayPicture twice, twiceEvened;
    if (barsAnywhere && gray.width < kTwiceBelowWidth) {
        // Thin bars binarise more truly from a picture enlarged first (its gray levels between pixels).
        twice = Scaled(gray, 2.0);
        twiceEvened = EvenLighting(twice);
        if (auto text =
                attempt("picture at twice its size, its lighting evened out", Binarised(twiceEvened, depth)))
            return text;
    }
    // The reader reads rows only; a picture taller than wide most likely holds its symbol standing on end.
    const bool tall = gray.height > gray.width;
    GrayPicture turned;
    if (tall) {
        turned = Turned90(gray);
        if (auto text = attempt("picture turned a quarter, being taller than wide", Binarised(turned, depth)))
            return text;
    }
    // And the areas of upright bars of the turned picture on their own, read after every attempt on the
    // picture as it stands (a mark beside the symbol along its rows hides it from the row scan as print
    // does beside an upright one).
    auto turnedAreas = [&]() -> std::optional<std::string> {
        if (!tall) return std::nullopt;
        const std::vector<Region> turnedRegions = SymbolRegions(turned, kMostRegions);
        for (const Region& r : turnedRegions) {
            const std::string what = "area " + std::to_string(r.width) + " x " + std::to_string(r.height) +
                                     " at " + std::to_string(r.left) + ", " + std::to_string(r.top) +
                                     " of the picture turned a quarter, its lighting evened out";
            if (auto text =
                    attempt(what, Binarised(MarkCutSides(EvenLighting(Crop(turned, r)), r, turned), depth)))
                return text;
        }
        return std::nullopt;
    };
    if (!barsAnywhere) return turnedAreas();
    // Edges that blur or a lens softened: the picture sharpened, as it is and, when narrow, at twice its
    // size, read last so that no picture read before changes its text; the wide sharpening is read only to
    // confirm what the narrow one read.
    // Each sharpening is made once, for the picture as it is and at twice its size.
    std::optional<GrayPicture> narrowSharpened, wideSharpened;
    auto sharpenedOnce = [&](std::optional<GrayPicture>& kept, double sigma,
                             double amount) -> const GrayPicture& {
        if (!kept) kept = Sharpened(gray, sigma, amount);
        return *kept;
    };
    auto sharpened =
        [&](const std::string& what,
            const std::function<GrayPicture(const GrayPicture&)>& prepare) -> std::optional<std::string> {
        // Without a preparation the sharpened picture itself is binarised, not a copy of it.
        auto binarised = [&](const GrayPicture& sharp) {
            return prepare ? Binarised(prepare(sharp), depth) : Binarised(sharp, depth);
        };
        auto text =
            attempt(what + ", sharpened narrowly",
                    binarised(sharpenedOnce(narrowSharpened, kNarrowSharpenSigma, kNarrowSharpenAmount)));
        if (!text) return text;
        const auto wide =
            attempt(what + ", sharpened widely",
                    binarised(sharpenedOnce(wideSharpened, kWideSharpenSigma, kWideSharpenAmount)));
        if (wide == text) return text;
        if (explain) explain->push_back("left unread: the two sharpenings read differently");
        return std::nullopt;
    };
    if (auto text = sharpened("picture", nullptr)) return text;
    if (gray.width < kTwiceBelowWidth)
        if (auto text = sharpened("picture at twice its size, its lighting evened out",
                                  [](const GrayPicture& g) { return EvenLighting(Scaled(g, 2.0)); }))
            return text;
    // Thin bars and specks of noise: enlarged further, a bar of a pixel or two binarises from more samples
    // between its edges, and a speck of one pixel is averaged with its neighbours.
    if (gray.width < kTwiceBelowWidth)
        if (auto text = attempt("picture at " + std::to_string(static_cast<int>(kLastEnlargement)) +
                                    " times its size, its lighting evened out",
                                Binarised(EvenLighting(Scaled(gray, kLastEnlargement)), depth)))
            return text;
    // Bars that binarise thinner than they are printed (a light or blurred print, a bright photograph) and
    // spaces that binarise wider fail the module widths: the gray levels darkened, read last.
    if (auto text =
            attempt("picture with its lighting evened out, darkened", Binarised(Darkened(evened), depth)))
        return text;
    // And a narrow picture so at twice its size.
    if (gray.width < kTwiceBelowWidth)
        if (auto text = attempt("picture at twice its size, its lighting evened out, darkened",
                                Binarised(Darkened(twiceEvened), depth)))
            return text;
    // A faint symbol beside dark print, which pulls the binariser's one threshold below its bars: the levels
    // stretched locally, and a narrow picture so at twice its size (not for a gray picture handed over
    // unbinarised).
    if (depth == InputDepth::Engine) {
        if (auto text = attempt("picture with its levels stretched locally",
                                Binarised(StretchedLocally(gray), depth)))
            return text;
        if (gray.width < kTwiceBelowWidth)
            if (auto text = attempt("picture at twice its size, its levels stretched locally",
                                    Binarised(StretchedLocally(twice), depth)))
                return text;
    }
    return turnedAreas();
}

}  // namespace barcodetool
