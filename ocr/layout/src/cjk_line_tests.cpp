// The questions CJK line finding asks of its lines: whether a piece stands stacked on a line or beside
// it, whether a line covers a span of a profile or looks like text there, where a line's widest gaps and
// a profile's plateaus and heaviest spans lie, and splitting a line at its best gap.
#include <algorithm>
#include <cstdlib>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"

namespace ocr::cjk {

namespace {

inline int LineTestWidth(const OcrNode* n) {
    return n->box.right - n->box.left + 1;
}
inline int LineTestHeight(const OcrNode* n) {
    return n->box.top - n->box.bottom + 1;
}
inline int Extent(const OcrNode* n) {
    return std::max(LineTestWidth(n), LineTestHeight(n));
}
inline int OverlapX(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left);
}
inline int OverlapY(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
}

bool TallChar(const OcrNode* c, const OcrNode* line) {
    return (LineTestHeight(c) - 1) * 3 + 3 >= 2 * line->charSize;
}
const OcrNode* FirstTall(const OcrNode* line) {
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        if (TallChar(c, line)) return c;
    return nullptr;
}
const OcrNode* LastTall(const OcrNode* line) {
    const OcrNode* found = nullptr;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
        if (TallChar(c, line)) found = c;
    return found;
}

}  // namespace

int StackedOverlap(const OcrNode* a, const OcrNode* b, int w) {
    const int ov = std::max(0, OverlapX(a, b));
    if (b->charSize == 0) return 0;
    // Lines sharing more than a tenth of the second one's height lie side by side, not stacked.
    if (OverlapY(a, b) * 10 > LineTestHeight(b)) return 0;
    // Stacked when they share six tenths of the narrower width; a slighter horizontal touch counts as -1.
    if (ov * 10 >= 6 * std::min(w, LineTestWidth(b))) return 1;
    return ov >= 1 ? -1 : 0;
}

int StackedOverlapSized(const OcrNode* a, OcrNode* b, int v, int w) {
    const int sa = a->charSize, sb = b->charSize;
    // Only lines of comparable character size can stack: a's under twice b's and b's under three times a's.
    if (sb == 0 || !(sa + sb < 3 * sb && 2 * sb < (3 * (sa + sb)) / 2)) return 0;
    if (OverlapY(a, b) * 10 > v) return 0;
    const int ov = std::max(0, OverlapX(a, b));
    if (ov * 10 >= 6 * std::min(w, LineTestWidth(b))) {
        // A line over 3.2 character sizes tall is no single line: clear its size so it takes no part in
        // joins.
        if (LineTestHeight(b) * 10 > 32 * sb) {
            b->charSize = 0;
            return 0;
        }
        return 1;
    }
    return ov >= 1 ? -1 : 0;
}

int SideLinesJoinable(const OcrNode* a, OcrNode* b, int m, int s, int limit) {
    // Side lines lie apart horizontally and share some rows.
    if (b->box.right > a->box.left && b->box.left < a->box.right) return 0;
    if (b->box.bottom > a->box.top || a->box.bottom > b->box.top) return 0;
    const int c = b->charSize;
    if (c == 0) return 0;
    // A line over 3.2 character sizes tall is no single line: clear its size so it takes no part in joins.
    if (LineTestHeight(b) * 10 > 32 * c) {
        b->charSize = 0;
        return 0;
    }
    const int h = std::max(LineTestHeight(b), m);
    if (s < limit && LineTestWidth(b) < limit) return 0;
    if (5 * h < limit) return 0;
    // The facing tall characters (the left line's last, the right line's first) must share rows, so the join
    // stays on one text row.
    const bool aFirst = a->box.right >= b->box.left;
    const OcrNode* p = aFirst ? LastTall(b) : LastTall(a);
    const OcrNode* q = aFirst ? FirstTall(a) : FirstTall(b);
    if (p == nullptr || q == nullptr) return 0;
    return RectOverlapsY(p->box, q->box) ? 1 : 0;
}

