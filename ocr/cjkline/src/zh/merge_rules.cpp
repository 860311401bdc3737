// Rule passes that join pieces of a Chinese path into one character: square unions, known pairs of halves
// and split punctuation, narrow runs of a hanzi's width, narrow pairs, a square single-character line,
// and the regrouping of doubtful stretches by the typical hanzi width; and the piece finder of over-wide
// character nodes.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcharrec/char_cutout.h"
#include "ocrcjkline/cocr_line.h"
#include "ocrcore/bitmap_geometry.h"

namespace ocr {

namespace {

// Pixels of the page image.
constexpr int kSpeckPx = 4;            // a piece at most this wide and high is a speck ...
constexpr int kSpeckNearPx = 4;        // ... that joins a union when closer than this to the piece before
constexpr int kSpeckFarPx = 3;         // ... or no farther than this from the piece after
constexpr int kLevelPx = 4;            // two raised pieces whose bottoms differ by at most this are one mark
constexpr int kNarrowRunWidthPx = 5;   // a run of narrow pieces within this of the hanzi width is one hanzi
constexpr int kNarrowRunHeightPx = 5;  // ... when its height is within this of the hanzi height
constexpr int kWideHanziPx = 30;       // from this hanzi width the narrow-pair gap is a tenth of it ...
constexpr int kNarrowPairGapPx = 3;    // ... below it this many pixels
constexpr int kHanziSizePx = 4;        // a union within this of the hanzi width (and height) is a hanzi
// Counts.
constexpr int kMinPiecePairEntries = 5;  // the piece-pair rules need a path of this many entries
constexpr std::size_t kMaxGroups = 50;   // the regrouping stops at this many groups

EngineCharCode ZhMergeCode(const CocrLineContext* c, int entry) {
    return entry >= 0 && entry < c->pathLength ? PathCode(c, entry) : 0;
}
PackedRect ZhMergeBox(const CocrLineContext* c, int entry) {
    return c->cells[c->path[entry]].box;
}
int ZhMergeW(const CocrLineContext* c, int entry) {
    return BoxWidth(ZhMergeBox(c, entry));
}
int ZhMergeH(const CocrLineContext* c, int entry) {
    return BoxHeight(ZhMergeBox(c, entry));
}
bool ZhMergeTurned(const CocrLineContext* c) {
    return c->orientation == kOrientPage &&
           (c->readingDirection == kReadDown || c->readingDirection == kReadDownOther);
}
bool SingleByteCode(EngineCharCode code) {
    return code != 0 && !IsDoubleByte(code);
}
int ZhMergeUnionHeight(PackedRect a, PackedRect b) {
    return std::max(a.top, b.top) + 1 - std::min(a.bottom, b.bottom);
}
int ZhMergeCharSize(const CocrLineContext* c) {
    return static_cast<int>(c->charSize);
}

}  // namespace

void SquareUnionMergePass(CocrLineContext* c) {
    const int HH = c->hanziHeight, HW = c->hanziWidth;
    if (10 * HH > 12 * HW || 10 * HW > 12 * HH) return;
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = ZhMergeCode(c, i);
        if (ZhMergeTurned(c) &&
            (code == '-' || code == ByScript(c, 0xA160, 0xA6E1) || IsChineseNumeral(code, c->simplified)))
            continue;
        const PackedRect b = ZhMergeBox(c, i);
        const int w = BoxWidth(b), h = BoxHeight(b);
        if (w <= kSpeckPx && h <= kSpeckPx) {
            const bool nearPrev = i > 0 && b.left - ZhMergeBox(c, i - 1).right < kSpeckNearPx;
            if (!nearPrev && (i == c->pathLength - 1 || ZhMergeBox(c, i + 1).left - b.right > kSpeckFarPx))
                continue;
        }
        if (10 * h <= 12 * w) continue;
        if (SingleByteCode(code) && PathCell(c, i).score < kAcceptedDistance) continue;
        auto grow = [&](int step, PackedRect* u, int* end) {
            int added = 0;
            for (int e = i + step; e >= 0 && e < c->pathLength; e += step) {
                const PackedRect o = ZhMergeBox(c, e);
                PackedRect t = *u;
                if (step < 0)
                    t.left = o.left;
                else
                    t.right = o.right;
                t.top = std::max(t.top, o.top);
                t.bottom = std::min(t.bottom, o.bottom);
                if (10 * BoxWidth(t) >= 12 * BoxHeight(t)) break;
                *u = t;
                *end = e;
                ++added;
            }
            return added > 0 ? std::abs(100 * BoxWidth(*u) / BoxHeight(*u) - 100) : 1000;
        };
        PackedRect left = b, right = b;
        int leftEnd = i, rightEnd = i;
        const int leftDev = grow(-1, &left, &leftEnd);
        const int rightDev = grow(1, &right, &rightEnd);
        if (leftDev == rightDev) continue;
        const bool useLeft = leftDev < rightDev;
        const int from = useLeft ? leftEnd : i, to = useLeft ? i : rightEnd;
        const PackedRect u = useLeft ? left : right;
        long sum = 0;
        int k = 0;
        for (int e = from; e <= to; ++e) {
            const EngineCharCode ec = ZhMergeCode(c, e);
            if (ec == '1' || ec == 'l') continue;
            const std::uint16_t type = CharTypeOf(ec, c->simplified != 0);
            const int eh = ZhMergeH(c, e), ew = ZhMergeW(c, e);
            const int penalty = (type & 0x600) == 0 && 10 * eh > 13 * ew ? 300 * eh / ew : 0;
            sum += PathCell(c, e).score + penalty;
            ++k;
        }
        const int first = CellFirst(c, c->path[from]), last = CellLast(c, c->path[to]);
        if (last - first + 1 > kSegMaxSpan) continue;
        const int cell = CellIndex(c, first, last - first + 1);
        if (c->marks[cell] < SEG_MARK_CLASSIFIED) {
            c->cells[cell].box = u;
            c->cells[cell].boxExtra = PathCell(c, i).boxExtra;
            c->build->classifyCell(c, cell, ZhMergeCharSize(c), 0, 1);
            c->marks[cell] = SEG_MARK_CLASSIFIED;
        }
        const SegmentCell& m = c->cells[cell];
        const std::uint16_t mtype = m.cand.count > 0 ? CharTypeOf(m.cand.codes[0], c->simplified != 0) : 0;
        const int mw = BoxWidth(m.box), mh = BoxHeight(m.box);
        int penalty = 0;
        if ((mtype & 0x600) == 0) {
            if (10 * mh > 15 * mw)
                penalty = 300 * mh / mw;
            else if (HW > 0 && 10 * mw > 12 * HW)
                penalty = 300 * mw / mh;
        }
        if (static_cast<long>(k) * (m.score + penalty) < sum && SegPathMerge(c, from, to, 0) >= 0) i = from;
    }
}

