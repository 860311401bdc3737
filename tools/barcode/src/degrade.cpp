// Degradations for the corpus.
#include "degrade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "page_render.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace barcodetool {

namespace {

// One new row of an enlargement between two source rows interpolated across, `fy` of the way from top to
// bottom, rounded. This library is built at -O2, which leaves the loop unvectorised: sixteen pixels at a
// time by hand, with the same single-precision steps as the rest.
void BlendRows(const float* top, const float* bottom, float fy, std::uint8_t* row, size_t n) {
    size_t x = 0;
#if defined(__SSE2__)
    const __m128 by = _mm_set1_ps(fy), half = _mm_set1_ps(0.5f);
    for (; x + 16 <= n; x += 16) {
        __m128i q[4];
        // Unrolled, so that the four quarters stay in registers.
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const __m128 t = _mm_loadu_ps(top + x + 4 * k), b = _mm_loadu_ps(bottom + x + 4 * k);
            q[k] = _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(t, _mm_mul_ps(_mm_sub_ps(b, t), by)), half));
        }
        // The levels lie within 0..255, which the saturating packs keep as they are.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), bytes);
    }
#endif
    for (; x < n; ++x)
        row[x] = static_cast<std::uint8_t>(top[x] + (bottom[x] - top[x]) * fy + 0.5f);
}

// The largest whole factor of enlargement whose columns are made several at a time.
constexpr int kMostWholeFactor = 3;

// New columns f c + 1 + j (j below f) of a row enlarged by the whole factor f, for source columns c from 0
// while four more lie within `regular`: level(c) + (level(c + 1) - level(c)) x phase[j], in single
// precision as one at a time. Answers the source columns done, a multiple of four.
int WholeFactorColumns(const std::uint8_t* in, int regular, int f, const float* phase, float* out) {
    int c = 0;
#if defined(__SSE2__)
    if (f < 2 || f > kMostWholeFactor) return 0;
    const __m128i zero = _mm_setzero_si128();
    auto levels = [&](const std::uint8_t* p) {
        std::int32_t four;
        std::memcpy(&four, p, 4);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero));
    };
    for (; c + 4 <= regular; c += 4) {
        const __m128 a = levels(in + c), d = _mm_sub_ps(levels(in + c + 1), a);
        float* o = out + f * c + 1;
        if (f == 2) {
            const __m128 p0 = _mm_add_ps(a, _mm_mul_ps(d, _mm_set1_ps(phase[0])));
            const __m128 p1 = _mm_add_ps(a, _mm_mul_ps(d, _mm_set1_ps(phase[1])));
            _mm_storeu_ps(o, _mm_unpacklo_ps(p0, p1));
            _mm_storeu_ps(o + 4, _mm_unpackhi_ps(p0, p1));
        } else {
            // f is 3 here: the loops' bounds fixed, so that they unroll into twelve copies.
            constexpr int kThree = 3;
            static_assert(kMostWholeFactor == kThree);
            float v[kThree][4];
            for (int j = 0; j < kThree; ++j)
                _mm_storeu_ps(v[j], _mm_add_ps(a, _mm_mul_ps(d, _mm_set1_ps(phase[j]))));
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i)
#pragma GCC unroll 3
                for (int j = 0; j < kThree; ++j)
                    o[kThree * i + j] = v[j][i];
        }
    }
#else
    (void)in, (void)regular, (void)f, (void)phase, (void)out;
#endif
    return c;
}

GrayPicture Blank(int width, int height) {
    GrayPicture g;
    g.width = width;
    g.height = height;
    g.gray.assign(static_cast<size_t>(width) * height, 255);
    return g;
}