int LineCoversSpan(const OcrNode* line, int x0, int x1, int w, int hi, int lo) {
    const int covered = std::max(0, std::min<int>(line->box.right, x1) - std::max<int>(line->box.left, x0));
    const int c = line->charSize;
    return 5 * covered >= 4 * w && c != 0 && 2 * c < hi && 3 * c > lo ? 1 : 0;
}

OcrNode* LineLooksLikeText(OcrNode* line, int x0, int x1, int w, int mode) {
    const int c = line->charSize, cx = (x0 + x1) / 2;
    int coverage = 0, gaps = 0, zMax = 0;
    bool endFlag = false, aligned = false;
    for (const OcrNode* ch = line->firstChild; ch != nullptr; ch = ch->next) {
        if (ch->box.left > x1) break;
        if (ch->box.right < x0) continue;
        coverage += std::max(0, std::min<int>(ch->box.right, x1) - std::max<int>(ch->box.left, x0));
        const int cw = LineTestWidth(ch), chh = LineTestHeight(ch);
        // A piece's size is its thin side when it is a sliver (over 3.5:1), else its long side, or its height
        // when it is a wide run of touching characters.
        int z = std::min(cw, chh);
        if (std::max(cw, chh) * 10 <= std::min(cw, chh) * 35)
            z = 2 * cw > 3 * chh && 2 * cw > 3 * c ? chh : std::max(cw, chh);
        zMax = std::max(zMax, z);
        // Note when the next separate piece after the one across the span's middle starts beyond the span.
        if (ch->box.left < cx && cx < ch->box.right) {
            const OcrNode* later = ch->next;
            while (later != nullptr && RectOverlapsX(later->box, ch->box))
                later = later->next;
            if (later != nullptr && later->box.left >= x1) endFlag = true;
        }
        const OcrNode* d = ch->next;
        if (d == nullptr) continue;
        const int zd = 2 * LineTestWidth(d) > 3 * c && 2 * LineTestWidth(d) > 3 * LineTestHeight(d)
                           ? LineTestHeight(d)
                           : Extent(d);
        const int larger = std::max(z, zd), smaller = std::min(z, zd);
        // A gap wider than the larger of the two neighbours ends the run of text.
        if (d->box.left - ch->box.right > larger) break;
        // A piece followed by one two to five times its size, centred on the same row, counts as aligned
        // text.
        if (larger <= 5 * smaller && larger >= 2 * smaller && z <= zd)
            aligned = std::abs((ch->box.bottom + ch->box.top) / 2 - (d->box.bottom + d->box.top) / 2) < 5;
        gaps += std::max(0, std::min<int>(d->box.left, x1) - ch->box.right);
    }
    // Text: six tenths covered with gaps under four fifths, or narrow gaps between aligned pieces, or one
    // piece larger than the span, or (mode 0) narrow gaps ending at the span's middle.
    const bool p = coverage * 10 > 6 * w && gaps * 5 < 4 * w;
    const bool q = 2 * gaps < w;
    const bool r = aligned && gaps >= 1;
    const bool s = 2 * w <= zMax;
    const bool u = coverage < 1 || 5 * w > 4 * zMax;
    if (p || (r && q) || s || !u || (mode == 0 && q && endFlag)) return line;
    return nullptr;
}

int LineWideGap(const OcrNode* line) {
    if (line == nullptr) return 999;
    int bins[100] = {};
    int top = 0;
    // Count the gaps between neighbours in 3-pixel bins: the widest bin is the line's wide gap, unless only
    // one gap falls in it.
    for (const OcrNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
        const OcrNode* d = c->next;
        const int gap = std::max(c->box.left, d->box.left) - std::min(c->box.right, d->box.right);
        if (gap < 1 || gap > 299) continue;
        ++bins[gap / 3];
        top = std::max(top, gap / 3);
    }
    return bins[top] == 1 ? 999 : 3 * top;
}

