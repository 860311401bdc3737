// The text-line binariser of the line-image kernel.
#include "ocrcore/bin_text_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The wider vector units' versions of the row loops, chosen where the processor has them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BIN_TEXT_LINE_AVX2 1
#endif

namespace ocr {

CBinBase::CBinBase(CHDBitmap* bitmap) {
    Attach(bitmap);
}

void CBinBase::Attach(CHDBitmap* bitmap) {
    bitmap_ = bitmap;
    if (bitmap == nullptr || bitmap->header() == nullptr) return;
    width_ = bitmap->Width();
    height_ = bitmap->Height();
    bits_ = bitmap->Bits();
    stride_ = ((width_ * bits_ + 31) / 8) & ~3;
    palette_ = bitmap->palette();
    if (palette_ != nullptr && bits_ <= 8) {
        for (int i = 0; i < (1 << bits_); ++i) {
            const foundation::tagRGBQUAD& e = palette_[i];
            brightness_[i] = static_cast<std::uint8_t>(Brightness(e.rgbRed, e.rgbGreen, e.rgbBlue));
            hue_[i] = static_cast<std::uint16_t>(Hue(e.rgbRed, e.rgbGreen, e.rgbBlue));
        }
    }
}

int CBinBase::Brightness(int r, int g, int b) {
    return static_cast<int>(std::sqrt(static_cast<double>(r * r + g * g + b * b)) * 255 / 441.7);
}

int CBinBase::Hue(int r, int g, int b) {
    if (r == g && g == b) return 0;
    const double d = std::sqrt(static_cast<double>((r - g) * (r - g) + (r - b) * (g - b)));
    if (d == 0) return 0;
    double q = (r - (g + b) / 2) / d;
    q = std::clamp(q, -1.0, 1.0);
    const int h = static_cast<int>(std::acos(q) * 57.295355552535874);
    return b > g ? 360 - h : h;
}

int CBinBase::IsodataThreshold(const std::uint32_t* histogram) {
    std::uint64_t count = 0, sum = 0;
    for (int v = 0; v < 256; ++v)
        count += histogram[v], sum += static_cast<std::uint64_t>(histogram[v]) * v;
    int t = count > 0 ? static_cast<int>(sum / count) : 0;
    std::set<int> seen{t};
    std::vector<int> order{t};
    for (;;) {
        std::uint64_t n1 = 0, s1 = 0, n2 = 0, s2 = 0;
        for (int v = 0; v < 256; ++v) {
            const std::uint64_t weighted = static_cast<std::uint64_t>(histogram[v]) * v;
            if (v < t) {
                n1 += histogram[v], s1 += weighted;
            } else {
                n2 += histogram[v], s2 += weighted;
            }
        }
        const int m1 = n1 ? static_cast<int>(s1 / n1) : 0, m2 = n2 ? static_cast<int>(s2 / n2) : 0;
        const int next = (m1 + m2) / 2;
        if (next == t) return t;
        if (seen.count(next) != 0) {
            // A cycle: the smallest threshold among those from the first visit of `next` on.
            auto it = std::find(order.begin(), order.end(), next);
            return *std::min_element(it, order.end());
        }
        seen.insert(next);
        order.push_back(next);
        t = next;
    }
}

int CBinBase::OtsuThresholdBelow(const std::uint32_t* histogram, int first, int limit) {
    if (limit <= 1) return 0;
    limit = std::min(limit, 256);
    double total = 0;
    for (int v = first; v < limit; ++v)
        total += histogram[v];
    if (total <= 0) return 0;
    double best = -1;
    int result = 0;
    double c1 = 0, s1 = 0;
    double c2 = total, s2 = 0;
    for (int v = first; v < limit; ++v)
        s2 += static_cast<double>(histogram[v]) * v;
    for (int t = first; t < limit; ++t) {
        c1 += histogram[t], s1 += static_cast<double>(histogram[t]) * t;
        c2 -= histogram[t], s2 -= static_cast<double>(histogram[t]) * t;
        double sigma = 0;
        if (c2 > 0 && c1 > 0) {
            const double diff = s2 / c2 - s1 / c1;
            sigma = std::ceil((c2 / total) * (c1 / total) * diff * diff + 0.5);
        }
        if (sigma >= best) best = sigma, result = t;
    }
    return result;
}

void CBinBase::ValueHistogram(int step) {
    histogram_.fill(0);
    if (bitmap_ == nullptr || bitmap_->bits() == nullptr || step < 1) return;
    for (int y = 0; y < height_; y += step)
        for (int x = 0; x < width_; x += step)
            ++histogram_[bitmap_->bits()[static_cast<std::size_t>(stride_) * y + x]];
}

CBinTextLine::CBinTextLine(CHDBitmap* bitmap) : CBinBase(bitmap) {
    pixels_ = bitmap != nullptr ? bitmap->bits() : nullptr;
}

BinarizeRegionRecord* CBinTextLine::NewRegion() {
    return static_cast<BinarizeRegionRecord*>(AllocZeroed(1, sizeof(BinarizeRegionRecord)));
}

void CBinTextLine::FreeRegions(BinarizeRegionRecord* chain) {
    while (chain != nullptr) {
        BinarizeRegionRecord* next = chain->next;
        std::free(chain);
        chain = next;
    }
}

std::vector<std::uint32_t> CBinTextLine::HistogramOf(const std::uint8_t* buffer) const {
    // Four part-histograms, so that neighbouring pixels of one level do not wait on each other's count.
    std::array<std::array<std::uint32_t, 256>, 4> parts{};
    const std::size_t stride = static_cast<std::size_t>(stride_);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = buffer + stride * y;
        int x = 0;
#if defined(__SSE2__)
        // Sixteen pixels of one level (paper, or levels held at 0 or 255) counted at once: each of the first
        // fifteen equals the pixel after it.
        for (; x + 16 <= width_; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_srli_si128(v, 1))) & 0x7FFF) == 0x7FFF) {
                parts[0][row[x]] += 16;
                continue;
            }
            for (int k = 0; k < 16; k += 4) {
                ++parts[0][row[x + k]];
                ++parts[1][row[x + k + 1]];
                ++parts[2][row[x + k + 2]];
                ++parts[3][row[x + k + 3]];
            }
        }