void PiecePairRulesPass(CocrLineContext* c) {
    if (c->pathLength < kMinPiecePairEntries) return;
    const bool trad = c->simplified == 0;
    const int HH = c->hanziHeight;
    const int S = ZhMergeCharSize(c);
    const bool vertical = (c->orientation == kOrientQuarter && c->readingDirection == kReadAcross) ||
                          (c->orientation == kOrientPage && c->readingDirection == kReadDown);
    auto is = [&](EngineCharCode code, unsigned natural) { return code == Dbcs(natural); };
    auto isQuote = [&](EngineCharCode q) {
        if (q == '\'' || q == ',' || q == '`') return true;
        if (trad) return is(q, 0xA1A5) || is(q, 0xA1A6) || is(q, 0xA141);
        return is(q, 0xA1AF);
    };
    for (int i = 0; i + 1 < c->pathLength; ++i) {
        const EngineCharCode a = ZhMergeCode(c, i), b = ZhMergeCode(c, i + 1);
        const PackedRect cb = ZhMergeBox(c, i), db = ZhMergeBox(c, i + 1);
        auto merge = [&](int from, int to, EngineCharCode code) {
            if (SegPathMerge(c, from, to, code) >= 0) i = from;
        };
        // 1. A comma before a stroke that belongs to 川 or t.
        if (!trad && a == ',' && 2 * BoxHeight(cb) >= S) {
            if (is(b, 0xB4A8) || b == 't') merge(i, i + 1, 0);
            continue;
        }
        // 2-5. Known halves.
        if (trad && is(a, 0xA8A5)) {
            const unsigned pairs[][2] = {
                {0xA5E8, 0xB8D3}, {0xA451, 0xAD70}, {0xA476, 0xB04F}, {0xA6DE, 0xB8DC}};
            bool done = false;
            for (const auto& p : pairs)
                if (is(b, p[0])) {
                    merge(i, i + 1, Dbcs(p[1]));
                    done = true;
                    break;
                }
            if (done) continue;
        }
        if (trad && is(a, 0xA8AE) && is(b, 0xB14D)) {
            merge(i, i + 1, Dbcs(0xC2E0));
            continue;
        }
        if (!trad && is(a, 0xD3CF) && is(b, 0xBCBA)) {
            merge(i, i + 1, Dbcs(0xC5E4));
            continue;
        }
        if (trad && (is(a, 0xA5D5) || is(a, 0xA6DB)) && is(b, 0xA463)) {
            merge(i, i + 1, Dbcs(0xAABA));
            continue;
        }
        if (trad && is(a, 0xA8BB) && is(b, 0xA476)) {
            merge(i, i + 1, Dbcs(0xB074));
            continue;
        }
        if (a == ByScript(c, 0xA44F, 0xC1A6) && b == ByScript(c, 0xA466, 0xBFDA)) {
            merge(i, i + 1, ByScript(c, 0xA55B, 0xBCD3));
            continue;
        }
        // 6. J and t side by side are 北 when no Latin neighbour stands beside them.
        if ((a == 'J' || a == 'j' || a == '|') && (b == 'k' || b == 't')) {
            const int cell = SegLatticeCell(c, i, i + 1, 0);
            if (cell < 0) continue;
            const EngineCharCode north = ByScript(c, 0xA55F, 0xB1B1);
            const bool readsNorth = c->cells[cell].cand.count > 0 && c->cells[cell].cand.codes[0] == north;
            if (!readsNorth &&
                (SingleByteCode(ZhMergeCode(c, i - 1)) || SingleByteCode(ZhMergeCode(c, i + 2))))
                continue;
            merge(i, i + 1, north);
            continue;
        }
        if (trad && is(a, 0xAAEA) && i >= 1) {
            const PackedRect p = ZhMergeBox(c, i - 1);
            if (10 * BoxHeight(p) > 12 * BoxWidth(p) && 10 * (cb.right - p.left) < 12 * BoxHeight(cb))
                merge(i - 1, i, 0);
            continue;
        }
        if ((a == ByScript(c, 0xA6DE, 0xC9E0) || a == ByScript(c, 0xA578, 0xCCA8)) && i >= 2) {
            const EngineCharCode m = ZhMergeCode(c, i - 1);
            if (ZhMergeCode(c, i - 2) == ',' && (m == '1' || m == 'I' || m == 'l')) merge(i - 2, i, 0);
            continue;
        }
        if (a == '\\' && i >= 2) {
            const int hp = ZhMergeH(c, i - 1), wp = ZhMergeW(c, i - 1);
            if (hp > 2 * wp && 10 * hp > 15 * BoxHeight(cb) && 10 * hp > 15 * ZhMergeH(c, i - 2))
                merge(i - 2, i, 0);
            continue;
        }
        if (a == ByScript(c, 0xA6B3, 0xD3D0)) {
            int at = i;
            if (i >= 3 && ZhMergeCode(c, i - 3) == ByScript(c, 0xAAD1, 0xB9C9)) {
                const PackedRect q = ZhMergeBox(c, i - 2), p = ZhMergeBox(c, i - 1);
                if (3 * BoxHeight(p) > 2 * HH && 3 * BoxHeight(q) > 2 * HH &&
                    10 * (p.right + 1 - q.left) < 13 * ZhMergeUnionHeight(q, p) &&
                    SegPathMerge(c, i - 2, i - 1, 0) >= 0)
                    at = i - 1;
            }
            if (at + 3 < c->pathLength && ZhMergeCode(c, at + 3) == ByScript(c, 0xA4BD, 0xB9AB)) {
                const PackedRect r = ZhMergeBox(c, at + 1), s = ZhMergeBox(c, at + 2);
                if (3 * BoxHeight(r) > 2 * HH && 3 * BoxHeight(s) > 2 * HH &&
                    10 * (s.right + 1 - r.left) < 13 * ZhMergeUnionHeight(r, s))
                    SegPathMerge(c, at + 1, at + 2, 0);
            }
            i = at;
            continue;
        }
        if ((a == '-' || a == '.') && (b == 'F' || b == 'L' || b == 'f')) {
            if (i >= 1 && IsDoubleByte(ZhMergeCode(c, i - 1)) && i + 2 < c->pathLength &&
                IsDoubleByte(ZhMergeCode(c, i + 2))) {
                const int cell = SegPathMerge(c, i, i + 1, 0);
                if (cell >= 0 && trad)
                    c->build->candListInsert(&c->cells[cell].cand, b == 'L' ? Dbcs(0xA457) : Dbcs(0xA455), 0);
            }
            continue;
        }
        if (isQuote(a) && isQuote(b)) {
            bool raised = false;
            if (i >= 1) {
                const PackedRect p = ZhMergeBox(c, i - 1);
                raised = cb.bottom > p.top - 4 * BoxHeight(p) / 10;
            }
            if (!raised && i + 2 < c->pathLength) {
                const PackedRect m = ZhMergeBox(c, i + 2);
                raised = db.bottom > m.top - 4 * BoxHeight(m) / 10;
            }
            if (raised && std::abs(db.bottom - cb.bottom) <= kLevelPx) merge(i, i + 1, 0);
            continue;
        }
        if (vertical) {
            const int wc = BoxWidth(cb), hc = BoxHeight(cb), wd = BoxWidth(db), hd = BoxHeight(db);
            if ((a == '?' || a == '9') && (b == '.' || b == ':')) {
                merge(i, i + 1, '?');
                continue;
            }
            if ((a == 'I' || a == 'l' || a == '1' || ((a == '\'' || a == ',') && wc > 3 * hc)) && b == '.') {
                merge(i, i + 1, '!');
                continue;
            }
            const bool dot = a == '.' || (trad && is(a, 0xA440));
            const bool tail =
                b == '\'' || b == ',' || (trad ? is(b, 0xA1A6) || is(b, 0xA141) : is(b, 0xA1AF));
            if (dot && tail) {
                if (hc <= wd + 3 && wc <= wd + 3 && 10 * (db.right - cb.left) < 12 * S)
                    merge(i, i + 1, wd > hd + 3 ? ';' : ':');
                continue;
            }
        }
        if ((a == 'v' || a == 'V') && (b == 'v' || b == 'V')) merge(i, i + 1, 'w');
    }
}

