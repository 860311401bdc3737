// The fi ligature read as h or f, and an f joined to the next letter read H, told by their shape and cut
// into their two letters.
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
// An f joined to the next letter at its crossbar, read as a capital H: the glyph's top stands this many
// percent of the x-height above the baseline, at least and at most (an f's ascender, not a short capital)...
constexpr int kJoinedTopMinPercent = 130;
constexpr int kJoinedTopMaxPercent = 175;
// ...and in the band from this many to this many percent of the x-height above the baseline (around the
// x-line, where an f's crossbar runs and an H's bar does not)...
constexpr int kCrossbarFromPercent = 80;
constexpr int kCrossbarToPercent = 115;
// ...at least this many rows of the ink over the left stem reach left of it by this many percent of the
// stem's width (the crossbar: an H's left stem has nothing left of it there).
constexpr int kCrossbarRowsMin = 2;
constexpr int kCrossbarReachPercent = 35;
// Above that band, ink right of the right stem by this many percent of its width is a second f's hook.
constexpr int kHookReachPercent = 35;
// A glyph read h is taken for a joined f only when its right stem rises unbroken to this many percent of
// the x-height above the baseline (an h's right stem ends at the x-line; an l's or second f's goes on).
constexpr int kRisingStemPercent = 120;
// The letters it is read as besides h: capital H or A, or a with a ring (the hook read as the ring).
constexpr std::uint16_t kReadCapitalH = 'H', kReadCapitalA = 'A', kReadARing = 0xE5;

// Whether `g` is a glyph read as a capital (a small) letter, in code page 1252.
bool readCapital(const ComponentRecord* g) {
    if (!g || g->space || g->candidateCount == 0) return false;
    const std::uint16_t c = g->candidates[0];
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
bool readSmall(const ComponentRecord* g) {
    if (!g || g->space || g->candidateCount == 0) return false;
    const std::uint16_t c = g->candidates[0];
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7 && c <= 0xFF);
}
// The shear of an italic line: 17560 / 65536 of a column a row (tan 15 degrees).
constexpr float kItalicShear = 17560.0f / 65536.0f;

bool ink(const ComponentRecord* g, int x, int row) {
    return g->bitmap[static_cast<std::size_t>(row) * g->width() + x] == 0;
}

float median(std::vector<float> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The glyph's right part as two letters, f and `second`: the glyph keeps columns [0, cut), a new glyph after
// it takes the rest with its own bitmap.
bool cutInTwo(ComponentPool* pool, ComponentRecord* g, int cut, std::uint16_t second) {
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
    y->candidates[0] = second;
    y->distances[0] = g->distances[0];
    y->zoneFlags = g->zoneFlags;
    y->label = g->label;
    y->kind = g->kind;
    y->pixelCount = restInk;
    g->pixelCount = g->pixelCount > restInk ? g->pixelCount - restInk : 0;
    g->candidates[0] = 'f';
    return true;
}

// The two stems of a glyph in the band where both stand alone (columns from the glyph's left edge, unsheared
// to the height `from`), with the foot they are measured from and the shear.
struct Stems {
    float leftFrom = 0, leftTo = 0, rightFrom = 0, rightTo = 0;
    int foot = 0;
    float from = 0, shear = 0;
};

bool measureStems(const ComponentRecord* g, const ZoneLines& lines, std::uint8_t italic, Stems* out) {
    const int xh = lines.xLine - lines.baseline;
    if (!g->bitmap || g->space || xh < kSmallestXHeight) return false;
    const int w = g->width(), h = g->height();
    Stems st;
    st.shear = italic ? kItalicShear : 0.0f;
    st.foot = g->yMin * 100 >= lines.baseline * 100 - xh * kDescenderPercent ? g->yMin : lines.baseline;
    st.from = static_cast<float>(st.foot) + static_cast<float>(xh * kTraceFromPercent) / 100.0f;
    // Each row's first and last runs of ink.
    std::vector<float> firstStarts, firstEnds, starts, ends;
    int bandRows = 0;
    for (int y = st.foot + xh * kStemBandFromPercent / 100; y <= st.foot + xh * kStemBandToPercent / 100;
         ++y) {
        const int row = y - g->yMin;
        if (row < 0 || row >= h) continue;
        ++bandRows;
        int runs = 0, firstStart = -1, firstEnd = -1, lastStart = -1, lastEnd = -1;
        for (int x = 0; x < w; ++x) {
            if (!ink(g, x, row)) continue;
            if (x == 0 || !ink(g, x - 1, row)) {
                ++runs;
                lastStart = x;
                if (runs == 1) firstStart = x;
            }
            if (runs == 1) firstEnd = x;
            lastEnd = x;
        }
        if (runs < 2) continue;
        const float s = st.shear * (static_cast<float>(y) - st.from);
        firstStarts.push_back(static_cast<float>(firstStart) - s);
        firstEnds.push_back(static_cast<float>(firstEnd) - s);
        starts.push_back(static_cast<float>(lastStart) - s);
        ends.push_back(static_cast<float>(lastEnd) - s);
    }
    if (starts.empty() || static_cast<int>(starts.size()) * 2 < bandRows) return false;
    st.leftFrom = median(firstStarts);
    st.leftTo = median(firstEnds);
    st.rightFrom = median(starts);
    st.rightTo = median(ends);
    *out = st;
    return true;
}

// The ink in row `row` of the glyph over columns [a, b] clipped to it.
int inkBetween(const ComponentRecord* g, int row, int a, int b) {
    int n = 0;
    for (int x = std::max(0, a); x <= std::min(g->width() - 1, b); ++x)
        n += ink(g, x, row);
    return n;
}

}  // namespace