#endif
        for (; x + 4 <= width_; x += 4) {
            ++parts[0][row[x]];
            ++parts[1][row[x + 1]];
            ++parts[2][row[x + 2]];
            ++parts[3][row[x + 3]];
        }
        for (; x < width_; ++x)
            ++parts[0][row[x]];
    }
    std::vector<std::uint32_t> h(256, 0);
    for (int v = 0; v < 256; ++v)
        h[v] = parts[0][v] + parts[1][v] + parts[2][v] + parts[3][v];
    return h;
}

const std::vector<std::uint32_t>& CBinTextLine::PixelHistogram() const {
    if (pixelHistogram_.empty()) pixelHistogram_ = HistogramOf(pixels_);
    return pixelHistogram_;
}

int CBinTextLine::ThresholdRegion(int threshold, const std::uint8_t* source, std::uint8_t* labels,
                                  bool fill) const {
    // Locals: the rows written may alias the object's own fields as far as the compiler knows.
    const std::size_t stride = static_cast<std::size_t>(stride_);
    const int width = width_, height = height_;
    long dark = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = source + stride * y;
        std::uint8_t* out = labels + stride * y;
        int rowDark = 0;
        int x = 0;
#if defined(__SSE2__)
        // Sixteen at a time for a threshold a byte can hold: dark where a level equals its minimum with
        // threshold - 1, the dark ones counted in bytes for at most 255 steps before they are added up.
        if (threshold >= 1 && threshold <= 255) {
            const __m128i zero = _mm_setzero_si128(), all = _mm_set1_epi8(-1);
            const __m128i last = _mm_set1_epi8(static_cast<char>(threshold - 1));
            while (x + 16 <= width) {
                const int end = x + std::min((width - x) / 16, 255) * 16;
                __m128i counts = zero;
                for (; x < end; x += 16) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
                    const __m128i dark = _mm_cmpeq_epi8(_mm_min_epu8(v, last), v);
                    counts = _mm_sub_epi8(counts, dark);
                    __m128i ink = dark;
                    if (!fill)
                        ink = _mm_or_si128(
                            ink,
                            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x)), zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_xor_si128(ink, all));
                }
                const __m128i sums = _mm_sad_epu8(counts, zero);
                rowDark += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
            }
        }
#endif
        if (fill) {
            for (; x < width; ++x) {
                const bool d = in[x] < threshold;
                rowDark += d;
                out[x] = d ? 0 : 255;
            }
        } else {
            for (; x < width; ++x) {
                const bool d = in[x] < threshold;
                rowDark += d;
                out[x] = d || out[x] == 0 ? 0 : 255;
            }
        }
        dark += rowDark;
    }
    const long light = static_cast<long>(width) * height - dark;
    return 10 * dark > 11 * light ? 2 : 0;
}

namespace {

#if defined(__SSE2__)
// Sixteen sharpened pixels of a row from the rows above (a), at (b) and below (c), starting at column x:
// k times the pixel less its eight neighbours, in single precision as one pixel at a time, held to 0..255
// and truncated. The eight neighbours sum exactly in 16 bits (at most 2,040).
void SharpenSixteen(float k, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                    std::uint8_t* o) {
    const __m128i zero = _mm_setzero_si128();
    auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i n8[8] = {load(a - 1), load(a),     load(a + 1), load(b - 1),
                           load(b + 1), load(c - 1), load(c),     load(c + 1)};
    const __m128i here8 = load(b);
    const __m128 factor = _mm_set1_ps(k), low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f);
    __m128i quarters[4];
    for (int h = 0; h < 2; ++h) {
        auto widen = [&](__m128i v) {
            return h == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
        };
        __m128i sum = widen(n8[0]);
        for (int i = 1; i < 8; ++i)
            sum = _mm_add_epi16(sum, widen(n8[i]));
        const __m128i here = widen(here8);
        for (int q = 0; q < 2; ++q) {
            const __m128i s32 = q == 0 ? _mm_unpacklo_epi16(sum, zero) : _mm_unpackhi_epi16(sum, zero);
            const __m128i p32 = q == 0 ? _mm_unpacklo_epi16(here, zero) : _mm_unpackhi_epi16(here, zero);
            __m128 v = _mm_sub_ps(_mm_mul_ps(factor, _mm_cvtepi32_ps(p32)), _mm_cvtepi32_ps(s32));
            v = _mm_min_ps(_mm_max_ps(v, low), high);
            quarters[2 * h + q] = _mm_cvttps_epi32(v);
        }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                     _mm_packus_epi16(_mm_packs_epi32(quarters[0], quarters[1]),
                                      _mm_packs_epi32(quarters[2], quarters[3])));
}
#endif