std::uint8_t Clamp(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

GrayPicture Turned180(const GrayPicture& p) {
    GrayPicture out = p;
    std::reverse(out.gray.begin(), out.gray.end());
    return out;
}

GrayPicture Turned90(const GrayPicture& p) {
    GrayPicture out = Blank(p.height, p.width);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            out.at(p.height - 1 - y, x) = p.at(x, y);
    return out;
}

GrayPicture Skewed(const GrayPicture& p, double degrees) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const int width = static_cast<int>(std::ceil(std::fabs(p.width * c) + std::fabs(p.height * s)));
    const int height = static_cast<int>(std::ceil(std::fabs(p.width * s) + std::fabs(p.height * c)));
    GrayPicture out = Blank(width, height);
    const double cx = (p.width - 1) / 2.0, cy = (p.height - 1) / 2.0;
    const double ox = (width - 1) / 2.0, oy = (height - 1) / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The source point that lands here.
            const double dx = x - ox, dy = y - oy;
            const double sx = c * dx + s * dy + cx, sy = -s * dx + c * dy + cy;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            if (x0 < -1 || y0 < -1 || x0 >= p.width || y0 >= p.height) continue;
            const double fx = sx - x0, fy = sy - y0;
            auto sample = [&](int xx, int yy) -> double {
                return xx < 0 || yy < 0 || xx >= p.width || yy >= p.height ? 255.0 : p.at(xx, yy);
            };
            const double top = sample(x0, y0) * (1 - fx) + sample(x0 + 1, y0) * fx;
            const double bottom = sample(x0, y0 + 1) * (1 - fx) + sample(x0 + 1, y0 + 1) * fx;
            out.at(x, y) = Clamp(top * (1 - fy) + bottom * fy);
        }
    return out;
}

GrayPicture Blurred(const GrayPicture& p, double sigma) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(static_cast<size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[static_cast<size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (double& k : kernel)
        k /= total;
    std::vector<double> across(p.gray.size());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[static_cast<size_t>(i + radius)] * p.at(std::clamp(x + i, 0, p.width - 1), y);
            across[static_cast<size_t>(y) * p.width + x] = v;
        }
    GrayPicture out = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[static_cast<size_t>(i + radius)] *
                     across[static_cast<size_t>(std::clamp(y + i, 0, p.height - 1)) * p.width + x];
            out.at(x, y) = Clamp(v);
        }
    return out;
}

GrayPicture Noised(const GrayPicture& p, double sigma, double saltPepper, std::mt19937& random) {
    GrayPicture out = p;
    std::normal_distribution<double> noise(0.0, sigma * 255.0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (std::uint8_t& v : out.gray) {
        v = Clamp(v + noise(random));
        if (saltPepper > 0) {
            const double r = chance(random);
            if (r < saltPepper / 2)
                v = 0;
            else if (r < saltPepper)
                v = 255;
        }
    }
    return out;
}

GrayPicture Scaled(const GrayPicture& p, double factor) {
    const int width = std::max(1, static_cast<int>(std::lround(p.width * factor)));
    const int height = std::max(1, static_cast<int>(std::lround(p.height * factor)));
    GrayPicture out = Blank(width, height);
    if (factor < 1) {
        // The source area of each new pixel, with partial pixels at its edges weighted by their share.
        std::vector<double> sum(static_cast<size_t>(width) * height), area(sum.size());
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const double x0 = x * factor, x1 = (x + 1) * factor, y0 = y * factor, y1 = (y + 1) * factor;
                for (int ty = static_cast<int>(y0); ty < height && ty < y1; ++ty)
                    for (int tx = static_cast<int>(x0); tx < width && tx < x1; ++tx) {
                        const double w = (std::min<double>(x1, tx + 1) - std::max<double>(x0, tx)) *
                                         (std::min<double>(y1, ty + 1) - std::max<double>(y0, ty));
                        if (w <= 0) continue;
                        const size_t at = static_cast<size_t>(ty) * width + tx;
                        sum[at] += w * p.at(x, y);
                        area[at] += w;
                    }
            }
        for (size_t i = 0; i < sum.size(); ++i)
            out.gray[i] = Clamp(area[i] > 0 ? sum[i] / area[i] : 255);
        return out;
    }
    // The source columns and weights of each new column, then each new row from two source rows.
    std::vector<int> x0(static_cast<size_t>(width)), x1(x0.size());
    std::vector<float> fx(x0.size());
    for (int x = 0; x < width; ++x) {
        const double sx = std::clamp((x + 0.5) / factor - 0.5, 0.0, p.width - 1.0);
        x0[static_cast<size_t>(x)] = static_cast<int>(sx);
        x1[static_cast<size_t>(x)] = std::min(x0[static_cast<size_t>(x)] + 1, p.width - 1);
        fx[static_cast<size_t>(x)] = static_cast<float>(sx - x0[static_cast<size_t>(x)]);
    }
    // An enlargement by a whole factor f repeats its columns' weights: new columns f c + 1 to f c + f lie
    // between source columns c and c + 1 at the same weights for every c, the regular stretch found here
    // (`regular` source columns from 0, each tested). There the new columns are made four source columns at
    // a time, with the same single-precision steps as one at a time.
    const int whole = static_cast<int>(factor);
    float phase[kMostWholeFactor] = {};
    int regular = 0;
    if (whole == factor && whole >= 2 && whole <= kMostWholeFactor && width > whole) {
        for (int j = 0; j < whole; ++j)
            phase[j] = fx[static_cast<size_t>(1 + j)];
        auto fits = [&](int c) {
            if (c + 1 >= p.width || whole * c + whole >= width) return false;
            for (int j = 0; j < whole; ++j) {
                const size_t x = static_cast<size_t>(whole * c + 1 + j);
                if (x0[x] != c || x1[x] != c + 1 || fx[x] != phase[j]) return false;
            }
            return true;
        };
        while (fits(regular))
            ++regular;
    }
    // Each source row is interpolated across once, when a new row first needs it, and kept while the rows
    // that follow use it: the same sums in the same order as made for every new row.
    std::vector<float> across[2] = {std::vector<float>(x0.size()), std::vector<float>(x0.size())};
    int held[2] = {-1, -1};
    auto acrossRow = [&](int source) -> const float* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == source) return across[k].data();
        // The row not in use by the other end of the pair being made: the older one.
        const int k = held[0] < held[1] ? 0 : 1;
        const std::uint8_t* in = p.gray.data() + static_cast<size_t>(source) * p.width;
        float* out = across[k].data();
        size_t x = 0;
        const int done = WholeFactorColumns(in, regular, whole, phase, out);
        if (done > 0) {
            out[0] = in[x0[0]] + (in[x1[0]] - in[x0[0]]) * fx[0];
            x = static_cast<size_t>(whole * done + 1);
        }
        for (; x < x0.size(); ++x)
            out[x] = in[x0[x]] + (in[x1[x]] - in[x0[x]]) * fx[x];
        held[k] = source;
        return out;
    };
    for (int y = 0; y < height; ++y) {
        const double sy = std::clamp((y + 0.5) / factor - 0.5, 0.0, p.height - 1.0);
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, p.height - 1);
        const float fy = static_cast<float>(sy - y0);
        const float* top = acrossRow(y0);
        const float* bottom = acrossRow(y1);
        BlendRows(top, bottom, fy, out.gray.data() + static_cast<size_t>(y) * width, x0.size());
    }
    return out;
}