int ProfilePlateau(const std::int32_t* bins, int n, int a, int b, std::int32_t* length, std::int32_t* start,
                   std::int32_t* level) {
    *length = *start = *level = 0;
    if (a == 0 || b == 0 || n <= 0) return 0;
    int found = 0;
    // A plateau is a run of non-empty bins never falling below its first; keep the longest one long enough
    // for a against b.
    for (int i = 0; i < n;) {
        if (bins[i] == 0 || bins[i] < *level) {
            ++i;
            continue;
        }
        const std::int32_t first = bins[i];
        std::int32_t len = 0, most = 0, atMost = 0;
        long long sum = 0;
        int j = i;
        for (; j < n && bins[j] != 0 && bins[j] >= first; ++j) {
            ++len;
            sum += bins[j];
            if (bins[j] >= most) {
                most = bins[j];
                ++atMost;
            }
        }
        if (j == n) break;  // a run still open at the last bin is not recorded
        if (len > *length && static_cast<long long>(len) * 10 * a > 8LL * b) {
            *length = len;
            *start = i;
            // Its level is the peak when more than half the run keeps reaching new highs, else the run's
            // mean.
            *level = 2 * atMost > len ? most : static_cast<std::int32_t>(sum / len);
            found = 1;
        }
        i = j + 1;
    }
    return found;
}

void ProfileHeaviestSpan(const std::int32_t* bins, int from, int to, std::int32_t* start, std::int32_t* sum,
                         std::int32_t* end, int g) {
    *start = -1;
    *sum = 0;
    *end = -1;
    if (from == to) return;
    const bool upward = from < to;
    std::int32_t spanStart = -1, last = -1;
    long long spanSum = 0;
    auto consider = [&] {
        if (upward ? spanSum >= *sum : spanSum > *sum) {
            *start = spanStart;
            *sum = static_cast<std::int32_t>(spanSum);
            *end = last;
        }
    };
    // A span joins non-empty bins at most g apart; keep the heaviest (on a tie the later one when counting
    // upward).
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
        if (bins[i] > 0) {
            if (spanStart >= 0 && i - last < g + 1) {
                spanSum += bins[i];
            } else {
                spanStart = i;
                spanSum = bins[i];
            }
            last = i;
            consider();
        } else if (spanStart >= 0 && i - last > g) {
            consider();
            spanStart = -1;
            spanSum = 0;
        }
    }
}

int SplitLineAtGap(OcrNodeList* list, OcrNode* group, OcrNode* line, int x, int limit, int t) {
    const int c = line->charSize;
    const int small = c < 48 ? c / 3 : 15;
    OcrNode* ch = line->firstChild;
    for (; ch != nullptr && ch->box.right <= x; ch = ch->next)
        if (ch->box.left > limit) return 0;
    if (ch == nullptr) return 0;
    OcrNode* p = ch;
    OcrNode* best = nullptr;
    int bestGap = 0;
    while (p != nullptr && p->next != nullptr) {
        OcrNode* cur = p->next;
        OcrNode* d = cur;
        int k = 0, r = 0;
        // Look past a small piece and the specks under a third of a character after it to the next real
        // character.
        if (Extent(cur) <= 15) {
            OcrNode* e = cur;
            int passed = 0;
            while (e != nullptr && Extent(e) < small) {
                e = e->next;
                ++passed;
            }
            if (e != nullptr) {
                d = e;
                k = passed;
                r = 2 * (d->box.left - cur->box.right);
            }
        }
        OcrNode* split = d;
        int gap = d->box.left - p->box.right;
        // One middling piece alone in a gap of one to two character sizes: split before it.
        if (k == 1 && Extent(cur) >= std::min(c / 4, 15) && c <= gap && gap <= 2 * c) {
            split = cur;
            gap = cur->box.left - p->box.right;
        }
        // Narrow characters beside a wide enough gap leave part of their cell empty: take half of that from
        // the gap.
        if (gap * 10 >= t) {
            if (10 * LineTestWidth(p) < 8 * c) gap -= (c - LineTestWidth(p)) / 2;
            if (10 * LineTestWidth(split) < 8 * c) gap -= (c - LineTestWidth(split)) / 2;
        }
        // Gaps under the threshold are passed over, and so are those away from x and outside the span (for a
        // threshold of 20 pixels or more, only those under twice it).
        bool pass = gap * 10 < t;
        if (!pass) {
            const bool wrongSide = (x - split->box.left) * 10 >= t || (p->box.right - x) * 10 >= t;
            const bool farFromX = std::abs(x - p->box.right) * 10 >= t;
            const bool outside = split->box.left < x || p->box.right > limit;
            pass = wrongSide && farFromX && outside && (t < 200 || gap * 10 < 2 * t);
        }
        if (pass) {
            p = d;
            continue;
        }
        // The small pieces standing between C and the split point go when they are few for the gap.
        if (split == d && k > 0 && c * k >= r) {
            for (OcrNode* e = cur; e != d;) {
                OcrNode* next = e->next;
                ReturnCharacter(list, e);
                e = next;
            }
        }
        // The widest remaining gap is where the line splits.
        if (best == nullptr || gap > bestGap) {
            best = split;
            bestGap = gap;
        }
        p = split;
    }
    if (best == nullptr) return 0;
    OcrNode* piece =
        RequestLine(list, group, line, line->next, PackedRect{0, 0, 0, 0}, static_cast<std::uint16_t>(t));
    if (piece == nullptr) return 0;
    piece->weight = 0;
    piece->charSize = 0;
    piece->orient = line->orient;
    // Everything from the split point on moves into the new line; if nothing is left of the old line, put it
    // back together.
    OcrNode* tail = nullptr;
    for (OcrNode* e = best; e != nullptr;) {
        OcrNode* next = e->next;
        MoveCharacterTo(e, piece, tail, nullptr);
        tail = e;
        e = next;
    }
    if (line->firstChild == nullptr) {
        InsertLine(piece, line);
        MergeOverlappingNeighbours(list, line);
        ReturnLine(list, piece);
        return 0;
    }
    UpdateLineRange(line, 1);
    UpdateLineRange(piece, 1);
    line->charSize = static_cast<std::uint16_t>(LineCharSize(line));
    piece->charSize = static_cast<std::uint16_t>(LineCharSize(piece));
    MergeOverlappingNeighbours(list, piece);
    return 1;
}

