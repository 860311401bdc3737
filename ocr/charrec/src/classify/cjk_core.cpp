// The classifier core: line-density normalisation, the 640-value feature map (contour profiles, ink
// density, stroke directions), the projection to 64 features, the nearest-cluster search with early
// abandon, template scoring and the stable top-15 sort.
#include "ocrcharrec/cjk_core.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ocr {

namespace {

// Stroke direction (0-3) of an ink pixel by its 8-neighbour mask; -1 is not counted.
// clang-format off
constexpr std::int8_t kDirectionCodes[256] = {
    -1,  3,  0,  0,  1,  0,  0,  0,  2,  2,  3,  3,  3,  3,  0,  3,  // 0-15
     2,  1,  1,  0,  2,  1,  1,  1, -1,  3,  0,  0,  1,  0,  0,  0,  // 16-31
     1,  2,  3,  3, -1,  3,  0,  0,  2,  2,  2,  3,  2,  2,  3,  3,  // 32-47
     3, -1,  1,  0,  2,  1,  1,  0,  1,  2,  3,  3, -1,  3,  0,  0,  // 48-63
     0,  1, -1,  3,  3, -1,  1,  0,  1,  2,  2,  2,  1,  2,  3,  3,  // 64-79
     3,  3,  2,  1,  2,  2,  2,  1,  0,  1, -1,  3,  3, -1,  1,  0,  // 80-95
     0,  1,  1,  2,  0,  1, -1,  3,  1,  1,  2,  2,  1,  2,  2,  2,  // 96-111
     0,  0,  3, -1,  3,  3,  2,  1,  0,  1,  1,  2,  0,  1, -1,  3,  // 112-127
     3, -1,  1,  0,  2,  1,  1,  0,  1,  2,  3,  3, -1,  3,  0,  0,  // 128-143
     2,  2,  2,  1,  2,  2,  1,  1,  3, -1,  1,  0,  2,  1,  1,  0,  // 144-159
     0,  1, -1,  3,  3, -1,  1,  0,  1,  2,  2,  2,  1,  2,  3,  3,  // 160-175
     3,  3,  2,  1,  2,  2,  2,  1,  0,  1, -1,  3,  3, -1,  1,  0,  // 176-191
     0,  0,  3, -1,  3,  3,  2,  1,  0,  1,  1,  2,  0,  1, -1,  3,  // 192-207
     3,  3,  2,  2,  3,  2,  2,  2,  0,  0,  3, -1,  3,  3,  2,  1,  // 208-223
     0,  0,  0,  1,  0,  0,  3, -1,  1,  1,  1,  2,  0,  1,  1,  2,  // 224-239
     3,  0,  3,  3,  3,  3,  2,  2,  0,  0,  0,  1,  0,  0,  3, -1,  // 240-255
};
// clang-format on

// Cumulative positions of source rows (or columns) over the output size; false without memory.
bool DensityPositions(const std::vector<int>& weight, int total, int out, std::vector<float>* c) {
    const int n = static_cast<int>(weight.size());
    try {
        c->assign(static_cast<std::size_t>(n), 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const float scale = static_cast<float>(out) / static_cast<float>(total);
    (*c)[0] = static_cast<float>(weight[0]) * scale - 1.0f;
    for (int y = 1; y <= n - 2; ++y)
        (*c)[y] = (*c)[y - 1] + static_cast<float>(weight[y]) * scale;
    (*c)[n - 1] = static_cast<float>(out - 1);
    return true;
}

// The source index of every output index.
void SourceIndices(const std::vector<float>& c, int out, std::vector<int>* source) {
    const int n = static_cast<int>(c.size());
    source->assign(static_cast<std::size_t>(out), 0);
    int i = 1;
    for (int Y = 0; Y < out; ++Y) {
        const float fy = static_cast<float>(Y);
        if (fy <= c[0] || n < 2) continue;
        while (i < n - 1 && c[i] < fy)
            ++i;
        const float part = static_cast<float>(i - 1) + (fy - c[i - 1]) / (c[i] - c[i - 1]);
        const int s = static_cast<int>(static_cast<double>(part) + 0.4999);
        (*source)[Y] = std::clamp(s, 0, n - 1);
    }
}

std::array<std::array<std::uint16_t, kCjkFeatureMap>, 3> BuildPermutations() {
    std::array<std::array<std::uint16_t, kCjkFeatureMap>, 3> p{};
    // Profile bases: left 0, top 16, right 32, bottom 48 (sums), +64 for the variations.
    enum { L = 0, T = 16, R = 32, B = 48 };
    struct Side {
        int from;
        bool reversed;
    };
    // For each orientation, where the new left, top, right and bottom profiles come from.
    const Side sides[3][4] = {
        {{B, false}, {L, true}, {T, false}, {R, true}},
        {{R, true}, {B, true}, {L, true}, {T, true}},
        {{T, true}, {R, false}, {B, true}, {L, false}},
    };
    for (int o = 0; o < 3; ++o) {
        for (int side = 0; side < 4; ++side)
            for (int b = 0; b < 16; ++b) {
                const Side s = sides[o][side];
                const int band = s.reversed ? 15 - b : b;
                p[o][16 * side + b] = static_cast<std::uint16_t>(s.from + band);
                p[o][64 + 16 * side + b] = static_cast<std::uint16_t>(64 + s.from + band);
            }
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j) {
                int si = 0, sj = 0;
                if (o == 0) si = 15 - j, sj = i;
                if (o == 1) si = 15 - i, sj = 15 - j;
                if (o == 2) si = j, sj = 15 - i;
                p[o][128 + 16 * i + j] = static_cast<std::uint16_t>(128 + 16 * si + sj);
            }
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                for (int d = 0; d < 4; ++d) {
                    int si = 0, sj = 0, sd = d;
                    if (o == 0) si = 7 - j, sj = i, sd = (d + 2) % 4;
                    if (o == 1) si = 7 - i, sj = 7 - j;
                    if (o == 2) si = j, sj = 7 - i, sd = (d + 2) % 4;
                    p[o][384 + 32 * i + 4 * j + d] = static_cast<std::uint16_t>(384 + 32 * si + 4 * sj + sd);
                }
    }
    return p;
}

}  // namespace

bool NormalizeBitmap(int outWidth, int outHeight, int width, int height, const std::uint8_t* pixels,
                     std::uint8_t* out) {
    if (outWidth < 1 || outHeight < 1 || width < 1 || height < 1 || pixels == nullptr || out == nullptr)
        return false;
    std::vector<int> rows, columns, sourceRow, sourceColumn;
    std::vector<float> rowPos, columnPos;
    try {
        rows.assign(static_cast<std::size_t>(height), 4);
        columns.assign(static_cast<std::size_t>(width), 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<std::size_t>(y) * width + x] != 0) {
                ++rows[y];
                ++columns[x];
                ++ink;
            }
    if (!DensityPositions(rows, 4 * height + ink, outHeight, &rowPos) ||
        !DensityPositions(columns, 4 * width + ink, outWidth, &columnPos))
        return false;
    try {
        SourceIndices(rowPos, outHeight, &sourceRow);
        SourceIndices(columnPos, outWidth, &sourceColumn);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int Y = 0; Y < outHeight; ++Y)
        for (int X = 0; X < outWidth; ++X)
            out[static_cast<std::size_t>(Y) * outWidth + X] =
                pixels[static_cast<std::size_t>(sourceRow[Y]) * width + sourceColumn[X]];
    return true;
}

void CjkFeatureMap(const std::uint8_t* image, std::uint8_t* f) {
    std::memset(f, 0, kCjkFeatureMap);
    auto ink = [image](int x, int y) {
        return x >= 0 && y >= 0 && x < 64 && y < 64 && image[64 * y + x] != 0;
    };
    // Contour profiles: distances to the first ink from each side, at most 32, by bands of 4.
    int previous[4] = {0, 0, 0, 0};
    for (int n = 0; n < 64; ++n) {
        int d[4] = {0, 0, 0, 0};  // left, top, right, bottom
        while (d[0] < 32 && !ink(d[0], n))
            ++d[0];
        while (d[1] < 32 && !ink(n, d[1]))
            ++d[1];
        while (d[2] < 32 && !ink(63 - d[2], n))
            ++d[2];
        while (d[3] < 32 && !ink(n, 63 - d[3]))
            ++d[3];
        const int band = n / 4;
        for (int s = 0; s < 4; ++s) {
            f[16 * s + band] = static_cast<std::uint8_t>(f[16 * s + band] + d[s]);
            f[64 + 16 * s + band] =
                static_cast<std::uint8_t>(f[64 + 16 * s + band] + std::abs(d[s] - previous[s]));
            previous[s] = d[s];
        }
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (!ink(x, y)) continue;
            ++f[128 + 16 * (y / 4) + x / 4];
            const int mask = ink(x - 1, y - 1) | ink(x, y - 1) << 1 | ink(x + 1, y - 1) << 2 |
                             ink(x - 1, y) << 3 | ink(x + 1, y) << 4 | ink(x - 1, y + 1) << 5 |
                             ink(x, y + 1) << 6 | ink(x + 1, y + 1) << 7;
            const int d = kDirectionCodes[mask];
            if (d >= 0) ++f[384 + 32 * (y / 8) + 4 * (x / 8) + d];
        }
}

void CjkProjectFeatures(CjkContext* ctx) {
    const std::int16_t* w = ctx->refs.projection;
    for (int d = 0; d < kCjkFeatures; ++d) {
        std::int32_t s = 0;
        const std::int16_t* row = w + static_cast<std::size_t>(d) * kCjkFeatureMap;
        for (int k = 0; k < kCjkFeatureMap; ++k)
            s += static_cast<std::int32_t>(ctx->features[k]) * row[k];
        const std::int64_t p = static_cast<std::int64_t>(s >> ctx->refs.shift) - ctx->refs.means[d];
        ctx->projected[d] = static_cast<std::int16_t>(std::clamp<std::int64_t>(p, -32768, 32767));
    }
}

bool CjkExtractFeatures(CjkContext* ctx) {
    const CharBitmapDesc* d = ctx->desc;
    if (!NormalizeBitmap(64, 64, d->width, d->height, d->pixels, ctx->image)) return false;
    CjkFeatureMap(ctx->image, ctx->features);
    CjkProjectFeatures(ctx);
    return true;
}

const std::uint16_t* OrientationFeaturePermutation(int orientation) {
    static const auto permutations = BuildPermutations();
    if (orientation < 1 || orientation > 3) return nullptr;
    return permutations[orientation - 1].data();
}

int NearestClusters(const std::int16_t* centres, const std::int16_t* query, int count, int dimensions,
                    int* secondOut, ClusterStats* stats) {
    ClusterStats local{};
    ClusterStats& s = stats != nullptr ? *stats : local;
    s.held = 0;
    for (int c = 0; c < count; ++c) {
        const std::uint32_t threshold = s.held == 0 ? 1000000000u : s.distance[s.held - 1];
        const std::int16_t* centre = centres + static_cast<std::size_t>(c) * dimensions;
        std::uint32_t sum = 0;
        for (int k = 0; k < dimensions && sum < threshold; ++k)
            sum += static_cast<std::uint32_t>(std::abs(query[k] - centre[k]));
        int at = s.held;
        while (at > 0 && s.distance[at - 1] > sum)
            --at;
        if (at == 4 || (at == s.held && s.held == 4)) continue;
        const int last = std::min(s.held, 3);
        for (int i = last; i > at; --i) {
            s.index[i] = s.index[i - 1];
            s.distance[i] = s.distance[i - 1];
        }
        s.index[at] = static_cast<std::uint32_t>(c);
        s.distance[at] = sum;
        if (s.held < 4) ++s.held;
    }
    if (secondOut != nullptr) *secondOut = s.held > 1 ? static_cast<int>(s.index[1]) : -1;
    return s.held > 0 ? static_cast<int>(s.index[0]) : -1;
}

void CjkClearList(CjkContext* ctx) {
    ctx->templates.clear();
    ctx->distances.clear();
}

void CjkAppendClass(CjkContext* ctx, std::uint32_t cls) {
    if (cls >= ctx->layout->C) return;
    for (std::uint32_t t = ctx->ClassStart(cls); t < ctx->ClassStart(cls + 1); ++t) {
        ctx->templates.push_back(static_cast<std::uint16_t>(t));
        ctx->distances.push_back(0);
    }
}

bool CjkClustersCloseUnsigned(std::uint32_t d1, std::uint32_t d2) {
    // Two zero distances count as close.
    if (d2 == 0) return true;
    const std::uint32_t q = static_cast<std::uint32_t>(256ull * d1 / d2);
    return 256 - static_cast<std::int64_t>(q) < 20;
}

std::vector<std::uint16_t> CjkClusterClasses(CjkContext* ctx, bool (*close)(std::uint32_t, std::uint32_t)) {
    int second = -1;
    const int nearest =
        NearestClusters(ctx->refs.centres, ctx->projected, kCjkClusters, kCjkFeatures, &second, ctx->stats);
    std::vector<std::uint16_t> classes;
    auto members = [&](int c, auto&& take) {
        if (c < 0) return;
        for (std::uint32_t m = ctx->refs.memberOffsets[c]; m < ctx->refs.memberOffsets[c + 1]; ++m)
            take(ctx->refs.members[m]);
    };
    const ClusterStats& s = *ctx->stats;
    if (close != nullptr && s.held >= 2 && close(s.distance[0], s.distance[1])) {
        std::vector<std::uint8_t> mark;
        try {
            mark.assign(ctx->layout->C, 0);
        } catch (const std::bad_alloc&) {
            mark.clear();
        }
        if (!mark.empty()) {
            for (int i = 0; i < s.held; ++i)
                members(static_cast<int>(s.index[i]), [&](std::uint16_t m) { mark[m] = 1; });
            for (std::uint32_t c = 0; c < ctx->layout->C; ++c)
                if (mark[c]) classes.push_back(static_cast<std::uint16_t>(c));
            return classes;
        }
    }
    members(nearest, [&](std::uint16_t m) { classes.push_back(m); });
    return classes;
}

std::uint16_t CjkPlainDistance(const CjkContext* ctx, std::uint16_t t) {
    const std::uint8_t* v = ctx->refs.vectors + 64 * static_cast<std::size_t>(t);
    std::int32_t sum = 0;
    for (int k = 0; k < kCjkFeatures; ++k)
        sum += std::abs(ctx->projected[k] - ctx->refs.dequant[v[k]]);
    return static_cast<std::uint16_t>(std::min<std::int32_t>(sum >> 6, 65535));
}

void CjkScoreList(CjkContext* ctx) {
    const CjkClassifierLayout& l = *ctx->layout;
    const std::uint32_t secondFrom = ctx->ClassStart(l.F), extensionFrom = ctx->ClassStart(l.H),
                        extensionTo = ctx->ClassStart(l.S);
    for (std::size_t i = 0; i < ctx->templates.size(); ++i) {
        const std::uint16_t t = ctx->templates[i];
        int d = CjkPlainDistance(ctx, t);
        if (t >= secondFrom && t < extensionFrom) d += ctx->penaltySecond;
        if (t >= extensionFrom && t < extensionTo) d += ctx->penaltyExtension;
        ctx->distances[i] = static_cast<std::uint16_t>(std::min(d, 65535));
    }
}

void CjkAppendScored(CjkContext* ctx, std::uint32_t cls, int percent) {
    if (cls >= ctx->layout->C) return;
    for (std::uint32_t t = ctx->ClassStart(cls); t < ctx->ClassStart(cls + 1); ++t) {
        ctx->templates.push_back(static_cast<std::uint16_t>(t));
        ctx->distances.push_back(
            static_cast<std::uint16_t>(CjkPlainDistance(ctx, static_cast<std::uint16_t>(t)) * percent / 100));
    }
}

void CjkCodeSetBonus(CjkContext* ctx) {
    for (int i = 0; i < ctx->codeSetCount; ++i)
        CjkAppendScored(ctx, ctx->codeSetClasses[i], 95);
}

int CjkSelectTop(CjkContext* ctx, int n) {
    n = std::min(n, kTopTemplates);
    int count = 0;
    for (std::size_t i = 0; i < ctx->templates.size(); ++i) {
        const std::uint16_t d = ctx->distances[i];
        int at = count;
        while (at > 0 && ctx->sortedDistances[at - 1] > d)
            --at;
        if (at >= n) continue;
        for (int j = std::min(count, n - 1); j > at; --j) {
            ctx->sorted[j] = ctx->sorted[j - 1];
            ctx->sortedDistances[j] = ctx->sortedDistances[j - 1];
        }
        ctx->sorted[at] = ctx->templates[i];
        ctx->sortedDistances[at] = d;
        if (count < n) ++count;
    }
    ctx->sortedCount = count;
    return count;
}

void CjkReadCodeSet(CjkContext* ctx, const CharCodeSet* codeSet, int (*toClass)(std::uint16_t, std::uint16_t),
                    int limit, int maxPairs) {
    ctx->codeSet = false;
    ctx->codeSetCount = 0;
    if (codeSet == nullptr || codeSet[0] == 0) return;
    ctx->codeSet = true;
    for (int pair = 0; codeSet[2 * pair] != 0; ++pair) {
        if (maxPairs > 0 && pair >= maxPairs) break;
        const auto code = static_cast<std::uint16_t>(codeSet[2 * pair] | codeSet[2 * pair + 1] << 8);
        const int c = toClass(code, ctx->charset);
        if (c >= 0 && c < limit) ctx->codeSetClasses[ctx->codeSetCount++] = static_cast<std::uint16_t>(c);
        if (ctx->codeSetCount == kCodeSetClasses) break;
    }
}

void CjkEmitDistinct(const CjkContext* ctx, CharCandidates* out) {
    int n = 0;
    for (int i = 0; i < ctx->sortedCount && n < kMaxCandidates; ++i) {
        const std::uint16_t code = ctx->CodeOf(ctx->sorted[i]);
        if (CandListFind(out, code, n) < n) continue;
        out->codes[n] = code;
        out->distances[n] = ctx->sortedDistances[i];
        out->auxValues[n] = 0;
        ++n;
    }
    out->count = static_cast<std::uint16_t>(n);
}

void CjkEmitOriented(const CjkContext* ctx, CharCandidates* out, int rejectAbove) {
    const int n = std::min(ctx->sortedCount, kMaxCandidates);
    for (int i = 0; i < n; ++i) {
        out->codes[i] = ctx->CodeOf(ctx->sorted[i]);
        out->distances[i] = ctx->sortedDistances[i];
        out->auxValues[i] = 0;
    }
    out->count = static_cast<std::uint16_t>(n);
    if (n == 0) out->distances[0] = 0;
    out->rejected = out->distances[0] > rejectAbove ? 1 : 0;
}

bool CjkDescriptorUsable(const CharBitmapDesc* desc) {
    return desc != nullptr && desc->width >= 1 && desc->height >= 1 && desc->pixels != nullptr;
}

int CjkRecogInSet(const CjkInSetSteps& steps, const CharBitmapDesc* desc, CharCandidates* candidates,
                  const std::uint16_t* codes) {
    if (!CjkDescriptorUsable(desc) || candidates == nullptr) return -1;
    return CjkWithLoadedContext(desc, steps.load, [&](CjkContext* ctx) {
        ctx->noRules = true;
        candidates->count = 0;
        candidates->codes[0] = 0;
        if (!CjkExtractFeatures(ctx)) return -1;
        CjkClearList(ctx);
        for (const std::uint16_t* c = codes; c != nullptr && *c != 0; ++c) {
            const int cls = steps.classOf(ctx, *c);
            if (cls >= 0) CjkAppendClass(ctx, static_cast<std::uint32_t>(cls));
        }
        ctx->codeSet = false;
        steps.score(ctx);
        steps.emit(ctx, candidates);
        return 0;
    });
}

int CjkDirectionCode(int mask) {
    return kDirectionCodes[mask & 0xFF];
}

bool CjkInk(const CjkContext* ctx, int x, int y) {
    const CharBitmapDesc* d = ctx->desc;
    return x >= 0 && y >= 0 && x < d->width && y < d->height &&
           d->pixels[static_cast<std::size_t>(y) * d->width + x] != 0;
}

int CountInkRuns(const CjkContext* ctx, int vertical, int position) {
    const int n = vertical ? ctx->H() : ctx->W();
    int runs = 0;
    bool previous = false;
    for (int i = 0; i < n; ++i) {
        const bool ink = vertical ? CjkInk(ctx, position, i) : CjkInk(ctx, i, position);
        if (ink && !previous) ++runs;
        previous = ink;
    }
    return runs;
}

int CjkWidestGap(const CjkContext* ctx) {
    int widest = 0, run = 0;
    for (int x = 0; x < ctx->W(); ++x) {
        bool blank = true;
        for (int y = 0; y < ctx->H() && blank; ++y)
            blank = !CjkInk(ctx, x, y);
        if (blank) {
            ++run;
        } else {
            widest = std::max(widest, run);
            run = 0;
        }
    }
    return widest;
}

bool CjkOrientedFeatures(CjkContext* ctx, std::uint8_t* buffer, int orientation) {
    std::uint8_t* saved = buffer + kOrientedFeaturesAt;
    if (orientation == 0) {
        if (!CjkExtractFeatures(ctx)) return false;
        std::copy(ctx->features, ctx->features + kCjkFeatureMap, saved);
        return true;
    }
    const std::uint16_t* p = OrientationFeaturePermutation(orientation);
    for (int i = 0; i < kCjkFeatureMap; ++i)
        ctx->features[i] = saved[p[i]];
    CjkProjectFeatures(ctx);
    return true;
}

CharCandidates* OrientedList(std::uint8_t* buffer, int orientation) {
    return reinterpret_cast<CharCandidates*>(buffer + kOrientedListsAt +
                                             orientation * static_cast<int>(sizeof(CharCandidates)));
}

void OrientedWord(std::uint8_t* buffer, int orientation, std::uint16_t value) {
    std::memcpy(buffer + kOrientedWordsAt + 2 * orientation, &value, 2);
}

// ---- candidate lists ---------------------------------------------------------------------------------

int CandListFind(const CharCandidates* candidates, std::uint16_t code, int count) {
    for (int i = 0; i < count; ++i)
        if (candidates->codes[i] == code) return i;
    return count;
}

void CandListInsertScored(CharCandidates* c, std::uint16_t code, int position) {
    if (c == nullptr || position < 0 || position >= kMaxCandidates) return;
    const int count = std::min<int>(c->count, kMaxCandidates);
    int from = CandListFind(c, code, count);
    if (from == position) return;
    std::uint16_t distance = from < count ? c->distances[from] : 0;
    std::uint16_t aux = from < count ? c->auxValues[from] : 0;
    int newCount = count;
    if (from >= count) {
        from = std::min(count, kMaxCandidates - 1);  // the last of 10 falls off
        newCount = std::min(count + 1, kMaxCandidates);
    }
    if (from > position) {
        for (int i = from; i > position; --i) {
            c->codes[i] = c->codes[i - 1];
            c->distances[i] = c->distances[i - 1];
            c->auxValues[i] = c->auxValues[i - 1];
        }
    } else {
        for (int i = from; i < position; ++i) {
            c->codes[i] = c->codes[i + 1];
            c->distances[i] = c->distances[i + 1];
            c->auxValues[i] = c->auxValues[i + 1];
        }
    }
    c->codes[position] = code;
    c->auxValues[position] = aux;
    c->count = static_cast<std::uint16_t>(std::max(newCount, position + 1));
    if (position + 1 < c->count) {
        // Distances do not wrap below zero.
        distance = static_cast<std::uint16_t>(std::max(0, c->distances[position + 1] - 4));
    }
    c->distances[position] = distance;
}

void CandListSwapCodes(CharCandidates* c, int i, int j) {
    if (c == nullptr || i < 0 || j < 0 || i >= c->count || j >= c->count) return;
    std::swap(c->codes[i], c->codes[j]);
}

// ---- smoothing -----------------------------------------------------------------------------------------

void BitmapFillBreaks(int width, int height, std::uint8_t* pixels) {
    if (pixels == nullptr || width < 3 || height < 3) return;
    std::vector<std::uint8_t> copy;
    try {
        copy.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return;
    }
    auto at = [&](int x, int y) { return copy[static_cast<std::size_t>(y) * width + x] != 0 ? 1 : 0; };
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            const int l = at(x - 1, y), r = at(x + 1, y), a = at(x, y - 1), b = at(x, y + 1);
            const int ul = at(x - 1, y - 1), ur = at(x + 1, y - 1), ll = at(x - 1, y + 1),
                      lr = at(x + 1, y + 1);
            std::uint8_t& p = pixels[static_cast<std::size_t>(y) * width + x];
            if (at(x, y)) {
                if ((l + a + ul) * (b + r + lr) + (a + r + ur) * (b + l + ll) == 0) p = 0;
            } else if ((l + r) * a * b + (a + b) * l * r != 0) {
                p = 1;
            }
        }
}

}  // namespace ocr