void NarrowRunMergePass(CocrLineContext* c) {
    const int HW = c->hanziWidth, HH = c->hanziHeight;
    if (HW == 0 || c->pathLength < 2) return;
    for (int i = 0; i + 1 < c->pathLength; ++i) {
        const EngineCharCode code = ZhMergeCode(c, i);
        const PackedRect cb = ZhMergeBox(c, i);
        if (code == '(' || code == ')' || BoxWidth(cb) >= HW || ZhMergeW(c, i + 1) >= HW) continue;
        const int limit = std::min(i + 6, static_cast<int>(c->pathLength));
        int end = -1, u = 0;
        for (int j = i + 1; j < limit; ++j) {
            const int uj = ZhMergeBox(c, j).right - cb.left + 1;
            if (ZhMergeW(c, j) >= HW || uj > HW + 4) break;
            if (std::abs(HW - uj) < kNarrowRunWidthPx) {
                end = j;
                u = uj;
                break;
            }
        }
        if (end < 0) continue;
        if (end + 1 < limit) {
            const int u2 = ZhMergeBox(c, end + 1).right - cb.left + 1;
            if (std::abs(HW - u2) < std::abs(HW - u)) ++end, u = u2;
        }
        bool tight = true;
        int top = cb.top, bottom = cb.bottom;
        for (int e = i + 1; e <= end; ++e) {
            if (ZhMergeBox(c, e).left - ZhMergeBox(c, e - 1).right > (u + 5) / 10) tight = false;
            top = std::max<int>(top, ZhMergeBox(c, e).top);
            bottom = std::min<int>(bottom, ZhMergeBox(c, e).bottom);
        }
        if (!tight || std::abs(HH - (top + 1 - bottom)) >= kNarrowRunHeightPx) continue;
        SegPathMerge(c, i, end, 0);
    }
}