int SplitLineInSpan(OcrNodeList* list, OcrNode* group, OcrNode* line, int x0, int x1, int, int s) {
    struct Gap {
        int width, start, end;
    };
    Gap kept[4];
    int count = 0;
    // Keep the four widest gaps of at least 0.8 s, looking past slivers 4 pixels wide or less.
    for (OcrNode* p = line->firstChild; p != nullptr && p->next != nullptr;) {
        OcrNode* q = p->next;
        while (q != nullptr && q->box.right + 1 - q->box.left <= 4)
            q = q->next;
        if (q == nullptr) q = p->next;
        const int gap = std::max(p->box.left, q->box.left) - std::min(p->box.right, q->box.right);
        if (gap >= 1 && gap * 10 >= 8 * s) {
            const Gap g{gap, std::min(p->box.right, q->box.right), std::max(p->box.left, q->box.left)};
            if (count < 4 || gap > kept[count - 1].width) {
                int at = std::min(count, 3);
                if (count < 4) ++count;
                while (at > 0 && kept[at - 1].width < gap) {
                    kept[at] = kept[at - 1];
                    --at;
                }
                kept[at] = g;
            }
        }
        p = q;
    }
    // Split at the first kept gap that lies inside the span for at least 0.64 s.
    for (int k = 0; k < count; ++k)
        if ((std::min(kept[k].end, x1) - std::max(kept[k].start, x0)) * 100 >= 64 * s)
            return SplitLineAtGap(list, group, line, x0, x1, 8 * s);
    return 0;
}