const GrayPicture& TextPage() {
    static const GrayPicture page = [] {
        static const char* const kWords[] = {
            "the",   "reader", "finds",   "a",       "code", "on",     "this",  "page",    "among",
            "lines", "of",     "text",    "printed", "with", "words",  "and",   "numbers", "12",
            "345",   "order",  "invoice", "total",   "date", "parcel", "label", "for",     "shipping"};
        std::mt19937 random(83);
        std::string text;
        for (int line = 0; line < 40; ++line) {
            for (int word = 0; word < 28; ++word)
                text += std::string(word ? " " : "") + kWords[random() % (sizeof kWords / sizeof *kWords)];
            text += "\n";
        }
        ocrrender::RenderOptions options;
        options.text = text;
        options.family = "DejaVu Sans";
        options.sizePoints = 10;
        options.dpi = 150;
        ocrrender::RenderedPage rendered;
        std::string error;
        GrayPicture p;
        if (!ocrrender::RenderPage(options, &rendered, &error)) return p;
        p.width = rendered.width;
        p.height = rendered.height;
        p.gray = rendered.gray;
        return p;
    }();
    return page;
}

GrayPicture InPage(const GrayPicture& symbol, const GrayPicture& page, int margin) {
    GrayPicture out = page;
    if (out.width < symbol.width + 2 * margin || out.height < symbol.height + 2 * margin) {
        out = Blank(std::max(page.width, symbol.width + 2 * margin),
                    std::max(page.height, symbol.height + 2 * margin));
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                out.at(x, y) = page.at(x, y);
    }
    const int left = (out.width - symbol.width) / 2, top = (out.height - symbol.height) / 2;
    for (int y = top - margin; y < top + symbol.height + margin; ++y)
        for (int x = left - margin; x < left + symbol.width + margin; ++x) {
            const int sx = x - left, sy = y - top;
            const bool inside = sx >= 0 && sy >= 0 && sx < symbol.width && sy < symbol.height;
            out.at(x, y) = inside ? symbol.at(sx, sy) : 255;
        }
    return out;
}

}  // namespace barcodetool
