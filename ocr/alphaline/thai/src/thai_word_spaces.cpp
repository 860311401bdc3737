// The Thai word spaces: gap statistics over the columns no component covers, then a walk over the
// components that inserts a space entry at each word gap, with the tests that keep strokes beside digits
// and symbols, short words and ellipses together.
#include "alphaline_thai/thai_word_spaces.h"

#include <cstdlib>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"

namespace alphaline::thai {

namespace {

std::uint16_t classOf(const ComponentRecord* c) {
    return c && !c->space && c->candidateCount > 0 ? c->candidates[0] : 0xFFFF;
}

bool is(const ComponentRecord* c, std::uint16_t code) {
    return classOf(c) == ThaiCodeToClass(code);
}

bool isStroke(const ComponentRecord* c) {
    return is(c, 'l') || is(c, 'I') || is(c, '1') || is(c, '|');
}

// Digits, symbols, brackets, the Thai zero, the round letters and the strokes.
bool isDigitOrSymbol(const ComponentRecord* c) {
    const std::uint16_t k = classOf(c);
    if (k == 0xFFFF) return false;
    if ((k >= 53 && k <= 61) || IsPunctuationClass(k)) return true;
    return is(c, 'o') || is(c, 'O') || is(c, '0') || is(c, 0x0E50) || isStroke(c);
}

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

}  // namespace

WordGaps MeasureWordGaps(const ComponentRecord* group, int W) {
    WordGaps out;
    const int left = group->xMin, span = group->xMax - group->xMin + 1;
    if (span <= 0) return out;
    std::vector<bool> covered(static_cast<std::size_t>(span), false);
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        for (int x = c->xMin; x < c->xMax; ++x)
            if (x - left >= 0 && x - left < span) covered[static_cast<std::size_t>(x - left)] = true;
    std::vector<int> gaps;
    int run = 0;
    bool seenInk = false;
    for (int x = 0; x < span; ++x) {
        if (!covered[static_cast<std::size_t>(x)]) {
            ++run;
            continue;
        }
        if (seenInk && run > 0 && gaps.size() < 256) gaps.push_back(run & 0xFF);
        seenInk = true;
        run = 0;
    }
    int sum = 0;
    for (int g : gaps)
        sum += g;
    const int g = gaps.empty() ? 0 : sum / static_cast<int>(gaps.size());
    int t1 = (17 * g + 5) / 10;
    if (10 * t1 < 3 * W) t1 = 3 * W / 10;
    int smallSum = 0, smallCount = 0, largeSum = 0, largeCount = 0;
    for (int gap : gaps) {
        if (gap <= t1) {
            smallSum += gap;
            ++smallCount;
        } else if (gap <= 3 * W) {
            largeSum += gap < W ? gap : W;
            ++largeCount;
        }
    }
    out.meanGap = g;
    out.character = out.word = t1;
    if (smallCount && largeCount) {
        const int s = smallSum / smallCount + 1, L = largeSum / largeCount;
        const int m = (s + L) / 2;
        out.character = m > 3 * s ? 3 * s : (10 * m < 22 * s ? 22 * s / 10 : m);
        const int v = largeCount >= 2 ? (s + 2 * L) / 3 + 1 : 3 * s;
        out.word = 2 * v < W ? W / 2 : (v < 2 * s ? 2 * s : (v < 4 * s ? v : 4 * s));
    }
    return out;
}

bool InsertWordSpaces(ComponentRecord* group, ComponentPool* pool, int W, int italic, std::uint16_t* gap) {
    const WordGaps gaps = MeasureWordGaps(group, W);
    const int G = gaps.character, T = gaps.word, g = gaps.meanGap;
    *gap = static_cast<std::uint16_t>(G);
    // x narrower and higher than W and a stroke, beside a digit or symbol (or a weak reading in a word of
    // mostly digits and symbols).
    int n = 0, k = 0;
    auto stroke = [&](const ComponentRecord* x, const ComponentRecord* y, int limit) {
        if (!(x->width() < W && heightOf(x) > W)) return false;
        const bool strokeLike = isStroke(x) || ((is(x, '7') || is(x, 0x0E40) || (italic && is(x, 'J'))) &&
                                                3 * x->width() < heightOf(x));
        if (!strokeLike) return false;
        return isDigitOrSymbol(y) || (y->distances[0] >= limit && k >= n / 2);
    };
    ComponentRecord* lastSpace = nullptr;
    int rightmost = -32768;
    for (ComponentRecord* r = group->firstChild; r; r = r->next) {
        if (r->space) continue;
        ComponentRecord* p = r->previous;
        while (p && p->space)
            p = p->previous;
        if (is(r, '.') && r->next && is(r->next, '.') && r->next->next && is(r->next->next, '.')) {
            for (int i = 0; i < 3; ++i) {
                if (r->xMax > rightmost) rightmost = r->xMax;
                if (i < 2) r = r->next;
            }
            n = k = 0;
            continue;
        }
        ++n;
        if (isDigitOrSymbol(r)) ++k;
        if (!p) {
            rightmost = r->xMax;
            continue;
        }
        const int d = r->xMin - rightmost > 0 ? r->xMin - rightmost : 0;
        if (r->xMax > rightmost) rightmost = r->xMax;
        bool insert;
        if (d <= G) {
            const ComponentRecord* after = r->next;
            insert = is(r, 0x0E46) && 10 * d > 18 * g && (!after || after->xMin - r->xMax > T);
        } else if (d <= T) {
            insert = !stroke(p, r, 1901) && !stroke(r, p, 2101);
            if (insert && n < 2 && (!lastSpace || d <= lastSpace->width())) insert = false;
            if (insert && !r->next && !is(r, 0x0E46)) insert = false;
            if (insert && 10 * d < 6 * T) insert = false;
            if (insert && (is(p, '\'') || is(p, ',') || is(p, '.')) && 10 * heightOf(p) < 7 * W)
                insert = false;
        } else {
            insert = true;
        }
        if (!insert) continue;
        const Box box{static_cast<std::int16_t>(p->xMax + 1), r->yMax, static_cast<std::int16_t>(r->xMin - 1),
                      r->yMin};
        ComponentRecord* s = AddComponent(pool, group, r->previous, r, box);
        if (!s) return false;
        const int w = box.xMax - box.xMin + 1, h = heightOf(r);
        s->bitmap = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(w > 0 ? w : 1) * h, 1));
        if (!s->bitmap) return false;
        s->space = 1;
        s->label = r->label;
        s->candidateCount = 1;
        s->candidates[0] = 32;
        s->distances[0] = 1;
        s->resultFlags = 1;
        // A one-character word between two narrow spaces is no word of its own.
        if (n - 1 <= 1 && lastSpace && lastSpace->width() <= T && !is(p, 0x0E46))
            DeleteComponent(pool, lastSpace);
        lastSpace = s;
        n = k = 0;
    }
    return true;
}

// The engine's pass with the build's profile; it lives here, beside the other space passes, so that the
// trainer's cutting of Thai lines does not need the frame.
void RemoveSpacesBesideDigitOne(ComponentPool* pool, ComponentRecord* group, int W, int H) {
    alphaline::RemoveSpacesBesideDigitOne(ThaiProfile(), &ThaiClassType, pool, group, W, H);
}

}  // namespace alphaline::thai