bool DrawsFiLigature(const ComponentRecord* g, const ZoneLines& lines, std::uint8_t italic, int* cut) {
    Stems st;
    if (!measureStems(g, lines, italic, &st)) return false;
    const int xh = lines.xLine - lines.baseline;
    const int w = g->width(), h = g->height();
    const int need = std::max(kMarkInkMin, static_cast<int>(st.rightTo - st.rightFrom + 1.0f) / 3);
    // Upward along the right stem: its top, a gap, then the dot or hook.
    enum { kStem, kGap, kMark } phase = kStem;
    int markRows = 0;
    for (int y = static_cast<int>(st.from); y <= g->yMax; ++y) {
        const int row = y - g->yMin;
        if (row < 0 || row >= h) continue;
        const float s = st.shear * (static_cast<float>(y) - st.from);
        const int n = inkBetween(g, row, static_cast<int>(std::lround(st.rightFrom + s)),
                                 static_cast<int>(std::lround(st.rightTo + s)));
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
    const int c = static_cast<int>(std::floor(st.rightFrom));
    if (c < 1 || c >= w) return false;
    if (cut) *cut = c;
    return true;
}

bool DrawsJoinedF(const ComponentRecord* g, const ZoneLines& lines, std::uint8_t italic, int* cut,
                  std::uint16_t* second) {
    Stems st;
    if (!measureStems(g, lines, italic, &st)) return false;
    const int xh = lines.xLine - lines.baseline;
    const int w = g->width(), h = g->height();
    const int top = g->yMax - lines.baseline;
    if (top * 100 < xh * kJoinedTopMinPercent || top * 100 > xh * kJoinedTopMaxPercent) return false;
    // The crossbar: rows around the x-line whose ink over the left stem reaches left of it.
    const float leftWidth = st.leftTo - st.leftFrom + 1.0f;
    int barRows = 0;
    for (int y = lines.baseline + xh * kCrossbarFromPercent / 100;
         y <= lines.baseline + xh * kCrossbarToPercent / 100; ++y) {
        const int row = y - g->yMin;
        if (row < 0 || row >= h) continue;
        const float stem = st.leftFrom + st.shear * (static_cast<float>(y) - st.from);
        int x = 0;
        while (x < w && !ink(g, x, row))
            ++x;
        int end = x;
        while (end + 1 < w && ink(g, end + 1, row))
            ++end;
        if (x < w && static_cast<float>(end) >= stem &&
            (stem - static_cast<float>(x)) * 100.0f >= leftWidth * kCrossbarReachPercent)
            ++barRows;
    }
    if (barRows < kCrossbarRowsMin) return false;
    // The second letter: i when the right stem stops below a dot, f when it hooks right at its top, else l.
    enum { kStem, kGap, kDot } phase = kStem;
    float hook = 0;
    int stemTop = static_cast<int>(st.from);
    for (int y = static_cast<int>(st.from); y <= g->yMax; ++y) {
        const int row = y - g->yMin;
        if (row < 0 || row >= h) continue;
        const float s = st.shear * (static_cast<float>(y) - st.from);
        const int n = inkBetween(g, row, static_cast<int>(std::lround(st.rightFrom + s)),
                                 static_cast<int>(std::lround(st.rightTo + s)));
        if (phase == kStem && n == 0)
            phase = kGap;
        else if (phase == kGap && n > 0)
            phase = kDot;
        else if (phase == kStem)
            stemTop = y;
        if (y * 100 < lines.baseline * 100 + xh * kCrossbarToPercent) continue;
        for (int x = w - 1; x >= 0; --x)
            if (ink(g, x, row)) {
                hook = std::max(hook, static_cast<float>(x) - (st.rightTo + s));
                break;
            }
    }
    const float rightWidth = st.rightTo - st.rightFrom + 1.0f;
    const int c = static_cast<int>(std::floor(st.rightFrom));
    if (c < 1 || c >= w) return false;
    // Read h or å, the glyph is taken for ff or fl only: an fi read h is the other rule's, and an å's ring
    // stands apart over its stem as an i's dot does.
    const std::uint16_t read = g->candidates[0];
    if ((read == kReadH || read == kReadARing) && phase == kDot) return false;
    if (read == kReadH && (stemTop - lines.baseline) * 100 < xh * kRisingStemPercent) return false;
    if (cut) *cut = c;
    if (second) *second = phase == kDot ? 'i' : hook * 100.0f >= rightWidth * kHookReachPercent ? 'f' : 'l';
    return true;
}

void SpellFiLigatures(ComponentRecord* group, ComponentPool* pool, const ZoneLines& lines,
                      std::uint8_t italic) {
    const ComponentRecord* before = nullptr;
    for (ComponentRecord* g = group->firstChild; g; before = g, g = g->next) {
        if (g->space || g->candidateCount == 0) continue;
        // After a capital and before no small letter, an H (or h) ends a word in capitals, not a joined f.
        const bool capitals = readCapital(before) && !readSmall(g->next);
        int cut = 0;
        std::uint16_t second = 'i';
        if (g->candidates[0] == kReadH || g->candidates[0] == kReadF) {
            if (!DrawsFiLigature(g, lines, italic, &cut) &&
                (g->candidates[0] != kReadH || capitals || !DrawsJoinedF(g, lines, italic, &cut, &second)))
                continue;
        } else if (g->candidates[0] == kReadCapitalH || g->candidates[0] == kReadCapitalA ||
                   g->candidates[0] == kReadARing) {
            if (capitals || !DrawsJoinedF(g, lines, italic, &cut, &second)) continue;
        } else {
            continue;
        }
        if (cutInTwo(pool, g, cut, second)) g = g->next;
    }
}

}  // namespace alphaline::we
