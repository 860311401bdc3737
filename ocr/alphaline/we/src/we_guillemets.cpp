// Two chevrons read as angle brackets joined into the guillemet they draw.
#include "alphaline_we/we_guillemets.h"

#include <algorithm>
#include <cstdint>

#include "alphaline/components.h"

namespace alphaline::we {

namespace {

// The gap between the two chevrons (columns) is at most this many tenths of the wider one's width; in a
// monospaced or a slanted face they may share columns, at most this many tenths of the narrower one's width.
constexpr int kGapTenthsOfWidth = 10;
constexpr int kSharedTenthsOfWidth = 5;
// The shorter chevron is at least this many tenths of the taller one's height (rows)...
constexpr int kHeightTenths = 7;
// ...and shares at least this many tenths of its rows with it.
constexpr int kOverlapTenths = 7;

constexpr std::uint8_t kOpen = 0xAB, kClose = 0xBB;

std::uint8_t codeOf(const ComponentRecord* g) {
    return g->space || g->candidateCount == 0 ? 0 : static_cast<std::uint8_t>(g->candidates[0] & 0xFF);
}

bool halvesOfOne(const ComponentRecord* a, const ComponentRecord* b) {
    const int gap = b->xMin - a->xMax - 1;
    const int wide = std::max(a->width(), b->width()), narrow = std::min(a->width(), b->width());
    const int tall = std::max(a->height(), b->height()), shortest = std::min(a->height(), b->height());
    const int overlap = std::min(a->yMax, b->yMax) - std::max(a->yMin, b->yMin) + 1;
    return -10 * gap <= kSharedTenthsOfWidth * narrow && 10 * gap <= kGapTenthsOfWidth * wide &&
           10 * shortest >= kHeightTenths * tall && 10 * overlap >= kOverlapTenths * shortest;
}

}  // namespace

void JoinGuillemetHalves(ComponentRecord* group, ComponentPool* pool) {
    if (!group) return;
    for (ComponentRecord* a = group->firstChild; a && a->next; a = a->next) {
        ComponentRecord* b = a->next;
        const std::uint8_t c = codeOf(a);
        if ((c != '<' && c != '>') || codeOf(b) != c || !halvesOfOne(a, b)) continue;
        a->candidates[0] = c == '<' ? kOpen : kClose;
        a->xMax = b->xMax;
        a->yMax = std::max(a->yMax, b->yMax);
        a->yMin = std::min(a->yMin, b->yMin);
        DeleteComponent(pool, b);
    }
}

}  // namespace alphaline::we