#if defined(BIN_TEXT_LINE_AVX2)
// SharpenSixteen with the wider vector units, for processors that have them (chosen when a picture is
// binarised): the same sums, products and differences in single precision, so the same levels.
__attribute__((target("avx2"))) inline void SharpenSixteenAvx2(float k, const std::uint8_t* a,
                                                               const std::uint8_t* b, const std::uint8_t* c,
                                                               std::uint8_t* o) {
#define BIN_TEXT_LINE_WIDEN(p) _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))
    __m256i sum = _mm256_add_epi16(BIN_TEXT_LINE_WIDEN(a - 1), BIN_TEXT_LINE_WIDEN(a));
    sum = _mm256_add_epi16(sum, BIN_TEXT_LINE_WIDEN(a + 1));
    sum = _mm256_add_epi16(sum, BIN_TEXT_LINE_WIDEN(b - 1));
    sum = _mm256_add_epi16(sum, BIN_TEXT_LINE_WIDEN(b + 1));
    sum = _mm256_add_epi16(sum, BIN_TEXT_LINE_WIDEN(c - 1));
    sum = _mm256_add_epi16(sum, BIN_TEXT_LINE_WIDEN(c));
    sum = _mm256_add_epi16(sum, BIN_TEXT_LINE_WIDEN(c + 1));
    const __m256i here = BIN_TEXT_LINE_WIDEN(b);
#undef BIN_TEXT_LINE_WIDEN
    const __m256 factor = _mm256_set1_ps(k), low = _mm256_setzero_ps(), high = _mm256_set1_ps(255.0f);
    __m256i eights[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i s32 =
            _mm256_cvtepu16_epi32(h == 0 ? _mm256_castsi256_si128(sum) : _mm256_extracti128_si256(sum, 1));
        const __m256i p32 =
            _mm256_cvtepu16_epi32(h == 0 ? _mm256_castsi256_si128(here) : _mm256_extracti128_si256(here, 1));
        __m256 v = _mm256_sub_ps(_mm256_mul_ps(factor, _mm256_cvtepi32_ps(p32)), _mm256_cvtepi32_ps(s32));
        v = _mm256_min_ps(_mm256_max_ps(v, low), high);
        eights[h] = _mm256_cvttps_epi32(v);
    }
    // The packs work within each half of the register: pixels 0-3, 8-11 | 4-7, 12-15, put back in order.
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(eights[0], eights[1]), 0xD8);
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
}

// A row sharpened sixteen pixels at a time from column x while the last column read, x + 16, lies before
// `end`; answers the column it stopped at.
__attribute__((target("avx2"))) int SharpenRowAvx2(float k, const std::uint8_t* a, const std::uint8_t* b,
                                                   const std::uint8_t* c, std::uint8_t* o, int x, int end) {
    for (; x + 16 < end; x += 16)
        SharpenSixteenAvx2(k, a + x, b + x, c + x, o + x);
    return x;
}
#endif

}  // namespace

void CBinTextLine::SharpenRegion(double factor, const std::uint8_t* source, std::uint8_t* out) const {
    const auto k = static_cast<float>(factor);
    const std::size_t stride = static_cast<std::size_t>(stride_);
    const int width = width_, height = height_;
#if defined(BIN_TEXT_LINE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = source + stride * y;
        std::uint8_t* o = out + stride * y;
        if (y == 0 || y == height - 1) {
            std::memcpy(o, row, static_cast<std::size_t>(width));
            continue;
        }
        const std::uint8_t* up = row - stride;
        const std::uint8_t* down = row + stride;
        o[0] = row[0];
        int x = 1;
#if defined(BIN_TEXT_LINE_AVX2)
        if (avx2) x = SharpenRowAvx2(k, up, row, down, o, x, width);
#endif
#if defined(__SSE2__)
        // Sixteen at a time while the last column read, x + 16, stays within the row.
        for (; x + 16 < width; x += 16)
            SharpenSixteen(k, up + x, row + x, down + x, o + x);
        // The rest as the sixteen ending at the last inner column, the columns made twice come out alike.
        if (x + 1 < width && width >= 18) {
            SharpenSixteen(k, up + width - 17, row + width - 17, down + width - 17, o + width - 17);
            x = width - 1;
        }
#endif
        for (; x + 1 < width; ++x) {
            // Eight small integers sum exactly, as they would in single precision.
            const int sum =
                up[x - 1] + up[x] + up[x + 1] + row[x - 1] + row[x + 1] + down[x - 1] + down[x] + down[x + 1];
            float v = k * static_cast<float>(row[x]) - static_cast<float>(sum);
            v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
            o[x] = static_cast<std::uint8_t>(static_cast<int>(v));
        }
        if (width > 1) o[width - 1] = row[width - 1];
    }
}

namespace {

constexpr int kSquaresBelow255 = 255 * 255;

// Truncated square roots of the squared gradient magnitudes that stay below 255.
const std::uint8_t* SquareRoots() {
    static const std::vector<std::uint8_t> roots = [] {
        std::vector<std::uint8_t> r(kSquaresBelow255);
        for (int v = 0; v < kSquaresBelow255; ++v)
            r[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::sqrt(static_cast<double>(v)));
        return r;
    }();
    return roots.data();
}

#if defined(__SSE2__)
// Sixteen magnitudes of one row from the rows above (a), at (b) and below (c), starting at column x: the
// squared gradient capped at 255 squared, its square root in single precision truncated. Below 255 squared
// a single-precision root is never close enough to the next integer to round up to it, so the truncation
// equals the table's.
void SobelSixteen(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, std::uint8_t* o) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i cap = _mm_set1_epi32(kSquaresBelow255);
    auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i al8 = load(a - 1), am8 = load(a), ar8 = load(a + 1);
    const __m128i bl8 = load(b - 1), br8 = load(b + 1);
    const __m128i cl8 = load(c - 1), cm8 = load(c), cr8 = load(c + 1);
    auto roots = [&](__m128i gx, __m128i gy) {
        auto root = [&](__m128i pairs) {
            __m128i v = _mm_madd_epi16(pairs, pairs);
            const __m128i over = _mm_cmpgt_epi32(v, cap);
            v = _mm_or_si128(_mm_and_si128(over, cap), _mm_andnot_si128(over, v));
            return _mm_cvttps_epi32(_mm_sqrt_ps(_mm_cvtepi32_ps(v)));
        };
        return _mm_packs_epi32(root(_mm_unpacklo_epi16(gx, gy)), root(_mm_unpackhi_epi16(gx, gy)));
    };
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
        auto widen = [&](__m128i v) {
            return h == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
        };
        const __m128i al = widen(al8), am = widen(am8), ar = widen(ar8), bl = widen(bl8), br = widen(br8),
                      cl = widen(cl8), cm = widen(cm8), cr = widen(cr8);
        const __m128i gx = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(ar, _mm_add_epi16(br, br)), cr),
                                         _mm_add_epi16(_mm_add_epi16(al, _mm_add_epi16(bl, bl)), cl));
        const __m128i gy = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(cl, _mm_add_epi16(cm, cm)), cr),
                                         _mm_add_epi16(_mm_add_epi16(al, _mm_add_epi16(am, am)), ar));
        half[h] = roots(gx, gy);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(half[0], half[1]));
}