int StackedCharTest(const OcrNode* a, OcrNode* b, int* y, int x0, int x1, int v, int w) {
    if (StackedOverlapSized(a, b, v, w) == 0) return -2;
    if (b->box.left >= x0 && b->box.right <= x1) return -1;
    *y = b->box.top >= a->box.top ? b->box.top : b->box.bottom;
    const bool lone = b->firstChild != nullptr && b->firstChild->next == nullptr;
    // A lone sliver (five times longer than thin) is measured by its thin side.
    auto extent = [&](const OcrNode* c) {
        const int larger = Extent(c), smaller = std::min(LineTestWidth(c), LineTestHeight(c));
        return lone && larger - 1 >= 5 * smaller ? smaller : larger;
    };
    const int sizes = std::min(a->charSize, b->charSize);
    // b reaching out left of the span is stacked when its characters left of a are all small and set off from
    // the rest by no gap or one wider than a character.
    if (b->box.left < x0 && b->firstChild != nullptr) {
        int n = 0, e = 0, r = 0;
        const OcrNode* c = b->firstChild;
        for (; c != nullptr && c->box.left <= a->box.left; c = c->next) {
            ++n;
            e = std::max(e, extent(c));
            r = std::max<int>(r, c->box.right);
        }
        const int g = c != nullptr && n > 0 ? c->box.left - r : -1;
        if (n >= 1 && (g <= 0 || g > sizes) && 10 * e < 8 * b->charSize) return 1;
    }
    // Likewise on the right, with b's characters past a's right end.
    if (b->box.right > x1) {
        const OcrNode* c = b->firstChild;
        int r = 0;
        bool passed = false;
        for (; c != nullptr && c->box.right <= a->box.right; c = c->next) {
            r = std::max<int>(r, c->box.right);
            passed = true;
        }
        if (c == nullptr) return 0;
        const int g = passed ? c->box.left - r : -1;
        int e = 0;
        for (const OcrNode* d = c; d != nullptr; d = d->next)
            e = std::max(e, extent(d));
        const int value = 10 * e < 8 * b->charSize ? 1 : 0;
        if (g < 1 || g > sizes) return value;
        return 0;
    }
    return 0;
}

int JoinAcrossBreak(OcrNodeList* list, OcrNode* l, BreakTable table, const OcrNode* o, int t, int d,
                    std::uint16_t v) {
    auto record = [&](const OcrNode* n) -> BreakRecord* {
        return n != nullptr && n->weight < table.count ? &table.records[n->weight] : nullptr;
    };
    BreakRecord* own = record(l);
    if (table.records == nullptr || own == nullptr || own->flag == 0) return 0;
    OcrNode* n = l->next;
    if (n == nullptr) return 0;
    auto wide = [](const OcrNode* x) { return LineTestWidth(x) * 5 >= LineTestHeight(x) * 3; };
    if (!wide(l) || !wide(n)) return 0;
    const OcrNode* r = n->next;
    while (r != nullptr && (r->weight == 0 || record(r) == nullptr || record(r)->value != v))
        r = r->next;
    if (r == nullptr && o == nullptr) return 0;
    // Lines further apart than the larger character size do not join.
    if (n->box.left - l->box.right > std::max(l->charSize, n->charSize)) return 0;
    // A line crossing the recorded break on its side joins at once.
    bool join = (d == 2 && l->box.left < own->breakLeft && l->box.right > own->breakLeft) ||
                (d == 3 && n->box.left < own->breakRight && n->box.right > own->breakRight);
    if (!join) {
        int edge = 0;
        bool mark = false;
        if (r != nullptr && std::min(n->box.bottom, l->box.bottom) - r->box.top > t && record(r)->flag == 0) {
            mark = true;
            if (o != nullptr) edge = d == 2 ? o->box.left - o->charSize : o->box.right + o->charSize;
        }
        if (o != nullptr && o->box.bottom - std::max(n->box.top, l->box.top) > t && record(o) != nullptr &&
            record(o)->flag == 0) {
            mark = true;
            if (r != nullptr) edge = d == 2 ? r->box.left - r->charSize : r->box.right + r->charSize;
        }
        bool shape = false;
        if (mark && d == 2)
            shape = LineTestWidth(l) * 10 >= LineTestHeight(l) * 7 && (edge == 0 || l->box.left >= edge);
        if (mark && d == 3)
            shape = LineTestWidth(n) * 10 >= LineTestHeight(n) * 7 && (edge == 0 || l->box.right <= edge);
        // The sizes must agree within a tenth, or a lone character on the break side be 10 to 40% smaller.
        const int a = l->charSize, b = n->charSize;
        bool sized;
        if (d == 2 && ChildCount(l) == 1) {
            sized = shape && 11 * a <= 10 * b && 10 * a >= 6 * b;
        } else if (d == 3 && ChildCount(n) == 1) {
            sized = shape && 6 * a <= 10 * b && 10 * a >= 11 * b;
        } else {
            sized = shape && 10 * a <= 11 * b && 11 * a >= 10 * b;
        }
        if (!sized) {
            const int g = n->box.left - l->box.right;
            // The gap between the lines against the character gaps of the lines above and below.
            auto gapAt = [&](const OcrNode* x) {
                for (const OcrNode* c = x->firstChild; c != nullptr; c = c->next)
                    if (c->box.right > n->box.left && c->prev != nullptr)
                        return c->box.left - c->prev->box.right;
                return -1;
            };
            bool allowed = false;
            if (o != nullptr) {
                const int k = gapAt(o);
                allowed = k >= 0 && 3 * k < 2 * g;
            }
            if (!allowed && r != nullptr) {
                const int k = gapAt(r);
                if (k < 0 || !(2 * g > 3 * k)) return 0;
                allowed = true;
            }
            if (!allowed) return 0;
        }
    }
    // The break is bridged: clear it and join the two lines.
    (d == 2 ? own->breakLeft : own->breakRight) = 0;
    if (own->breakLeft == 0 && own->breakRight == 0) own->flag = 0;
    InsertLine(n, l);
    UpdateLineRange(l, 1);
    ReturnLine(list, n);
    return 1;
}

