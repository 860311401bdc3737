// The Vietnamese italic test, word spaces and vowel decisions.
#include "alphaline_vietnamese/viet_line_passes.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/second_generation.h"
#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese {

namespace {

// An o-family reading gives way to its a-family rival only when the rival's distance is less than this
// many distance units above the best one: the shape tests tell a round o from an a poorly (an o whose dot
// below joins it, a clear first reading by 400 units and more, failed the dot-below test as an a).
constexpr int kOaRivalGapLimit = 300;

// Letters whose stems show a line's slant.
constexpr char16_t kSlantReference[] = u"bdfhijmnopqrtuBDEFHIJLOPTU018!()-_=+[]:|";

struct SlantTable {
    std::uint8_t classes[kClassCount] = {};
    SlantTable() { MarkClassSet(classes, kSlantReference); }
};

std::uint16_t classOf(const ComponentRecord* c) {
    return c && !c->space && c->candidateCount ? c->candidates[0] : 0xFFFF;
}

bool is(const ComponentRecord* c, std::uint16_t code) {
    return classOf(c) == VietCodeToClass(code);
}

// 2 the vertical strokes, 1 round letters, digits and punctuation, 0 the rest (the profile's table).
int gapGroup(const ComponentRecord* c) {
    const std::uint16_t k = classOf(c);
    return k < kClassCount ? VietnameseProfile().digitLike[k] : 0;
}

}  // namespace

int DetectItalicLine(ComponentRecord* group) {
    static const SlantTable table;
    return IsItalicByGlyphs(table.classes, kClassCount, group);
}

bool MeasureSpaceThresholds(const ComponentRecord* group, int W, int italic, SpaceThresholds* out) {
    SpaceThresholds& t = *out;
    t = SpaceThresholds{};
    const int left = group->xMin, width = group->xMax + 1 - group->xMin;
    std::vector<int> occupied;
    std::vector<int> gaps;
    try {
        occupied.assign(width > 0 ? width : 1, 0);
        gaps.reserve(256);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->xMin < group->xMin || c->xMax > group->xMax) continue;
        for (int x = c->xMin; x <= c->xMax - 1; ++x)
            ++occupied[x - left];
    }
    // The empty runs between occupied columns, each kept in 8 bits, the sum over their full lengths.
    long sum = 0;
    int x = 0;
    while (x < width && occupied[x] == 0)
        ++x;
    while (x < width) {
        const int start = x;
        while (x < width && occupied[x] == 0)
            ++x;
        if (x > start && x < width && gaps.size() < 256) {
            gaps.push_back((x - start) & 0xFF);
            sum += x - start;
        }
        while (x < width && occupied[x] != 0)
            ++x;
    }
    const long n = static_cast<long>(gaps.size());
    // Gaps over three times the mean (a column break, a wide space) leave the mean.
    const long m1 = n ? sum / n : 0;
    for (int& g : gaps)
        if (g > 3 * m1) {
            sum -= g;
            g = 0;
        }
    const int m2 = n ? static_cast<int>(sum / n) : 0;
    t.meanGap = m2;
    int B = (5 * m2 + 1) / 3;
    if (4 * B < W) B = W / 4;
    if (italic) {
        const int a = B / 2;
        t.small = 5 * a < W ? (W + 2) / 5 : a;
        t.space = 9 * t.small / 8;
        if (t.space == t.small) ++t.space;
        return true;
    }
    t.small = t.space = B;
    if (n == 0) return true;
    int smallSum = 0, smallN = 0, mediumSum = 0, mediumN = 0;
    for (int g : gaps) {
        if (g <= B) {
            smallSum += g;
            ++smallN;
        } else if (g <= 3 * B) {
            mediumSum += g;
            ++mediumN;
        }
    }
    const int s = smallN ? smallSum / smallN + 1 : 0;
    const int m = mediumN ? mediumSum / mediumN : 0;
    if (s == 0 || m == 0) return true;
    t.small = 3 * s;
    if ((s + m) / 2 <= 3 * s) {
        const int mid = (s + m) / 2 > s + 3 ? (s + m) / 2 : s + 3;
        t.small = mid > 3 * s / 2 ? mid : 3 * s / 2;
    }
    const int V = mediumN >= 2 ? (s + 2 * m) / 3 + 1 : 3 * s;
    if (2 * V < W)
        t.space = W / 2;
    else if (V < 2 * s)
        t.space = 2 * s;
    else
        t.space = V < 4 * s ? V : 4 * s;
    return true;
}