#if defined(BIN_TEXT_LINE_AVX2)
// SobelSixteen with the wider vector units, for processors that have them (chosen when a picture is
// binarised): the sixteen pixels' gradients in one register, the same integer operations and the same
// single-precision roots, so the same magnitudes.
__attribute__((target("avx2"))) inline void SobelSixteenAvx2(const std::uint8_t* a, const std::uint8_t* b,
                                                             const std::uint8_t* c, std::uint8_t* o) {
#define BIN_TEXT_LINE_WIDEN(p) _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))
    const __m256i al = BIN_TEXT_LINE_WIDEN(a - 1), am = BIN_TEXT_LINE_WIDEN(a),
                  ar = BIN_TEXT_LINE_WIDEN(a + 1);
    const __m256i bl = BIN_TEXT_LINE_WIDEN(b - 1), br = BIN_TEXT_LINE_WIDEN(b + 1);
    const __m256i cl = BIN_TEXT_LINE_WIDEN(c - 1), cm = BIN_TEXT_LINE_WIDEN(c),
                  cr = BIN_TEXT_LINE_WIDEN(c + 1);
#undef BIN_TEXT_LINE_WIDEN
    const __m256i gx = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(ar, _mm256_add_epi16(br, br)), cr),
                                        _mm256_add_epi16(_mm256_add_epi16(al, _mm256_add_epi16(bl, bl)), cl));
    const __m256i gy = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(cl, _mm256_add_epi16(cm, cm)), cr),
                                        _mm256_add_epi16(_mm256_add_epi16(al, _mm256_add_epi16(am, am)), ar));
    const __m256i cap = _mm256_set1_epi32(kSquaresBelow255);
    // Within each half of the register: pixels 0-3 and 8-11 low, 4-7 and 12-15 high, which the pack
    // puts back in order.
    const __m256i low = _mm256_unpacklo_epi16(gx, gy), high = _mm256_unpackhi_epi16(gx, gy);
    const __m256i rootsLow = _mm256_cvttps_epi32(
        _mm256_sqrt_ps(_mm256_cvtepi32_ps(_mm256_min_epi32(_mm256_madd_epi16(low, low), cap))));
    const __m256i rootsHigh = _mm256_cvttps_epi32(
        _mm256_sqrt_ps(_mm256_cvtepi32_ps(_mm256_min_epi32(_mm256_madd_epi16(high, high), cap))));
    const __m256i words = _mm256_packs_epi32(rootsLow, rootsHigh);
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(bytes));
}

// A row's magnitudes sixteen at a time from column x while the last column read, x + 16, lies before
// `end`; answers the column it stopped at.
__attribute__((target("avx2"))) int SobelRowAvx2(const std::uint8_t* a, const std::uint8_t* b,
                                                 const std::uint8_t* c, std::uint8_t* o, int x, int end) {
    for (; x + 16 < end; x += 16)
        SobelSixteenAvx2(a + x, b + x, c + x, o + x);
    return x;
}
#endif

#endif

// The ink (a level below 2) of columns 0 to columns - 1 of a row as bits: column x is bit x % 64 of word
// x / 64, the bits past the last column 0.
void InkBits(const std::uint8_t* row, int columns, std::uint64_t* bits) {
    int x = 0;
#if defined(__SSE2__)
    // Sixteen at a time: a level is below 2 where it equals its minimum with 1.
    const __m128i one = _mm_set1_epi8(1);
    auto sixteen = [&](int at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, one), v))));
    };
    for (; x + 64 <= columns; x += 64)
        bits[x / 64] = sixteen(x) | sixteen(x + 16) << 16 | sixteen(x + 32) << 32 | sixteen(x + 48) << 48;
    if (x == columns) return;
    std::uint64_t word = 0;
    for (; x + 16 <= columns; x += 16)
        word |= sixteen(x) << (x % 64);
#else
    std::uint64_t word = 0;
#endif
    for (; x < columns; ++x) {
        word |= static_cast<std::uint64_t>(row[x] < 2) << (x % 64);
        if (x % 64 == 63) bits[x / 64] = word, word = 0;
    }
    if (columns % 64 != 0) bits[columns / 64] = word;
}

// Columns 1 to lastColumn of a row made 1 where their bit of `dark` (as InkBits lays them out, 0 outside
// those columns) is set, the rest left as they are.
void RewriteDark(std::uint8_t* row, const std::uint64_t* dark, int lastColumn) {
    const int words = lastColumn / 64 + 1;
    for (int w = 0; w < words; ++w) {
        const std::uint64_t bits = dark[w];
        if (bits == 0) continue;
        int x = 64 * w;
#if defined(__SSE2__)
        // Sixteen at a time where all sixteen columns lie within the last column: each bit spread to a byte.
        const __m128i one = _mm_set1_epi8(1);
        const __m128i bit = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
        for (; x + 16 <= lastColumn + 1 && x < 64 * w + 64; x += 16) {
            const std::uint64_t sixteen = (bits >> (x % 64)) & 0xFFFF;
            if (sixteen == 0) continue;
            const __m128i spread =
                _mm_set_epi64x(static_cast<long long>(0x0101010101010101ull * (sixteen >> 8)),
                               static_cast<long long>(0x0101010101010101ull * (sixteen & 0xFF)));
            const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(spread, bit), bit);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             _mm_or_si128(_mm_andnot_si128(set, v), _mm_and_si128(set, one)));
        }