void RuleMergeNarrowPairs(CocrLineContext* c) {
    const int HW = c->hanziWidth, HH = c->hanziHeight;
    if (HW == 0) return;
    const int t = HW >= kWideHanziPx ? HW / 10 : kNarrowPairGapPx;
    for (int i = 0; i < c->pathLength; ++i) {
        const EngineCharCode code = ZhMergeCode(c, i);
        const PackedRect cb = ZhMergeBox(c, i);
        const int w = BoxWidth(cb), h = BoxHeight(cb);
        if (!SingleByteCode(code) || code == '(' || code == ')' || 2 * w > HW || h < 2 * w) continue;
        if (SingleByteCode(ZhMergeCode(c, i - 1)) || SingleByteCode(ZhMergeCode(c, i + 1))) continue;
        if (i > 0) {
            const PackedRect p = ZhMergeBox(c, i - 1);
            if (cb.left - p.right < t && std::abs(HW - (cb.right + 1 - p.left)) < kHanziSizePx &&
                std::abs(HH - ZhMergeUnionHeight(p, cb)) < kHanziSizePx) {
                SegPathMerge(c, i - 1, i, 0);
                continue;
            }
        }
        if (i + 1 < c->pathLength) {
            const PackedRect n = ZhMergeBox(c, i + 1);
            if (n.left - cb.right < t && std::abs(HW - (n.right + 1 - cb.left)) < kHanziSizePx &&
                std::abs(HH - ZhMergeUnionHeight(cb, n)) < kHanziSizePx)
                SegPathMerge(c, i, i + 1, 0);
        }
    }
}

