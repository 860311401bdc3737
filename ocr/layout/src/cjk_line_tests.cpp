// The questions CJK line finding asks of its lines: whether a piece stands stacked on a line or beside
// it, whether a line covers a span of a profile or looks like text there, where a line's widest gaps and
// a profile's plateaus and heaviest spans lie, and splitting a line at its best gap.
#include <algorithm>
#include <cstdlib>

#include "cjk_steps.h"
#include "ocrlayout/layout_nodes.h"

namespace ocr::cjk {

namespace {

inline int Width(const OcrNode* n) {
    return n->box.right - n->box.left + 1;
}
inline int Height(const OcrNode* n) {
    return n->box.top - n->box.bottom + 1;
}
inline int Extent(const OcrNode* n) {
    return std::max(Width(n), Height(n));
}
inline int OverlapX(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left);
}
inline int OverlapY(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
}

bool TallChar(const OcrNode* c, const OcrNode* line) {
    return (Height(c) - 1) * 3 + 3 >= 2 * line->charSize;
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
    if (OverlapY(a, b) * 10 > Height(b)) return 0;
    if (ov * 10 >= 6 * std::min(w, Width(b))) return 1;
    return ov >= 1 ? -1 : 0;
}

int StackedOverlapSized(const OcrNode* a, OcrNode* b, int v, int w) {
    const int sa = a->charSize, sb = b->charSize;
    if (sb == 0 || !(sa + sb < 3 * sb && 2 * sb < (3 * (sa + sb)) / 2)) return 0;
    if (OverlapY(a, b) * 10 > v) return 0;
    const int ov = std::max(0, OverlapX(a, b));
    if (ov * 10 >= 6 * std::min(w, Width(b))) {
        if (Height(b) * 10 > 32 * sb) {
            b->charSize = 0;
            return 0;
        }
        return 1;
    }
    return ov >= 1 ? -1 : 0;
}

int SideLinesJoinable(const OcrNode* a, OcrNode* b, int m, int s, int limit) {
    if (b->box.right > a->box.left && b->box.left < a->box.right) return 0;
    if (b->box.bottom > a->box.top || a->box.bottom > b->box.top) return 0;
    const int c = b->charSize;
    if (c == 0) return 0;
    if (Height(b) * 10 > 32 * c) {
        b->charSize = 0;
        return 0;
    }
    const int h = std::max(Height(b), m);
    if (s < limit && Width(b) < limit) return 0;
    if (5 * h < limit) return 0;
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
        const int cw = Width(ch), chh = Height(ch);
        int z = std::min(cw, chh);
        if (std::max(cw, chh) * 10 <= std::min(cw, chh) * 35)
            z = 2 * cw > 3 * chh && 2 * cw > 3 * c ? chh : std::max(cw, chh);
        zMax = std::max(zMax, z);
        if (ch->box.left < cx && cx < ch->box.right) {
            const OcrNode* later = ch->next;
            while (later != nullptr && RectOverlapsX(later->box, ch->box))
                later = later->next;
            if (later != nullptr && later->box.left >= x1) endFlag = true;
        }
        const OcrNode* d = ch->next;
        if (d == nullptr) continue;
        const int zd = 2 * Width(d) > 3 * c && 2 * Width(d) > 3 * Height(d) ? Height(d) : Extent(d);
        const int larger = std::max(z, zd), smaller = std::min(z, zd);
        if (d->box.left - ch->box.right > larger) break;
        if (larger <= 5 * smaller && larger >= 2 * smaller && z <= zd)
            aligned = std::abs((ch->box.bottom + ch->box.top) / 2 - (d->box.bottom + d->box.top) / 2) < 5;
        gaps += std::max(0, std::min<int>(d->box.left, x1) - ch->box.right);
    }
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
        if (k == 1 && Extent(cur) >= std::min(c / 4, 15) && c <= gap && gap <= 2 * c) {
            split = cur;
            gap = cur->box.left - p->box.right;
        }
        if (gap * 10 >= t) {
            if (10 * Width(p) < 8 * c) gap -= (c - Width(p)) / 2;
            if (10 * Width(split) < 8 * c) gap -= (c - Width(split)) / 2;
        }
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
    for (int k = 0; k < count; ++k)
        if ((std::min(kept[k].end, x1) - std::max(kept[k].start, x0)) * 100 >= 64 * s)
            return SplitLineAtGap(list, group, line, x0, x1, 8 * s);
    return 0;
}

}  // namespace ocr::cjk