#endif
        for (; x < 64 * w + 64 && x <= lastColumn; ++x)
            if ((bits >> (x % 64)) & 1) row[x] = 1;
    }
}

// labels[0..size) made 1 where the magnitude is above `threshold` or the label is 1 (or, `swapped`, 255: the
// label 1 after 0 and 255 are swapped), else 254.
void EdgesInk(const std::uint8_t* magnitudes, std::uint8_t* labels, std::size_t size, int threshold,
              bool swapped) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time: a magnitude is above a threshold below 255 where it equals its maximum with the
    // threshold + 1; none is above 255 or more.
    if (threshold >= 0) {
        const bool none = threshold >= 255;
        const __m128i above = _mm_set1_epi8(static_cast<char>(none ? 0 : threshold + 1));
        const __m128i one = _mm_set1_epi8(1), full = _mm_set1_epi8(-1);
        const __m128i white = _mm_set1_epi8(static_cast<char>(254));
        for (; i + 16 <= size; i += 16) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(magnitudes + i));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(labels + i));
            __m128i dark = _mm_cmpeq_epi8(v, one);
            if (swapped) dark = _mm_or_si128(dark, _mm_cmpeq_epi8(v, full));
            if (!none) dark = _mm_or_si128(dark, _mm_cmpeq_epi8(_mm_max_epu8(m, above), m));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(labels + i),
                             _mm_or_si128(_mm_and_si128(dark, one), _mm_andnot_si128(dark, white)));
        }
    }
#endif
    for (; i < size; ++i)
        labels[i] = magnitudes[i] > threshold || labels[i] == 1 || (swapped && labels[i] == 255) ? 1 : 254;
}

#if defined(BIN_TEXT_LINE_AVX2)
// The sums of the byte counts of each step, each count for at most 255 steps: the four 64-bit sums of
// differences from 0, added.
__attribute__((target("avx2"))) inline long ByteCountSum(__m256i counts) {
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    const __m128i pair = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return _mm_cvtsi128_si32(pair) + _mm_cvtsi128_si32(_mm_srli_si128(pair, 8));
}

// CountAtLeast thirty-two bytes at a time with the wider vector units, as the sixteen at a time below:
// answers the bytes counted, a multiple of 32.
__attribute__((target("avx2"))) std::size_t CountAtLeastAvx2(const std::uint8_t* bytes, std::size_t size,
                                                             const int* levels, long* counts) {
    __m256i level[4];
    for (int k = 0; k < 4; ++k)
        level[k] = _mm256_set1_epi8(static_cast<char>(levels[k]));
    std::size_t i = 0;
    while (i + 32 <= size) {
        const std::size_t end = i + std::min<std::size_t>((size - i) / 32, 255) * 32;
        __m256i step[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                           _mm256_setzero_si256()};
        for (; i < end; i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
            for (int k = 0; k < 4; ++k)
                step[k] = _mm256_sub_epi8(step[k], _mm256_cmpeq_epi8(_mm256_max_epu8(v, level[k]), v));
        }
        for (int k = 0; k < 4; ++k)
            counts[k] += ByteCountSum(step[k]);
    }
    return i;
}

// Whether a magnitude lies at or below `most`'s bytes, thirty-two at `p`: where it equals its minimum with
// it.
__attribute__((target("avx2"))) inline __m256i PlainAvx2(const std::uint8_t* p, __m256i most) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(v, most), v);
}

// The edge ends CountEdgeEndsAt counts in a row (`row`, the row below it `next`) from column *x thirty-two
// at a time while the last column read, *x + 32, lies before `end`, as the sixteen at a time there; *x
// receives the column it stopped at.
__attribute__((target("avx2"))) int EdgeEndsAvx2(const std::uint8_t* row, const std::uint8_t* next,
                                                 std::uint8_t below, int* x, int end) {
    const __m256i most = _mm256_set1_epi8(static_cast<char>(below));
    int at = *x, n = 0;
    while (at + 32 < end) {
        const int stop = at + std::min((end - 1 - at) / 32, 255) * 32;
        __m256i counts = _mm256_setzero_si256();
        for (; at < stop; at += 32) {
            const __m256i around = _mm256_and_si256(
                _mm256_and_si256(PlainAvx2(row + at + 1, most), PlainAvx2(next + at - 1, most)),
                _mm256_and_si256(PlainAvx2(next + at, most), PlainAvx2(next + at + 1, most)));
            counts = _mm256_sub_epi8(counts, _mm256_andnot_si256(PlainAvx2(row + at, most), around));
        }
        n += static_cast<int>(ByteCountSum(counts));
    }
    *x = at;
    return n;
}
#endif

}  // namespace