OcrNode* FindHostLine(OcrNode* group, const OcrNode* line, bool markedOnly) {
    if ((markedOnly && line->weight == 0) || line->firstChild == nullptr) return nullptr;
    const int w = LineTestWidth(line), h = LineTestHeight(line);
    enum { kNone, kA, kB, kC } mode = kNone;
    // Lines that may be a small mark belonging to another line: a lone small piece (kA), a narrow upright
    // line (kB), or a flat one when written across (kC).
    if (line->firstChild->next == nullptr) {
        if (line->orient == 0) {
            if (w < 25 && (h * 10 >= w * 9 || h < 5) && 2 * h <= 5 * w) mode = kA;
        } else if (h <= 24) {
            if (!(w * 10 < h * 9 && w > 4) && 2 * w <= 5 * h) mode = kA;
        }
    } else if (line->orient == 0 && h - 1 < 4 * w && w - 1 < 24 && h >= 2 * w) {
        mode = kB;
    } else if (line->orient == 1 && w - 1 < 4 * h && h - 1 < 24 && 2 * h <= w) {
        mode = kC;
    }
    if (mode == kNone) return nullptr;
    const OcrNode* f = line->firstChild;
    auto gapTo = [&](const OcrNode* c) {
        return std::max(f->box.bottom, c->box.bottom) - std::min(f->box.top, c->box.top);
    };
    OcrNode* result = nullptr;
    int best = 32767;
    for (OcrNode* m = group->firstChild; m != nullptr; m = m->next) {
        if (m == line || m->orient != line->orient || (markedOnly && m->weight == 0)) continue;
        const int hm = LineTestHeight(m), centre = (m->box.bottom + m->box.top) / 2;
        const bool within = m->box.left <= line->box.left && line->box.right <= m->box.right;
        const bool high = line->box.bottom > centre && 3 * (line->box.bottom - m->box.top) <= hm;
        const bool low = line->box.top < centre && 3 * (m->box.bottom - line->box.top) <= hm;
        // A small mark lying within a line three times its height, near its top or bottom edge, goes to the
        // line whose characters come closest to it.
        if (within && hm - 1 >= 3 * h && w < 20 && h < 20 && (high || low)) {
            const OcrNode* x = m->firstChild;
            while (x != nullptr && !RectOverlapsX(x->box, f->box) && x->box.left <= f->box.right)
                x = x->next;
            if (x == nullptr) continue;
            int found = 32767;
            if (RectOverlapsX(x->box, f->box)) {
                if (3 * gapTo(x) <= LineTestHeight(x)) found = gapTo(x);
            } else {
                for (const OcrNode* c = x->prev; c != nullptr && c->box.right >= x->box.left - 2 * hm;
                     c = c->prev)
                    if (gapTo(c) < 6) {
                        found = gapTo(c);
                        break;
                    }
                for (const OcrNode* c = x;
                     found == 32767 && c != nullptr && c->box.left <= x->box.right + 2 * hm; c = c->next)
                    if (gapTo(c) < 6) found = gapTo(c);
            }
            if (found < best) {
                best = found;
                result = m;
            }
            continue;
        }
        // Otherwise a line beside it on shared rows, close for its height and of a fitting size (two to ten
        // times the mark's height for a lone piece, one to three times else), is its host.
        if (RectOverlapsX(m->box, line->box) ||
            !(m->box.top > line->box.bottom && m->box.bottom < line->box.top))
            continue;
        const int g = std::max(m->box.left, line->box.left) - std::min(m->box.right, line->box.right);
        const bool close = (2 * g < 3 * hm && hm < 50) || (g < hm && hm - 1 >= 49 && hm < 70) ||
                           (10 * g < 7 * hm && hm - 1 >= 69 && hm < 100) || (hm - 1 > 98 && 2 * g < hm);
        if (!close) continue;
        if (mode == kA ? hm - 1 >= 2 * h && hm < 10 * h : hm - 1 >= h && hm < 3 * h) result = m;
    }
    return result;
}