void SquareLineMergePass(CocrLineContext* c) {
    const PackedRect line = c->line->box;
    if (10 * BoxWidth(line) <= 12 * BoxHeight(line) && c->pathLength > 1)
        SegPathMerge(c, 0, c->pathLength - 1, 0);
}

namespace {

struct Group {
    int first, last;
    PackedRect box;
};

bool IsRegroupClosing(const CocrLineContext* c, int e) {
    const int HW = c->hanziWidth, HH = c->hanziHeight;
    const EngineCharCode code = ZhMergeCode(c, e);
    const int w = ZhMergeW(c, e), h = ZhMergeH(c, e);
    if (IsDoubleByte(code)) {
        if (std::abs(HW - w) < kHanziSizePx || (CellSpan(c, c->path[e]) == 1 && w > HW)) return true;
        if (c->simplified) {
            for (unsigned q : {0xA1B0u, 0xA1B1u, 0xA1B6u, 0xA1B7u})
                if (code == Dbcs(q)) return true;
        } else if (code == Dbcs(0xA1A7) || code == Dbcs(0xA1A8)) {
            return true;
        }
        return ZhMergeTurned(c) && IsChineseNumeral(code, c->simplified != 0);
    }
    if (code == '(' || code == ')' || code == '"') return true;
    if (code >= '0' && code <= '9' && code != '1') return true;
    const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    if (letter && code != 'I' && code != 'J' && code != 'i' && code != 'j' && code != 'l') {
        const bool narrow = 15 * w < 10 * h, small = 2 * h <= HH;
        return !narrow && !small;
    }
    return false;
}

bool EdgeAllowsRegroup(EngineCharCode code) {
    return code == 0 || code == '(' || code == ')' || IsDoubleByte(code);
}

// The groups of segments F..L by the hanzi width; false when the 50th group is recorded.
bool GroupByWidth(const CocrLineContext* c, int F, int L, std::vector<Group>* groups) {
    const int HW = c->hanziWidth;
    auto seg = [&](int s) { return c->cells[s].box; };
    auto join = [&](Group* g, int s) {
        const PackedRect b = seg(s);
        g->last = s;
        g->box.right = b.right;
        g->box.top = std::max(g->box.top, b.top);
        g->box.bottom = std::min(g->box.bottom, b.bottom);
    };
    auto record = [&](const Group& g) {
        groups->push_back(g);
        return groups->size() < kMaxGroups;
    };
    Group current{F, F, seg(F)};
    bool good = false;
    for (int x = F + 1; x <= L; ++x) {
        const Group& base = good ? groups->back() : current;
        const int u = seg(x).right + 1 - base.box.left;
        if (std::abs(HW - u) < kHanziSizePx) {
            if (!good) {
                join(&current, x);
                if (!record(current)) return false;
                good = true;
            } else if (std::abs(HW - u) < std::abs(HW - BoxWidth(groups->back().box))) {
                join(&groups->back(), x);
            } else {
                current = {x, x, seg(x)};
                good = false;
            }
        } else if (good) {
            current = {x, x, seg(x)};
            good = false;
        } else if (u <= HW) {
            join(&current, x);
        } else {
            if (!record(current)) return false;
            current = {x, x, seg(x)};
        }
    }
    if (!good && !record(current)) return false;
    return true;
}

bool GroupKeepsRun(const CocrLineContext* c, const Group& g) {
    if (10 * BoxWidth(g.box) > 15 * BoxHeight(g.box)) return true;
    // Every segment must stay covered: a cell spans at most six.
    if (g.last - g.first + 1 > kSegMaxSpan) return true;
    if (g.last - g.first + 1 != 2) return false;
    const PackedRect a = c->cells[g.first].box, b = c->cells[g.last].box;
    const int ha = BoxHeight(a), wa = BoxWidth(a), hb = BoxHeight(b), wb = BoxWidth(b);
    if (ha > 2 * wa && hb > 2 * wb && 8 * (b.left - a.right) > BoxWidth(g.box)) return true;
    const bool aTaller = ha > 2 * hb, bTaller = hb > 2 * ha;
    if (aTaller || bTaller) {
        const PackedRect T = aTaller ? a : b, s = aTaller ? b : a;
        const int hT = BoxHeight(T);
        if (hT > 2 * BoxWidth(T) && s.top < T.top - hT / 5 && s.bottom > T.bottom + hT / 5) return true;
    }
    return false;
}

}  // namespace