// How many of bytes[0..size) reach each of the four levels, added to counts[0..4).
void CBinTextLine::CountAtLeast(const std::uint8_t* bytes, std::size_t size, const int* levels,
                                long* counts) {
    std::size_t i = 0;
#if defined(BIN_TEXT_LINE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) i = CountAtLeastAvx2(bytes, size, levels, counts);
#endif
#if defined(__SSE2__)
    // Sixteen at a time, each count in bytes for at most 255 steps before it is added up: a byte reaches a
    // level where it equals its maximum with the level, a mask of -1 taken off the count.
    const __m128i zero = _mm_setzero_si128();
    __m128i level[4];
    for (int k = 0; k < 4; ++k)
        level[k] = _mm_set1_epi8(static_cast<char>(levels[k]));
    while (i + 16 <= size) {
        const std::size_t end = i + std::min<std::size_t>((size - i) / 16, 255) * 16;
        __m128i step[4] = {zero, zero, zero, zero};
        for (; i < end; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            for (int k = 0; k < 4; ++k)
                step[k] = _mm_sub_epi8(step[k], _mm_cmpeq_epi8(_mm_max_epu8(v, level[k]), v));
        }
        for (int k = 0; k < 4; ++k) {
            const __m128i sums = _mm_sad_epu8(step[k], zero);
            counts[k] += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
    }
#endif
    for (; i < size; ++i)
        for (int k = 0; k < 4; ++k)
            counts[k] += bytes[i] >= levels[k];
}

void CBinTextLine::SobelMagnitude(const std::uint8_t* s, std::uint8_t* out) const {
    const std::size_t stride = static_cast<std::size_t>(stride_);
    // The border is 0: the first and last rows whole, and the first and last byte of every other row.
    if (height_ <= 2) {
        std::memset(out, 0, stride * height_);
        return;
    }
    std::memset(out, 0, stride);
    std::memset(out + stride * (height_ - 1), 0, stride);
    for (int y = 1; y + 1 < height_; ++y) {
        out[stride * y] = 0;
        out[stride * y + stride - 1] = 0;
    }
    const std::uint8_t* roots = SquareRoots();
#if defined(BIN_TEXT_LINE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    for (int y = 1; y + 1 < height_; ++y) {
        const std::uint8_t* a = s + stride * (y - 1);
        const std::uint8_t* b = a + stride;
        const std::uint8_t* c = b + stride;
        std::uint8_t* o = out + stride * y;
        int x = 1;
#if defined(BIN_TEXT_LINE_AVX2)
        if (avx2) x = SobelRowAvx2(a, b, c, o, x, stride_);
#endif
#if defined(__SSE2__)
        // Sixteen at a time while the last column read, x + 16, stays within the row.
        for (; x + 16 < stride_; x += 16)
            SobelSixteen(a + x, b + x, c + x, o + x);
        // The rest as the sixteen ending at the last inner column, the columns made twice come out alike.
        if (x + 1 < stride_ && stride_ >= 18) {
            SobelSixteen(a + stride_ - 17, b + stride_ - 17, c + stride_ - 17, o + stride_ - 17);
            x = stride_ - 1;
        }
#endif
        for (; x + 1 < stride_; ++x) {
            const int gx = a[x + 1] + 2 * b[x + 1] + c[x + 1] - a[x - 1] - 2 * b[x - 1] - c[x - 1];
            const int gy = c[x - 1] + 2 * c[x] + c[x + 1] - a[x - 1] - 2 * a[x] - a[x + 1];
            const int v = gx * gx + gy * gy;
            o[x] = v >= kSquaresBelow255 ? 255 : roots[v];
        }
    }
}

const std::uint8_t* CBinTextLine::SourceMagnitudes() const {
    if (!sourceMagnitudes_) {
        sourceMagnitudes_.reset(new std::uint8_t[static_cast<std::size_t>(stride_) * height_]);
        SobelMagnitude(pixels_, sourceMagnitudes_.get());
    }
    return sourceMagnitudes_.get();
}

void CBinTextLine::EdgeMask(const std::uint8_t* magnitudes, std::uint8_t* out, int threshold) const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < stride_; ++x) {
            const std::size_t i = static_cast<std::size_t>(stride_) * y + x;
            const bool interior = y > 0 && x > 0 && y + 1 < height_ && x + 1 < stride_;
            out[i] = interior && magnitudes[i] > threshold ? 0 : 255;
        }
}

int CBinTextLine::GrayClass() const {
    // The row bytes past the width count too: the histogram of the width, plus the few bytes beyond it.
    const long all = static_cast<long>(height_) * stride_;
    const std::vector<std::uint32_t>& h = PixelHistogram();
    long mid = 0, bright = 0;
    for (int v = 25; v <= 229; ++v)
        mid += h[v];
    for (int v = 192; v <= 254; ++v)
        bright += h[v];
    for (int y = 0; y < height_; ++y)
        for (int x = width_; x < stride_; ++x) {
            const int v = pixels_[static_cast<std::size_t>(stride_) * y + x];
            if (v >= 25 && v <= 229) ++mid;
            if (v >= 192 && v <= 254) ++bright;
        }
    if (2 * mid < all) return 1;
    return 10 * bright < all ? 0 : 2;
}

int CBinTextLine::CountEdgeEnds(const std::uint8_t* e) const {
    const std::size_t stride = static_cast<std::size_t>(stride_);
    int n = 0;
    for (int y = 0; y + 1 < height_; ++y) {
        const std::uint8_t* row = e + stride * y;
        const std::uint8_t* below = row + stride;
        for (int x = 1; x + 1 < stride_; ++x)
            n += (row[x] == 0) & (row[x + 1] != 0) & (below[x - 1] != 0) & (below[x] != 0) &
                 (below[x + 1] != 0);
    }
    return n;
}

int CBinTextLine::CountEdgeEndsAt(const std::uint8_t* magnitudes, int level) const {
    // CountEdgeEnds of the edge map with an edge (0) where the magnitude reaches `level`.
    const std::size_t stride = static_cast<std::size_t>(stride_);
    if (level <= 0) return 0;  // every pixel an edge: none has a plain pixel beside it
    const auto below = static_cast<std::uint8_t>(std::min(level, 256) - 1);
#if defined(BIN_TEXT_LINE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    int n = 0;
    for (int y = 0; y + 1 < height_; ++y) {
        const std::uint8_t* row = magnitudes + stride * y;
        const std::uint8_t* next = row + stride;
        int rowCount = 0;
        int x = 1;
#if defined(BIN_TEXT_LINE_AVX2)
        if (avx2) rowCount = EdgeEndsAvx2(row, next, below, &x, stride_);
#endif
#if defined(__SSE2__)
        // Sixteen at a time while the last column read, x + 16, stays within the row, the ends counted in
        // bytes for at most 255 steps before they are added up: a magnitude lies at or below `below` where
        // it equals its minimum with it.
        const __m128i zero = _mm_setzero_si128(), most = _mm_set1_epi8(static_cast<char>(below));
        auto plain = [&](const std::uint8_t* p) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            return _mm_cmpeq_epi8(_mm_min_epu8(v, most), v);
        };
        while (x + 16 < stride_) {
            const int end = x + std::min((stride_ - 1 - x) / 16, 255) * 16;
            __m128i counts = zero;
            for (; x < end; x += 16) {
                const __m128i around = _mm_and_si128(_mm_and_si128(plain(row + x + 1), plain(next + x - 1)),
                                                     _mm_and_si128(plain(next + x), plain(next + x + 1)));
                counts = _mm_sub_epi8(counts, _mm_andnot_si128(plain(row + x), around));
            }
            const __m128i sums = _mm_sad_epu8(counts, zero);
            rowCount += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
        // The rest as the sixteen ending at the last inner column, counting only the columns from x on.
        if (x + 1 < stride_ && stride_ >= 18) {
            const int at = stride_ - 17;
            const __m128i around = _mm_and_si128(_mm_and_si128(plain(row + at + 1), plain(next + at - 1)),
                                                 _mm_and_si128(plain(next + at), plain(next + at + 1)));
            const __m128i lane = _mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
            const __m128i fresh = _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(x - at - 1)));
            const __m128i ends = _mm_and_si128(fresh, _mm_andnot_si128(plain(row + at), around));
            rowCount += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(ends)));
            x = stride_ - 1;
        }
