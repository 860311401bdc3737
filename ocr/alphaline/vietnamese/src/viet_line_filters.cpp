// The Vietnamese line filters: stray marks in bands above and below the text, specks on the bottom edge,
// components outside the rows most members share, and narrow hyphens.
#include "alphaline_vietnamese/viet_line_filters.h"

#include <cstdlib>

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese {

namespace {

int lineHeight(const ComponentRecord* group) {
    return group->yMax - group->yMin + 1;
}

int members(const ComponentRecord* group) {
    int n = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        ++n;
    return n;
}

// A dot below sits right under the letter before it: close under it, roughly square, narrow beside it and
// centred on it.
bool isDotBelow(const ComponentRecord* c, int LH) {
    const ComponentRecord* P = c->previous;
    if (!P) return false;
    if (P->yMin <= LH / 2 && P->yMin - c->yMax >= P->height() / 2) return false;
    if (c->yMin == 0) return false;
    if (std::abs(c->width() * 100 / c->height() - 100) > 29) return false;
    if (c->width() >= P->width() / 2) return false;
    const int centre = (c->xMin + c->xMax) / 2, letterCentre = (P->xMin + P->xMax) / 2;
    return std::abs(centre - letterCentre) < P->width() / 5;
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

bool RemoveOffLineMarks(ComponentPool* pool, ComponentRecord* group, int D) {
    OffLineMarkRules rules;
    rules.profileSkipsTopRow = true;
    rules.keepInBottomBand = &isDotBelow;
    return alphaline::RemoveOffLineMarks(pool, group, D, 0, rules) || !group->firstChild;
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
