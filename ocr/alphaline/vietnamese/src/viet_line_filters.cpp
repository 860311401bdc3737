// The Vietnamese line filters: stray marks in bands above and below the text, specks on the bottom edge,
// components outside the rows most members share, and narrow hyphens.
#include "alphaline_vietnamese/viet_line_filters.h"

#include <cstdlib>

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese {

namespace {

// A dot joins the letter above it when the rows between them are fewer than a third of the character
// height H, and the dot is lower than a third of H.
constexpr int kDotBelowGapInThirdsOfH = 1;
constexpr int kDotBelowHeightInThirdsOfH = 1;
// A tone beside the mark above a letter is lower than a third of the character height H.
constexpr int kToneHeightInThirdsOfH = 1;
// A dot is square when its width is within 29 % of its height, or (the loose test) within 1 pixel of it
// with both sides at least 2 pixels.
constexpr int kSquareDotSkewPercent = 29;
constexpr int kSquareDotSkewPixels = 1;
constexpr int kLooseDotSidePixels = 2;

int lineHeight(const ComponentRecord* group) {
    return group->yMax - group->yMin + 1;
}

int members(const ComponentRecord* group) {
    int n = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        ++n;
    return n;
}

// A dot below sits right under the letter `P` before it: close under it, roughly square, narrow beside it
// and centred on it. `loose` also takes a dot a pixel off square (3 x 2 at 150 dpi) and, under a letter at
// least three dots tall, a dot up to two thirds of its width (the dot under the narrow stem of an i).
bool sitsUnder(const ComponentRecord* c, const ComponentRecord* P, int LH, bool loose) {
    if (!P) return false;
    if (P->yMin <= LH / 2 && P->yMin - c->yMax >= P->height() / 2) return false;
    if (c->yMin == 0) return false;
    const bool square = std::abs(c->width() * 100 / c->height() - 100) <= kSquareDotSkewPercent;
    const bool nearlySquare = std::abs(c->width() - c->height()) <= kSquareDotSkewPixels &&
                              c->width() >= kLooseDotSidePixels && c->height() >= kLooseDotSidePixels;
    if (!square && !(loose && nearlySquare)) return false;
    const bool narrow = c->width() < P->width() / 2 ||
                        (loose && 3 * c->width() < 2 * P->width() && P->height() >= 3 * c->height());
    if (!narrow) return false;
    const int centre = (c->xMin + c->xMax) / 2, letterCentre = (P->xMin + P->xMax) / 2;
    return std::abs(centre - letterCentre) < P->width() / 5;
}

// The record before the dot is the letter, or a mark standing wholly above the dot (the dot of an i, a
// circumflex, a tone) that sorted between the letter and the dot: then the letter is the record before it.
const ComponentRecord* letterOverDot(const ComponentRecord* c, int LH) {
    const ComponentRecord* P = c->previous;
    if (P && !P->space && P->yMin > c->yMax && 3 * P->height() < LH && P->previous &&
        P->previous->yMin < P->yMin && sitsUnder(c, P->previous, LH, true))
        return P->previous;
    return sitsUnder(c, P, LH, true) ? P : nullptr;
}

bool isDotBelow(const ComponentRecord* c, int LH) {
    return letterOverDot(c, LH) != nullptr;
}

bool isDotBelowPrevious(const ComponentRecord* c, int LH) {
    return sitsUnder(c, c->previous, LH, false);
}

// 21 bins of a tenth of the line's height each.
struct Bins {
    int count[21] = {};
    int around(int k) const {
        int s = 0;
        for (int i = k - 1; i <= k + 1; ++i)
            if (i >= 0 && i <= 20) s += count[i];
        return s;
    }
};

// The band test of both filters; `binOf` gives the row a member is binned by, `outside` whether it lies
// beyond band k.
template <typename BinOf, typename Outside>
void dropOutsideBand(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count, bool byTop,
                     BinOf binOf, Outside outside) {
    if (!group->firstChild) return;
    const int LH = lineHeight(group);
    if (LH < 30) return;
    const int n = members(group);
    *count = static_cast<std::uint32_t>(n);
    if (n < 5) return;
    const int B = LH / 10;
    Bins bins;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        const int i = binOf(c) / B;
        if (i >= 0 && i <= 20) ++bins.count[i];
    }
    int k = 0;
    if (byTop) {
        int best = 0;
        for (int i = 1; i <= 19; ++i)
            if (bins.around(i) > best) best = bins.around(i), k = i;
    } else {
        for (int i = 1; i <= 20; ++i)
            if (bins.count[i] > bins.count[k]) k = i;
    }
    if (bins.around(k) <= n / 2) return;
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* next = c->next;
        if (outside(c, k, B)) DeleteComponent(pool, c);
        c = next;
    }
}

}  // namespace

