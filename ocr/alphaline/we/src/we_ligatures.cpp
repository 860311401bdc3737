// The fi ligature read as h or f, told by its shape and cut into its two letters.
#include "alphaline_we/we_ligatures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alphaline/components.h"

namespace alphaline::we {

namespace {

// The band where both stems stand alone: from this many percent of the x-height above the glyph's foot...
constexpr int kStemBandFromPercent = 20;
// ...to this many.
constexpr int kStemBandToPercent = 60;
// The right stem is followed upward from this height (percent of the x-height above the foot).
constexpr int kTraceFromPercent = 40;
// The dot or hook over the right stem is this many percent of the x-height tall, at least and at most.
constexpr int kMarkRowsMinPercent = 10;
constexpr int kMarkRowsMaxPercent = 60;
// A row of the dot or hook holds at least a third of the stem's width in ink, and at least this many pixels.
constexpr int kMarkInkMin = 2;
// A glyph whose foot is more than this many percent of the x-height below the baseline has a descender (an
// italic f): its stems are measured from the baseline.
constexpr int kDescenderPercent = 25;
// Lines whose x-height is below this many rows are too small to read the shape.
constexpr int kSmallestXHeight = 10;
// The letters an fi ligature is read as.
constexpr std::uint16_t kReadH = 'h', kReadF = 'f';
// The shear of an italic line: 17560 / 65536 of a column a row (tan 15 degrees).
constexpr float kItalicShear = 17560.0f / 65536.0f;

bool ink(const ComponentRecord* g, int x, int row) {
    return g->bitmap[static_cast<std::size_t>(row) * g->width() + x] == 0;
}

float median(std::vector<float> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The glyph's right part as two letters: the glyph keeps columns [0, cut), a new glyph after it takes the
// rest with its own bitmap.
bool cutInTwo(ComponentPool* pool, ComponentRecord* g, int cut) {
    const int w = g->width(), h = g->height(), right = w - cut;
    auto* left = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(cut) * h));
    auto* rest = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(right) * h));
    if (!left || !rest) {
        std::free(left);
        std::free(rest);
        return false;
    }
    const Box box{static_cast<std::int16_t>(g->xMin + cut), g->yMax, g->xMax, g->yMin};
    ComponentRecord* y = AddComponent(pool, g->parent, g, g->next, box);
    if (!y) {
        std::free(left);
        std::free(rest);
        return false;
    }
    std::uint32_t restInk = 0;
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* src = g->bitmap + static_cast<std::size_t>(row) * w;
        std::memcpy(left + static_cast<std::size_t>(row) * cut, src, static_cast<std::size_t>(cut));
        std::memcpy(rest + static_cast<std::size_t>(row) * right, src + cut, static_cast<std::size_t>(right));
        for (int x = cut; x < w; ++x)
            restInk += src[x] == 0;
    }
    std::free(g->bitmap);
    g->bitmap = left;
    g->xMax = static_cast<std::int16_t>(g->xMin + cut - 1);
    y->bitmap = rest;
    y->candidateCount = 1;
    y->candidates[0] = 'i';
    y->distances[0] = g->distances[0];
    y->zoneFlags = g->zoneFlags;
    y->label = g->label;
    y->kind = g->kind;
    y->pixelCount = restInk;
    g->pixelCount = g->pixelCount > restInk ? g->pixelCount - restInk : 0;
    g->candidates[0] = 'f';
    return true;
}

}  // namespace

bool DrawsFiLigature(const ComponentRecord* g, const ZoneLines& lines, std::uint8_t italic, int* cut) {
    const int xh = lines.xLine - lines.baseline;
    if (!g->bitmap || g->space || xh < kSmallestXHeight) return false;
    const int w = g->width(), h = g->height();
    const float shear = italic ? kItalicShear : 0.0f;
    const int foot =
        g->yMin * 100 >= lines.baseline * 100 - xh * kDescenderPercent ? g->yMin : lines.baseline;
    const float from = static_cast<float>(foot) + static_cast<float>(xh * kTraceFromPercent) / 100.0f;
    // The stems in the band where both stand alone: each row's first and last runs of ink.
    std::vector<float> starts, ends;
    int bandRows = 0;
    for (int y = foot + xh * kStemBandFromPercent / 100; y <= foot + xh * kStemBandToPercent / 100; ++y) {
        const int row = y - g->yMin;
        if (row < 0 || row >= h) continue;
        ++bandRows;
        int runs = 0, lastStart = -1, lastEnd = -1;
        for (int x = 0; x < w; ++x) {
            if (!ink(g, x, row)) continue;
            if (x == 0 || !ink(g, x - 1, row)) {
                ++runs;
                lastStart = x;
            }
            lastEnd = x;
        }
        if (runs < 2) continue;
        const float s = shear * (static_cast<float>(y) - from);
        starts.push_back(static_cast<float>(lastStart) - s);
        ends.push_back(static_cast<float>(lastEnd) - s);
    }
    if (starts.empty() || static_cast<int>(starts.size()) * 2 < bandRows) return false;
    const float stemFrom = median(starts), stemTo = median(ends);
    const int need = std::max(kMarkInkMin, static_cast<int>(stemTo - stemFrom + 1.0f) / 3);
    // Upward along the right stem: its top, a gap, then the dot or hook.
    enum { kStem, kGap, kMark } phase = kStem;
    int markRows = 0;
    for (int y = static_cast<int>(from); y <= g->yMax; ++y) {
        const int row = y - g->yMin;
        if (row < 0 || row >= h) continue;
        const float s = shear * (static_cast<float>(y) - from);
        const int a = std::max(0, static_cast<int>(std::lround(stemFrom + s)));
        const int b = std::min(w - 1, static_cast<int>(std::lround(stemTo + s)));
        int n = 0;
        for (int x = a; x <= b; ++x)
            n += ink(g, x, row);
        if (phase == kStem) {
            if (n == 0) phase = kGap;
        } else if (phase == kGap) {
            if (n >= need) {
                phase = kMark;
                markRows = 1;
            }
        } else if (n >= need) {
            ++markRows;
        } else {
            break;
        }
    }
    if (phase != kMark || markRows * 100 < xh * kMarkRowsMinPercent ||
        markRows * 100 > xh * kMarkRowsMaxPercent)
        return false;
    const int c = static_cast<int>(std::floor(stemFrom));
    if (c < 1 || c >= w) return false;
    if (cut) *cut = c;
    return true;
}

void SpellFiLigatures(ComponentRecord* group, ComponentPool* pool, const ZoneLines& lines,
                      std::uint8_t italic) {
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount == 0) continue;
        if (g->candidates[0] != kReadH && g->candidates[0] != kReadF) continue;
        int cut = 0;
        if (!DrawsFiLigature(g, lines, italic, &cut)) continue;
        if (cutInTwo(pool, g, cut)) g = g->next;
    }
}

}  // namespace alphaline::we