#endif
        for (; x + 1 < stride_; ++x)
            rowCount += (row[x] > below) & (row[x + 1] <= below) & (next[x - 1] <= below) &
                        (next[x] <= below) & (next[x + 1] <= below);
        n += rowCount;
    }
    return n;
}

int CBinTextLine::EdgeEndCount() const {
    static constexpr int kLevels[4] = {82, 145, 217, 255};
    const std::size_t size = static_cast<std::size_t>(stride_) * height_;
    const std::uint8_t* magnitudes = SourceMagnitudes();
    // Each pass's edge count is the number of magnitudes at or above its level, counted for the four levels
    // in one sweep.
    long atLeast[4] = {};
    CountAtLeast(magnitudes, size, kLevels, atLeast);
    int c = GrayClass(), previous = -1;
    bool rose = false, fell = false;
    for (int pass = 0; pass < 32; ++pass) {
        const long count = atLeast[c];
        edgeLevel_ = kLevels[c];
        if (pass > 0) {
            if (c == 3 || c > previous) rose = true;
            if (c == 0 || c < previous) fell = true;
            if (rose && fell) break;
        }
        const double f = size > 0 ? static_cast<double>(count) / static_cast<double>(size) : 0;
        int next = 1000 * f > 139 ? c + 2 : (100 * f < 7 ? c - 1 : c);
        next = std::clamp(next, 0, 3);
        if (next == c) break;
        previous = c;
        c = next;
    }
    return CountEdgeEndsAt(magnitudes, edgeLevel_);
}

int CBinTextLine::DarkMean() const {
    long d = 0, sum = 0, below255 = 0;
    const std::vector<std::uint32_t>& counts = PixelHistogram();
    for (int v = 0; v <= 131; ++v)
        d += counts[v], sum += static_cast<long>(counts[v]) * v;
    for (int v = 0; v <= 254; ++v)
        below255 += counts[v];
    if (d == 0) return -1;
    const long m = sum / d;
    long deep = 0;
    for (long v = 0; v <= m - 21; ++v)
        deep += counts[v];
    if (100 * d >= 47 * below255 && m >= 49 && m <= 127 && m - 20 >= 1 && 8 * deep >= d)
        return static_cast<int>(m);
    return -1;
}

int CBinTextLine::BinarizeRegion(std::uint8_t* a, std::uint8_t* b) {
    const std::vector<std::uint32_t>& hist = PixelHistogram();
    double total = 0, dark = 0, light = 0;
    for (int v = 0; v < 256; ++v) {
        total += hist[v];
        if (v < 128) dark += hist[v];
        if (v >= 191) light += hist[v];
    }
    const double p = total > 0 ? dark / total : 0, l = total > 0 ? light / total : 0;
    if (p > 0.8) {
        const int d = DarkMean();
        if (d > 0) return 3 + ThresholdRegion(OtsuThresholdBelow(hist.data(), 0, d), pixels_, b, true);
        return ThresholdRegion(IsodataThreshold(hist.data()), pixels_, b, true);
    }
    const int t = IsodataThreshold(hist.data());
    // The picture thresholded at t, made only where it is the answer: every other path below rewrites the
    // whole width of b. Of the bitmap's own pixels the histogram tells the verdict without the pass.
    bool thresholded = a != pixels_;
    int r = 0;
    if (thresholded) {
        r = ThresholdRegion(t, a, b, true);
    } else {
        long dark = 0;
        for (int v = 0; v < std::min(t, 256); ++v)
            dark += hist[v];
        const long light = static_cast<long>(width_) * height_ - dark;
        r = 10 * dark > 11 * light ? 2 : 0;
    }
    auto thresholdedAtT = [&] {
        if (!thresholded) ThresholdRegion(t, a, b, true);
        thresholded = true;
        return r;
    };
    if (r == 2) {
        ThresholdRegion(t + 10, a, b, true);
        edgeThreshold_ = 250;
        return 5;
    }
    auto sharpenAndThreshold = [&](double k, int extra) {
        SharpenRegion(k, a, b);
        const std::vector<std::uint32_t> sharpened = HistogramOf(b);
        return ThresholdRegion(IsodataThreshold(sharpened.data()) + extra, b, b, true);
    };
    if (p <= 0.15) {
        if (10 * l >= 8) return thresholdedAtT();
        const int e = EdgeEndCount();
        if (e < 1951) return thresholdedAtT();
        const double k = e < 3001 ? 9.6 : (e < 6001 ? 9.8 : 9.9);
        sharpenAndThreshold(k, 100 * p < 6 ? 40 : 0);
        return r;
    }
    if (10 * l >= 6) return thresholdedAtT();
    const int e = EdgeEndCount();
    if (e >= 2400 && e < 6001)
        return ThresholdRegion(std::min(IsodataThreshold(hist.data()), 250), a, b, true);
    return sharpenAndThreshold(e >= 6001 ? 9.8 : 10.1, 0);
}