bool RemoveOffLineMarks(ComponentPool* pool, ComponentRecord* group, int D, bool lookPastMarkAbove) {
    OffLineMarkRules rules;
    rules.profileSkipsTopRow = true;
    rules.keepInBottomBand = lookPastMarkAbove ? &isDotBelow : &isDotBelowPrevious;
    return alphaline::RemoveOffLineMarks(pool, group, D, 0, rules) || !group->firstChild;
}

void JoinDotsBelow(ComponentPool* pool, ComponentRecord* group, std::uint16_t* labels, int imageWidth,
                   int H) {
    const int LH = lineHeight(group);
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* next = c->next;
        const ComponentRecord* found = c->space ? nullptr : letterOverDot(c, LH);
        if (found && c->yMax < found->yMin && 2 * found->height() >= H &&
            3 * (found->yMin - c->yMax - 1) < kDotBelowGapInThirdsOfH * H &&
            3 * c->height() < kDotBelowHeightInThirdsOfH * H)
            AbsorbComponent(pool, found == c->previous ? c->previous : c->previous->previous, c, labels,
                            imageWidth);
        c = next;
    }
}

void JoinTonesBesideMarks(ComponentPool* pool, ComponentRecord* group, std::uint16_t* labels, int imageWidth,
                          int H) {
    auto takes = [](const ComponentRecord* letter, const ComponentRecord* tone) {
        return letter && !letter->space && letter->joined && tone->xMax >= letter->xMin &&
               tone->xMin <= letter->xMax && 2 * tone->width() < letter->width() &&
               2 * (tone->yMin - letter->yMin) > letter->height() && tone->yMax >= letter->yMax - 1;
    };
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* next = c->next;
        if (!c->space && !c->joined && 3 * c->height() < kToneHeightInThirdsOfH * H) {
            if (takes(c->previous, c))
                AbsorbComponent(pool, c->previous, c, labels, imageWidth);
            else if (takes(next, c))
                AbsorbComponent(pool, next, c, labels, imageWidth);
        }
        c = next;
    }
}

void DropBottomEdgeSpecks(ComponentPool* pool, ComponentRecord* group) {
    const int LH = lineHeight(group);
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* next = c->next;
        if (c->yMin == 0 && c->yMax < LH / 3) DeleteComponent(pool, c);
        c = next;
    }
}

void DropComponentsBelowBaseline(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count) {
    dropOutsideBand(
        pool, group, count, false, [](const ComponentRecord* c) { return static_cast<int>(c->yMin); },
        [](const ComponentRecord* c, int k, int B) { return c->yMax < k * B; });
}

void DropComponentsAboveTopLine(ComponentPool* pool, ComponentRecord* group, std::uint32_t* count) {
    dropOutsideBand(
        pool, group, count, true, [](const ComponentRecord* c) { return static_cast<int>(c->yMax); },
        [](const ComponentRecord* c, int k, int B) { return c->yMin > (k + 1) * B; });
}

void NarrowHyphensToSpaces(ComponentPool* pool, ComponentRecord* group) {
    long total = 0;
    int n = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next, ++n)
        total += c->width();
    if (n == 0) return;
    const long m = total / n;
    const std::uint16_t hyphen = VietCodeToClass('-');
    for (ComponentRecord* c = group->firstChild; c;) {
        ComponentRecord* next = c->next;
        if (!c->space && c->candidateCount && c->candidates[0] == hyphen && 3L * c->width() < m) {
            const ComponentRecord* P = c->previous;
            if (P && !P->space) {
                c->space = 1;
                c->candidateCount = 0;
                c->candidates[0] = 0;
                c->xMin = static_cast<std::int16_t>(P->xMax + 1);
                if (next) c->xMax = static_cast<std::int16_t>(next->xMin - 1);
            } else {
                DeleteComponent(pool, c);
            }
        }
        c = next;
    }
}

}  // namespace alphaline::vietnamese