bool InsertWordSpaces(ComponentRecord* group, ComponentPool* pool, int W, int italic, std::uint16_t* gap) {
    SpaceThresholds t;
    if (!MeasureSpaceThresholds(group, W, italic, &t)) return false;
    *gap = static_cast<std::uint16_t>(t.small);
    // A narrow tall stroke beside a letter is read as part of a number or a symbol run, not a word edge.
    auto narrowStroke = [&](const ComponentRecord* c) {
        if (!(c->width() < W && c->height() > W)) return false;
        if (gapGroup(c) == 2) return true;
        return (is(c, '7') || (italic && is(c, 'J'))) && 3 * c->width() < c->height();
    };
    int all = 0, ambiguous = 0, rightmost = -32768;
    ComponentRecord* lastSpace = nullptr;
    for (ComponentRecord* M = group->firstChild; M; M = M->next) {
        ComponentRecord* P = M->previous;
        ++all;
        if (gapGroup(M) != 0) ++ambiguous;
        if (!P) continue;
        if (P->xMax > rightmost) rightmost = P->xMax;
        const int g = M->xMin - rightmost > 0 ? M->xMin - rightmost : 0;
        if (g <= t.small) continue;
        bool p = narrowStroke(P);
        if (p && gapGroup(M) == 0) p = M->distances[0] >= 1901 && ambiguous >= all / 2;
        bool q = narrowStroke(M);
        if (q && gapGroup(P) == 0) q = P->distances[0] >= 2101 && ambiguous >= all / 2;
        if (g <= t.space) {
            if (all < 2 && (!lastSpace || g <= lastSpace->width())) continue;
            if (p || q) continue;
            if (!M->next && 5 * g < 14 * t.meanGap) continue;
        }
        const Box box{static_cast<std::int16_t>(P->xMax + 1), M->yMax, static_cast<std::int16_t>(M->xMin - 1),
                      M->yMin};
        ComponentRecord* s = AddComponent(pool, group, P, M, box);
        if (!s) break;
        s->space = 1;
        s->label = M->label;
        s->candidateCount = 1;
        s->candidates[0] = 32;
        s->distances[0] = 1;
        s->resultFlags = 1;
        const std::size_t bytes = static_cast<std::size_t>(s->width() > 0 ? s->width() : 1) * s->height();
        s->bitmap = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (!s->bitmap) return false;
        // A lone member between two narrow spaces is no word of its own.
        if (all < 2 && lastSpace && lastSpace->width() <= t.space) DeleteComponent(pool, lastSpace);
        lastSpace = s;
        all = ambiguous = 0;
    }
    return true;
}

namespace {

// The pixel bytes of a glyph bitmap (0 ink, 255 paper), rows from its lower bound.
struct Glyph {
    const std::uint8_t* b;
    int w, h;
    int at(int x, int y) const { return b[static_cast<std::size_t>(y) * w + x]; }
};

bool glyphOf(const ComponentRecord* c, Glyph* g) {
    if (!c->bitmap) return false;
    *g = Glyph{c->bitmap, c->width(), c->height()};
    return g->w > 0 && g->h > 0;
}

}  // namespace

bool TestMirrorAsymmetry(const ComponentRecord* c) {
    Glyph g;
    if (!glyphOf(c, &g) || g.w < 2) return false;
    long sum = 0, count = 0;
    for (int y = 0; y < g.h / 2; ++y) {
        const std::uint8_t* row = g.b + static_cast<std::size_t>(y) * g.w;
        // Pixel x against the one w - x places on, the next row's first for x = 0.
        for (int x = 0; x < g.w / 2; ++x)
            sum += std::abs(row[x] - row[g.w - x]);
        count += g.w / 2;
    }
    return count > 0 && sum / count >= 31;
}