int LineContinuesAt(const OcrNode* a, const OcrNode* b, int s, int w, int x, int y, LabelTable table, int m,
                    bool flag) {
    if (b->weight >= table.count || a->weight >= table.count || table.entries[b->weight] != 0xFFFF ||
        a->orient != b->orient)
        return 0;
    const int h = LineTestHeight(b);
    // b must share rows with a, be at least s tall and within four times s.
    if (std::max(h, s) > 4 * std::min(h, s) || b->box.top <= a->box.bottom || b->box.bottom >= a->box.top ||
        h - 1 < s)
        return 0;
    // The gap is at most two heights (two sizes, and at most 100 pixels, for large lines).
    const int gap = std::max(a->box.left, b->box.left) - std::min(a->box.right, b->box.right);
    if (gap > (h < 50 ? 2 * h : (s <= 50 ? 2 * s : 100))) return 0;
    // A b of two to three times s continues a only when flat and wide enough; a shorter one must be within 9
    // pixels of s.
    if (h >= 2 * s) {
        if (h * 10 <= m || s > 50 || h >= 3 * s || a->box.right - a->box.left >= 2 * w ||
            LineTestWidth(b) < 3 * h)
            return 0;
    } else if (s - h > 9) {
        return 0;
    }
    // They must share rows over seven tenths of w.
    if ((std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom)) * 10 + 10 <= 7 * w)
        return 0;
    // The point (x, y) must lie near b's fitted line: within three quarters of its mean character height when
    // flag is set, within one height otherwise.
    float slope = 0, intercept = 0;
    if (LineFit(b, &slope, &intercept) == 0) return 0;
    const int d = std::abs(y - static_cast<int>(slope * static_cast<float>(x) + intercept));
    const int mean = MeanChildHeight(b);
    if (flag) {
        if (4 * d >= 3 * mean) return 0;
        table.entries[b->weight] = static_cast<std::uint16_t>(a->weight);
    } else {
        if (d >= mean) return 0;
        table.entries[a->weight] = static_cast<std::uint16_t>(b->weight);
    }
    return 1;
}

namespace {

int SearchLimit(OcrImage image, int direction, bool alongX) {
    const int w = image.header->biWidth, h = image.header->biHeight;
    const bool plain = direction == 0 || direction == 2;
    return (plain == alongX ? w : h) / 5;
}

}  // namespace