void WidthRegroupPass(CocrLineContext* c) {
    if (c->hanziWidth == 0) return;
    int runStart = -1;
    std::vector<Group> groups;
    for (int i = 0; i <= c->pathLength; ++i) {
        const bool closing = i == c->pathLength || IsRegroupClosing(c, i);
        if (!closing) {
            if (runStart < 0) runStart = i;
            continue;
        }
        const int s = runStart, e = i - 1;
        runStart = -1;
        if (s < 0 || e <= s) continue;
        if (!EdgeAllowsRegroup(ZhMergeCode(c, s - 1)) || !EdgeAllowsRegroup(ZhMergeCode(c, e + 1))) continue;
        groups.clear();
        if (!GroupByWidth(c, CellFirst(c, c->path[s]), CellLast(c, c->path[e]), &groups)) return;
        const int entries = e - s + 1;
        if (static_cast<int>(groups.size()) > entries) continue;
        if (std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return GroupKeepsRun(c, g); }))
            continue;
        std::vector<std::int16_t> cells;
        for (const Group& g : groups) {
            const int cell = CellIndex(c, g.first, g.last - g.first + 1);
            SegCellEnsureClassified(c, cell, ZhMergeCharSize(c), SEG_MARK_ON_PATH);
            cells.push_back(static_cast<std::int16_t>(cell));
        }
        SegPathReplace(c, s, entries, cells.data(), static_cast<int>(cells.size()));
        i -= entries - static_cast<int>(cells.size());
    }
}

std::int16_t BoxPiecesAtCuts(const CocrLineContext* c, NodePiece box, const std::int16_t* cuts, int cutCount,
                             NodePiece* pieces, int limit) {
    if (cutCount < 0 || limit <= 0) return 0;
    if (cutCount == 0) {
        pieces[0] = box;
        return 1;
    }
    const int pageWidth = c->page.header != nullptr ? c->page.header->biWidth : 0;
    const int pageHeight = c->page.header != nullptr ? std::abs(c->page.header->biHeight) : 0;
    int written = 0;
    for (int j = 0; j <= cutCount && written < limit; ++j) {
        PackedRect p = box.box;
        p.left = static_cast<std::int16_t>(j == 0 ? box.box.left : cuts[j - 1] + 1);
        p.right = j < cutCount ? cuts[j] : box.box.right;
        if (c->orientation == 1) cocr::RectOrient(pageWidth, pageHeight, &p, 6);
        BitmapTrimBox(c->page, &p);
        if (p.left > p.right || p.bottom > p.top) continue;
        if (c->orientation == 1) cocr::RectOrient(pageWidth, pageHeight, &p, 7);
        pieces[written++] = {p, box.boxExtra};
    }
    return static_cast<std::int16_t>(written);
}

std::int16_t WideNodePieces(const OcrNode* node, const CocrLineContext* c, NodePiece* pieces, int limit) {
    const int HW = c->hanziWidth;
    if (HW <= 0) return 0;
    const PackedRect b = node->box;
    const int w = BoxWidth(b);
    const int k = (HW / 2 + w) / HW;
    const int cutCount = std::min(k - 1, 10);
    std::int16_t cuts[10];
    for (int j = 0; j < cutCount; ++j)
        cuts[j] = static_cast<std::int16_t>(b.left + (j + 1) * w / k);
    return BoxPiecesAtCuts(c, {b, node->tag}, cuts, cutCount, pieces, limit);
}

int NullRulePass() {
    return 0;
}

}  // namespace ocr