bool TestDotBelowAsymmetry(const ComponentRecord* c) {
    Glyph g;
    if (!glyphOf(c, &g)) return false;
    auto rowHasInk = [&](int y) {
        for (int x = 0; x < g.w; ++x)
            if (g.at(x, y) == 0) return true;
        return false;
    };
    // The first row without ink below the middle: the gap above a dot below.
    int s = 0;
    for (int y = g.h / 2 - 1; y >= 0; --y)
        if (!rowHasInk(y)) {
            s = y;
            break;
        }
    const int n = g.h - s;
    if (n < 4) return false;
    long outer = 0, outerCount = 0, inner = 0, innerCount = 0;
    for (int y = s; y < s + n / 4; ++y) {
        for (int x = 0; x <= g.w / 4 - 2; ++x, ++outerCount)
            outer += g.at(x, y);
        for (int x = g.w / 4; x <= g.w / 2 - 2; ++x, ++innerCount)
            inner += g.at(x, y);
    }
    if (innerCount == 0) return false;
    return inner / innerCount < 120 && outerCount > 0 && outer / outerCount >= 76 && 5 * g.w > 2 * g.h;
}

void ResolveOaConfusion(ComponentRecord* group, int italic) {
    if (italic) return;
    struct Rule {
        std::uint16_t o, a;
        bool (*test)(const ComponentRecord*);
    };
    static const Rule kRules[] = {
        {0x00F2, 0x00E0, &TestMirrorAsymmetry},   {0x00F3, 0x00E1, &TestMirrorAsymmetry},
        {0x00F4, 0x00E2, &TestMirrorAsymmetry},   {0x1ECF, 0x1EA3, &TestMirrorAsymmetry},
        {0x1ED9, 0x1EAD, &TestDotBelowAsymmetry}, {0x1ECD, 0x1EA1, &TestDotBelowAsymmetry},
        {'o', 'a', &TestDotBelowAsymmetry},
    };
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount < 2) continue;
        for (const Rule& r : kRules) {
            if (c->candidates[0] != VietCodeToClass(r.o)) continue;
            const std::uint16_t rival = VietCodeToClass(r.a);
            const int k = c->candidates[1] == rival                             ? 1
                          : c->candidateCount >= 3 && c->candidates[2] == rival ? 2
                                                                                : 0;
            if (k && c->distances[k] - c->distances[0] < kOaRivalGapLimit && r.test(c)) {
                c->candidates[k] = c->candidates[0];
                c->candidates[0] = rival;
            }
            break;
        }
    }
}

void FormHornVowels(ComponentRecord* group) {
    static const char16_t kPlain[2][7] = {u"u\u00FA\u00F9\u1EE7\u0169\u1EE5",
                                          u"o\u00F3\u00F2\u1ECF\u00F5\u1ECD"};
    static const char16_t kHorned[2][7] = {u"\u01B0\u1EE9\u1EEB\u1EED\u1EEF\u1EF1",
                                           u"\u01A1\u1EDB\u1EDD\u1EDF\u1EE1\u1EE3"};
    for (ComponentRecord* P = group->firstChild; P; P = P->next) {
        const ComponentRecord* N = P->next;
        if (P->space || !N || N->space || P->candidateCount == 0) continue;
        int list = -1, entry = -1;
        for (int l = 0; l < 2 && list < 0; ++l)
            for (int i = 0; i < 6; ++i)
                if (P->candidates[0] == VietCodeToClass(kPlain[l][i])) {
                    list = l;
                    entry = i;
                    break;
                }
        if (list < 0 || N->xMin - P->xMax > 1) continue;
        if (!(is(N, 'm') || is(N, 'n') || is(N, 'p') || is(N, 't') || is(N, 'a'))) continue;
        Glyph gp, gn;
        // Both glyphs need the columns the test reads.
        if (!glyphOf(P, &gp) || !glyphOf(N, &gn) || gp.w < 2 || gn.w < 2) continue;
        int touching = 0;
        for (int r = gp.h / 2; r < gp.h; ++r)
            if (r < gn.h && 5 * r > 3 * gn.h && gp.at(gp.w - 2, r) == 0 && gn.at(1, r) == 0) ++touching;
        if (touching > gp.h / 10) P->candidates[0] = VietCodeToClass(kHorned[list][entry]);
    }
}

}  // namespace alphaline::vietnamese