OcrNode* NearestSideLine(OcrImage image, OcrNode* groups, const OcrNode* line, int direction, bool left,
                         bool noLimit) {
    const int limit = noLimit ? 9999 : SearchLimit(image, direction, true);
    OcrNode* best = nullptr;
    int bestGap = 0;
    for (OcrNode* g = groups; g != nullptr; g = g->next)
        for (OcrNode* m = g->firstChild; m != nullptr; m = m->next) {
            if (m == line) continue;
            const int bottom = std::max(m->box.bottom, line->box.bottom),
                      top = std::min(m->box.top, line->box.top);
            // The nearest line on the chosen side sharing about three fifths of the smaller height, within a
            // fifth of the page.
            if (bottom >= top) continue;
            const int smaller = std::min(LineTestHeight(m), LineTestHeight(line));
            if (!((top - bottom) * 5 + 10 > 3 * (smaller - 1) + 3)) continue;
            const int gap = left ? line->box.left - m->box.right : m->box.left - line->box.right;
            if (gap < 0 || gap >= limit) continue;
            if (best == nullptr || gap < bestGap) {
                best = m;
                bestGap = gap;
            }
        }
    return best != nullptr && best->state == 1 ? best : nullptr;
}

OcrNode* SideLineChain(OcrImage image, OcrNode* groups, const OcrNode* line, int direction, bool above) {
    const int limit = std::min(SearchLimit(image, direction, false), 2 * LineTestHeight(line));
    OcrNode* best = nullptr;
    int bestGap = 0;
    for (OcrNode* g = groups; g != nullptr; g = g->next)
        for (OcrNode* m = g->firstChild; m != nullptr; m = m->next) {
            if (m == line) continue;
            const int ov =
                std::min(m->box.right, line->box.right) - std::max(m->box.left, line->box.left) + 1;
            // The nearest line above or below sharing more than half the narrower width, within twice the
            // line's height.
            if (2 * ov <= std::min(LineTestWidth(m), LineTestWidth(line))) continue;
            const int gap = above ? m->box.bottom - line->box.top : line->box.bottom - m->box.top;
            if (gap < -22 || gap >= limit) continue;
            // No line of M's chain of left neighbours may start nearer the line's left edge than M does.
            bool nearer = false;
            const OcrNode* x = m;
            for (int k = 0; k < 4 && !nearer; ++k) {
                x = NearestSideLine(image, groups, x, direction, true, false);
                if (x == nullptr) break;
                nearer = std::abs(x->box.left - line->box.left) < std::abs(m->box.left - line->box.left);
            }
            if (nearer) continue;
            if (best == nullptr || gap < bestGap) {
                best = m;
                bestGap = gap;
            }
        }
    return best != nullptr && best->state == 1 ? best : nullptr;
}

int DropEdgeStacks(OcrNodeList* list, OcrNode* group, int w, int h) {
    long sum = 0;
    int n = 0;
    // The mean character size over lines of 11 pixels or more.
    for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
        l->weight = 0;
        l->charSize = static_cast<std::uint16_t>(LineCharSize(l));
        if (l->charSize >= 11) {
            sum += l->charSize;
            ++n;
        }
    }
    const int mean = n > 0 ? static_cast<int>(sum / n) : 0;
    // A narrow line near the page border with four or more narrow lines stacked on it near the border is a
    // stack along the edge, not text: drop them all.
    const int e = w / 15;
    auto interior = [&](const OcrNode* l) {
        return l->box.left > e && l->box.right < w - 1 - e && l->box.top > e && l->box.bottom < h - 1 - e;
    };
    auto stacked = [&](const OcrNode* l, const OcrNode* x) {
        return !interior(x) && x->box.right - x->box.left < 5 * std::max<int>(mean, x->charSize) &&
               StackedOverlap(l, x, l->box.right - l->box.left + 1) > 0;
    };
    for (OcrNode* l = group->firstChild; l != nullptr;) {
        if (interior(l) || l->box.right - l->box.left >= 3 * std::max<int>(mean, l->charSize) ||
            l->weight != 0) {
            l = l->next;
            continue;
        }
        int count = 0;
        for (OcrNode* x = l->next; x != nullptr; x = x->next)
            if (x->weight != 1 && stacked(l, x)) {
                x->weight = 1;
                ++count;
            }
        if (count < 4) {
            l = l->next;
            continue;
        }
        for (OcrNode* x = l->next; x != nullptr;) {
            OcrNode* next = x->next;
            if (x->weight != 0 && stacked(l, x)) ReturnLine(list, x);
            x = next;
        }
        OcrNode* next = l->next;
        ReturnLine(list, l);
        l = next;
    }
    return 0;
}

}  // namespace ocr::cjk