void CBinTextLine::FinishRegions(BinarizeRegionRecord* regions, std::uint8_t* b) {
    const std::size_t size = static_cast<std::size_t>(stride_) * height_;
    const std::size_t stride = static_cast<std::size_t>(stride_);
    for (BinarizeRegionRecord* region = regions; region != nullptr; region = region->next) {
        const int code = region->code;
        const bool edges = code == 2 || code == 3 || code == 5;
        if (code % 3 == 2 && !edges) {
            for (std::size_t i = 0; i < size; ++i)
                b[i] = b[i] == 255 ? 1 : (b[i] == 0 ? 254 : b[i]);
        } else if (code % 3 == 0) {
            // In place, left to right and top down: a pixel sees its left and upper neighbours as already
            // rewritten. Ink (below 2) becomes 1; a light pixel with three dark neighbours of four too.
            // Per row, 64 columns at a time as bits: first what the right, upper and lower neighbours say
            // (none of them changes before the pixel is seen): dark whatever the left one is (ink, or all
            // three dark), dark if the left one is (two of them), else as it is; then the left neighbours
            // carried along the row; then the row rewritten. The upper row's ink is the dark bits of the
            // row above as rewritten (the first row is never rewritten).
            const int lastColumn = std::min(width_ - 1, stride_ - 2);
            const int height = height_;
            if (lastColumn >= 1 && height >= 3) {
                // Columns 0 to lastColumn + 1 are read; a spare word of 0 past them for the right neighbour.
                const int columns = lastColumn + 2;
                const std::size_t words = static_cast<std::size_t>(columns + 63) / 64 + 1;
                std::vector<std::uint64_t> bits(4 * words, 0);
                std::uint64_t* up = bits.data();
                std::uint64_t* here = up + words;
                std::uint64_t* down = here + words;
                std::uint64_t* dark = down + words;
                InkBits(b, columns, up);
                InkBits(b + stride, columns, here);
                const int lastWord = lastColumn / 64;
                // The columns rewritten, 1 to lastColumn, of each word.
                auto inside = [&](int w) {
                    std::uint64_t m = ~std::uint64_t{0};
                    if (w == 0) m &= ~std::uint64_t{1};
                    if (w == lastWord && lastColumn % 64 != 63)
                        m &= (std::uint64_t{1} << (lastColumn % 64 + 1)) - 1;
                    return m;
                };
                for (int y = 1; y + 1 < height; ++y) {
                    std::uint8_t* row = b + stride * y;
                    InkBits(row + stride, columns, down);
                    std::uint64_t carry = 0;
                    for (int w = 0; w <= lastWord; ++w) {
                        const std::uint64_t r = (here[w] >> 1) | (here[w + 1] << 63), u = up[w], d = down[w];
                        const std::uint64_t m = inside(w);
                        // Column 0 as it is starts the carry: it is the left neighbour of column 1.
                        const std::uint64_t generate =
                            ((here[w] | (r & u & d)) & m) | (w == 0 ? here[0] & 1 : 0);
                        const std::uint64_t propagate = ((r & u) | (r & d) | (u & d)) & m & ~generate;
                        // generate + (generate | propagate) + carry: each bit's carry out is
                        // generate | (propagate & carry in), the pixel's darkness.
                        const std::uint64_t a = generate | propagate;
                        const std::uint64_t partial = a + generate;
                        const std::uint64_t sum = partial + carry;
                        const std::uint64_t out = static_cast<std::uint64_t>(partial < a) |
                                                  static_cast<std::uint64_t>(sum < partial);
                        dark[w] = (((sum ^ propagate) >> 1) | (out << 63)) & m;
                        carry = out;
                    }
                    RewriteDark(row, dark, lastColumn);
                    std::swap(up, dark);
                    std::swap(here, down);
                }
            }
        }
        if (edges) {
            // A strong edge inside the picture is ink; everything else not already 1 is white. The edge
            // magnitudes are 0 on the picture's border, so the border never qualifies. Of codes 2 and 5
            // the swap of 0 and 255 of the other codes of remainder 2 is made in the same pass: a pixel is 1
            // after it where it was 1 or 255.
            const std::uint8_t* magnitudes = SourceMagnitudes();
            const int threshold = edgeThreshold_ < 1 ? 250 : edgeThreshold_;
            EdgesInk(magnitudes, b, size, threshold, code % 3 == 2);
        }
    }
}

bool CBinTextLine::Binarize() {
    if (bitmap_ == nullptr || pixels_ == nullptr || bits_ != 8) return false;
    // A picture of no pixels is refused as the 1-bit rows of none would be, before its steps are handed
    // empty buffers, which have no address.
    if (width_ == 0 || height_ == 0) return false;
    BinarizeRegionRecord* region = NewRegion();
    if (region == nullptr) return false;
    const std::size_t size = static_cast<std::size_t>(stride_) * height_;
    // The steps only read the picture, so they read the bitmap's own pixels. Each of them writes every
    // column of the width of b; the bytes past the width are light.
    std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[size]);
    for (int y = 0; y < height_; ++y)
        std::memset(b.get() + static_cast<std::size_t>(stride_) * y + width_, 255,
                    static_cast<std::size_t>(stride_ - width_));
    region->firstColumn = 0;
    region->lastColumn = width_ - 1;
    region->firstRow = 0;
    region->lastRow = height_ - 1;
    region->code = static_cast<std::uint8_t>(BinarizeRegion(pixels_, b.get()));
    FinishRegions(region, b.get());
    FreeRegions(region);
    return bitmap_->SetFromByteMap(b.get());
}

}  // namespace ocr
