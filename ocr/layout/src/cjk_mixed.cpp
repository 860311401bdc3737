// Mixed-direction line resolution of CJK line finding. With automatic direction every character keeps its
// own `orient`, so horizontal and vertical lines (the vertical ones in the turned frame) stand side by side;
// where they meet, a short line may carry the wrong orientation, a column may be cut by a long line of the
// other kind, or a character may sit in the wrong line. These operations settle such conflicts.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "cjk_steps.h"
#include "ocrlayout/doc_analysis.h"
#include "ocrlayout/layout_nodes.h"

namespace ocr::cjk {

namespace {

constexpr std::uint32_t kFlip = 1;   // a line that may carry the wrong orientation
constexpr std::uint32_t kFixed = 2;  // a line whose shape settles its orientation
constexpr int kMaxRounds = 32;

inline int BoxH(const PackedRect& r) {
    return r.top - r.bottom + 1;
}

// The page, its size and the sizes every operation shares.
struct Mixed {
    DaContext* context;
    OcrNode* group;
    OcrImage image;
    int w, h;
    int sH, sV, s;
    int half[2], three[2];
    OcrNode** cursor = nullptr;  // the caller's next line, kept valid when a line is returned

    // A box of `node` brought into the frame of orientation `o`.
    PackedRect InFrame(const OcrNode* node, int o) const { return InFrame(node->box, node->orient, o); }
    PackedRect InFrame(PackedRect box, int from, int o) const {
        if (from == o) return box;
        if (from == 0)
            deRotationRECT(&box, 3, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h));
        else
            deRotationRECT(&box, 1, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w));
        return box;
    }
    void Release(OcrNode* line) {
        if (cursor != nullptr && *cursor == line) *cursor = line->next;
        ReturnLine(&context->list, line);
    }
    void Refit(OcrNode* line) {
        MergeOverlappingNeighbours(&context->list, line);
        UpdateLineRange(line, 1);
    }
    // Moves every character of `src` into `dst` in left-edge order, in dst's frame, and returns src.
    void Absorb(OcrNode* dst, OcrNode* src) {
        InsertLineTurned(src, dst, w, h);
        Release(src);
    }
};

}  // namespace

int LongestGapRun(const OcrNode* firstChild, int start, int length, int* run, int* runStart,
                  bool alongColumns) {
    *run = 0;
    *runStart = -1;
    if (length <= 0) return 0;
    std::vector<int> marks;
    try {
        marks.assign(static_cast<std::size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (const OcrNode* c = firstChild; c != nullptr; c = c->next) {
        const int lo = alongColumns ? c->box.left : c->box.bottom;
        const int hi = alongColumns ? c->box.right : c->box.top;
        for (int p = std::max(lo, start); p < hi && p < start + length; ++p)
            ++marks[static_cast<std::size_t>(p - start)];
    }
    int current = 0;
    for (int i = 0; i < length; ++i) {
        if (marks[static_cast<std::size_t>(i)] == 0) {
            ++current;
            continue;
        }
        if (current > *run) {
            *run = current;
            *runStart = start + i - current;
        }
        current = 0;
    }
    return 1;
}

int ClassifyLineShape(OcrNode* line, int l4, int t) {
    const int w = W(line), h = H(line), dw = Dw(line), dh = Dh(line), count = CharCount(line);
    auto fixed = [&] {
        line->weight = kFixed;
        return 0;
    };
    // A long flat line, a wide run of small characters, a large lone character or a line t wide is settled by
    // its shape.
    if (dw >= 4 * h || (h < l4 && count >= 2 && dw >= l4) || (count == 1 && dw >= l4 && dh >= l4) || w >= t)
        return fixed();
    int run = 0, runStart = -1;
    // A line that is not roughly square may be read the wrong way only when a blank run breaks a quarter of
    // its width.
    const bool square = 10 * w >= 7 * h && dw < 2 * h;
    if (!square) {
        if (count >= 2 && LongestGapRun(line->firstChild, line->box.left, w, &run, &runStart, true) &&
            4 * run >= w) {
            line->weight = kFlip;
            return 1;
        }
        return fixed();
    }
    // A square lone character may go either way.
    if (count == 1) return 1;
    // A square line with a blank run over a third of its width, across or along, may carry the wrong
    // orientation.
    LongestGapRun(line->firstChild, line->box.left, w, &run, &runStart, true);
    if (3 * run > w) {
        line->weight = kFlip;
        return 1;
    }
    LongestGapRun(line->firstChild, line->box.bottom, h, &run, &runStart, false);
    if (3 * run > w) {
        line->weight = kFlip;
        return 1;
    }
    // With only short blank runs along it, it stays open; otherwise its shape settles it.
    if (3 * run < h) return 1;
    return fixed();
}

int IsCrossingLongLine(const OcrNode* line, const OcrNode* other, int w, int h, OcrImage image) {
    if (other == line || other->weight == 0) return 0;
    // Only a long line (100 pixels, three times its height, over half as tall as h) can cut across.
    if (W(other) < 100 || W(other) < 3 * H(other) || 2 * H(other) <= h) return 0;
    const int pw = image.header->biWidth, ph = image.header->biHeight;
    // It crosses when it lies in the line's columns half a height away, or on its rows half a width away.
    if (NodeOverlapsX(line, other, pw, ph) && 2 * NodeGapY(line, other, pw, ph) >= h) return 1;
    return NodeOverlapsY(line, other, pw, ph) && 2 * NodeGapX(line, other, pw, ph) >= w ? 1 : 0;
}

namespace {

// Turns a flip candidate of the other orientation into orientation `o`, splitting off its first piece
// on its own when that piece does not reach the band's rows; returns the line that goes on.
OcrNode* TurnCandidate(Mixed& m, OcrNode* line, int o, const PackedRect* band) {
    if (line->orient == o) return line;
    if (line->weight == kFlip && line->firstChild != nullptr && line->firstChild->next != nullptr) {
        const int x = std::min<int>(line->firstChild->box.right, (line->box.left + line->box.right) / 2);
        const int t = 10 * std::min(W(line), H(line)) / 4;
        if (SplitLineAtGap(&m.context->list, m.group, line, x, line->box.right, t) != 0 && band != nullptr) {
            OcrNode* rest = line->next;
            const PackedRect first = m.InFrame(line, o);
            if (!RectOverlapsY(first, *band)) {
                TurnLine(line, m.image);
                line = rest;
            }
        }
    }
    if (line->orient != o) TurnLine(line, m.image);
    return line;
}

int ResolveCrossingLines(Mixed& m, OcrNode* l) {
    if (l->weight == kFixed) return 0;
    // Look for a long line cutting across this one: the line before it, or any line after it.
    const OcrNode* x = nullptr;
    if (l->prev != nullptr && IsCrossingLongLine(l, l->prev, W(l), H(l), m.image)) x = l->prev;
    for (const OcrNode* n = l->next; x == nullptr && n != nullptr; n = n->next)
        if (IsCrossingLongLine(l, n, W(l), H(l), m.image)) x = n;
    if (x == nullptr) return 0;
    const int o = x->orient;
    const PackedRect lb = m.InFrame(l, o);
    // Gather up to ten open lines of comparable size (within three times) in reach of the line: five line
    // sizes, at most 200 pixels, measured in the long line's frame.
    const int reach = std::min(5 * std::max(W(l), H(l)), 200);
    std::vector<OcrNode*> taken;
    PackedRect u = lb;
    bool haveU = l->weight != kFlip;
    for (OcrNode* y = m.group->firstChild; y != nullptr && taken.size() < 10; y = y->next) {
        if (y == l || y == x || y->weight == kFixed) continue;
        if (!(Dh(y) < 3 * H(l) && Dh(l) < 3 * H(y))) continue;
        const PackedRect yb = m.InFrame(y, o);
        const int gap = std::max(RectGapX(lb, yb), RectGapY(lb, yb));
        if (gap > reach) continue;
        taken.push_back(y);
        if (!haveU) {
            u = yb;
            haveU = true;
        } else {
            u.bottom = std::max(u.bottom, yb.bottom);
            u.top = std::max(u.top, yb.top);
        }
    }
    if (taken.size() < 2) return 0;
    // Nothing to resolve when the line and all its neighbours already run the long line's way, or when a tall
    // line has only neighbours under half its height.
    bool allTurned = l->orient == o, allLow = 2 * H(l) > 3 * m.sV;
    for (const OcrNode* y : taken) {
        allTurned = allTurned && y->orient == o;
        allLow = allLow && 2 * H(y) < H(l);
    }
    if (allTurned || allLow) return 0;
    // A line three times as tall as the band of its firm neighbours is not one of them.
    int bandTop = -1, bandBottom = -1;
    bool haveBand = false;
    for (const OcrNode* y : taken) {
        if (y->weight == kFlip) continue;
        const PackedRect yb = m.InFrame(y, o);
        bandTop = haveBand ? std::max<int>(bandTop, yb.top) : yb.top;
        bandBottom = haveBand ? std::max<int>(bandBottom, yb.bottom) : yb.bottom;
        haveBand = true;
    }
    const int b3 = haveBand ? 3 * (bandTop - bandBottom + 1) : 0x7FFFFFFF;
    if (BoxH(lb) >= b3) return 0;
    // Turn the line to the long line's orientation and take in each neighbour on its rows that is under three
    // band heights, turning flip candidates first.
    bool changed = l->orient != o;
    OcrNode* cur = TurnCandidate(m, l, o, &u);
    for (OcrNode* y : taken) {
        const PackedRect yb = m.InFrame(y, o);
        if (!RectOverlapsY(yb, u) || BoxH(yb) >= b3) continue;
        OcrNode* piece = y->weight == kFlip ? TurnCandidate(m, y, o, &u) : y;
        m.Absorb(cur, piece);
        changed = true;
    }
    m.Refit(cur);
    return changed ? 1 : 0;
}

// Hands an end character of an intersecting line of the other orientation to L.
int MoveEndCharacters(Mixed& m, OcrNode* l, OcrNode** partner) {
    *partner = nullptr;
    const int limit = 14 * (l->orient == 0 ? m.sV : m.sH);
    int reported = 0;
    for (OcrNode* x = m.group->firstChild; x != nullptr;) {
        OcrNode* next = x->next;
        // A donor is a line of the other orientation crossing l, at most 1.5 times its height; beside an l
        // over 1.4 character sizes, one under a tenth of l's height (or with characters that small) is passed
        // over.
        if (x == l || x->orient == l->orient || x->firstChild == nullptr ||
            !NodeBoxesIntersect(x, l, m.w, m.h) || 10 * H(x) > 15 * H(l) ||
            (10 * H(l) > limit && (10 * H(x) < H(l) || 10 * x->charSize < H(l)))) {
            x = next;
            continue;
        }
        // An end character fits when it touches l and l, with it, grows no taller than 1.2 times its height.
        auto fits = [&](const OcrNode* c) {
            if (!NodeBoxesIntersect(c, l, m.w, m.h)) return false;
            PackedRect un;
            RectUnion(l->box, m.InFrame(c->box, c->orient, l->orient), &un);
            return 10 * BoxH(un) <= 12 * H(l);
        };
        // Try the donor's first character, then its last.
        OcrNode* c = x->firstChild;
        if (!fits(c)) {
            OcrNode* last = c;
            while (last->next != nullptr)
                last = last->next;
            c = last != c && fits(last) ? last : nullptr;
        }
        if (c == nullptr) {
            x = next;
            continue;
        }
        // The character goes to l in l's orientation and l's characters are sorted again.
        OcrNode* tail = l->firstChild;
        while (tail != nullptr && tail->next != nullptr)
            tail = tail->next;
        c->box = m.InFrame(c->box, c->orient, l->orient);
        MoveCharacterTo(c, l, tail, nullptr);
        SetNodeOrient(c, l->orient);
        H_SortChar(l);
        UpdateLineRange(l, 1);
        // A donor with characters left is reported as the partner; an emptied one is returned.
        if (x->firstChild != nullptr) {
            UpdateLineRange(x, 1);
            *partner = x;
            reported = 1;
        } else {
            if (next == x) next = x->next;
            m.Release(x);
            m.Refit(l);
        }
        if (m.cursor != nullptr) *m.cursor = l->next;
        SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
        x = next;
    }
    return reported;
}

int JoinFlippedLine(Mixed& m, OcrNode* l) {
    const int o = l->orient, h = H(l), w = W(l), count = CharCount(l), s = m.s;
    const bool small = count <= 2;
    // The turned line's size is its height, or its longer side when it holds one or two characters no larger
    // than 1.4 page character sizes (such a piece may lie across its new direction).
    const int d = small && 10 * h <= 14 * s ? std::max(h, w) : h;
    // How far off a partner may lie: a line over 1.4 page sizes that is also long within 0.6 of its size, a
    // small piece below half the orientation's size within a tenth of the page size (it must about touch),
    // any other line within 1.7 of its size.
    const bool large = 10 * d > 14 * s && (10 * w > 14 * s || w > d);
    const int gapLimit = large ? 6 * d : (small && std::max(w, d) < m.half[o] ? s : 17 * d);
    // A single character over four times as long as its size is matched by its length.
    const bool wideSingle = count == 1 && w > 4 * d;
    const int x = wideSingle ? w : d, k = small ? 1 : 0;
    // A partner's character size matches the line's within two tenths (three for one or two characters).
    auto matched = [&](const OcrNode* c) {
        return (8 - k) * x <= 10 * c->charSize && 10 * c->charSize <= (12 + k) * x;
    };
    OcrNode* best = nullptr;
    int bestGap = 999;
    bool bestMatched = false;
    for (OcrNode* c = m.group->firstChild; c != nullptr; c = c->next) {
        // A partner is a flat line of the same orientation, at least 1.2 times as long and about as tall.
        if (c == l || c->orient != o) continue;
        if (5 * W(c) < 6 * w || Dh(c) >= 5 * d || 5 * H(c) < 4 * d || W(c) < 2 * H(c)) continue;
        if (large && 10 * H(c) < 9 * d) continue;
        // Unless its size matches (or the line is small, or one wide character), the two together may be no
        // taller than 1.2 times the line's size.
        const bool mt = matched(c);
        if (!mt && !small && !wideSingle) {
            PackedRect un;
            RectUnion(c->box, l->box, &un);
            if (10 * BoxH(un) > 12 * d) continue;
        }
        if (small && 10 * c->charSize < 7 * d) continue;
        // It must share rows but not columns; the nearest within the gap limit wins.
        if (!RectOverlapsY(c->box, l->box) || RectOverlapsX(c->box, l->box)) continue;
        const int g = RectGap(c->box, l->box, 0);
        if (g < bestGap && 10 * g <= gapLimit) {
            best = c;
            bestGap = g;
            bestMatched = mt;
        }
    }
    // A partner whose size does not match must also lie within three tenths of a character size.
    if (best == nullptr || (!bestMatched && 10 * bestGap > m.three[o])) return 0;
    InsertLine(best, l);
    m.Release(best);
    m.Refit(l);
    SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
    return 1;
}

int TryFlipLine(Mixed& m, OcrNode* l) {
    if (l->weight == kFixed) return 0;
    const int w = W(l), h = H(l), count = CharCount(l);
    // Only a short line is tried the other way: up to three characters within three sizes, a line under 2.3
    // heights long, or up to three characters under 50 pixels high.
    if (!((count < 4 && w < 3 * l->charSize) || 10 * w <= 23 * h || (count <= 3 && h <= 49))) return 0;
    TurnLine(l, m.image);
    if (JoinFlippedLine(m, l)) return 1;
    // Failing a partner, it goes into a host line when both together span no more than the larger line's size
    // and five times the smaller's.
    OcrNode* p = FindHostLine(m.group, l, false);
    if (p != nullptr) {
        const int span = std::max(l->box.top, p->box.top) - std::min(l->box.bottom, p->box.bottom);
        const int ml = std::max(Dw(l), Dh(l)) + 1, mp = std::max(Dw(p), Dh(p)) + 1;
        if (span <= std::max(ml, mp) && span <= 5 * std::min(ml, mp)) {
            InsertLine(p, l);
            m.Release(p);
            m.Refit(l);
            return 1;
        }
    }
    // Nothing took it: turn it back.
    TurnLine(l, m.image);
    return 0;
}

int AttachEndPieces(Mixed& m, OcrNode* l) {
    const int h = H(l), t = h / 3, count = CharCount(l);
    // Reach a height and two thirds beyond each end of the line (and a third above and below a lone
    // character).
    PackedRect e = l->box;
    e.left = static_cast<std::int16_t>(std::max(0, e.left - h - 2 * t));
    e.right = static_cast<std::int16_t>(e.right + h + 2 * t);
    if (count == 1) {
        e.bottom = static_cast<std::int16_t>(std::max(0, e.bottom - t));
        e.top = static_cast<std::int16_t>(e.top + t);
    }
    // Collect up to 19 small pieces in that reach (one or two characters, smaller than the line's height)
    // that lie beside the line, not on its columns.
    std::vector<OcrNode*> pieces;
    PackedRect un{0, 0, 0, 0};
    for (OcrNode* x = m.group->firstChild; x != nullptr && pieces.size() < 19; x = x->next) {
        if (x == l || CharCount(x) >= 3 || std::min(Dw(x), Dh(x)) >= h) continue;
        const PackedRect xb = m.InFrame(x, l->orient);
        if (!RectIntersects(xb, e) || RectOverlapsX(xb, l->box)) continue;
        pieces.push_back(x);
        RectUnion(un, xb, &un);
    }
    if (pieces.empty()) return 0;
    // They join when together they lie within a third of the line's height of it.
    const int gap = std::max(RectGapX(un, l->box), RectGapY(un, l->box));
    if (gap > t) return 0;
    for (OcrNode* x : pieces)
        m.Absorb(l, x);
    m.Refit(l);
    return 1;
}

}  // namespace

int ResolveMixedDirections(DaContext* context, int a, int b, int, OcrImage image) {
    OcrNode* g = context->list.firstGroup;
    if (g == nullptr || g->firstChild == nullptr) return 0;
    Mixed m{context, g, image, image.header->biWidth, image.header->biHeight, 0, 0, 0, {}, {}};
    // Each direction's character size is the average of its lines when over 1.5 times the given size, else
    // the given size.
    long sum[2] = {}, count[2] = {};
    for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
        if (l->charSize == 0) SetNodeCharSize(l, static_cast<std::uint16_t>(LineCharSize(l)));
        l->weight = 0;
        const int o = l->orient == 1 ? 1 : 0;
        sum[o] += l->charSize;
        ++count[o];
    }
    m.sV = count[1] > 0 && 2 * sum[1] > 3L * b * count[1] ? static_cast<int>(sum[1] / count[1]) : b;
    m.sH = count[0] > 0 && 2 * sum[0] > 3L * a * count[0] ? static_cast<int>(sum[0] / count[0]) : a;
    // Sizes over 1.5 times apart are brought together: the horizontal one takes the larger when there are
    // vertical lines, the vertical one the horizontal when that is larger and there are horizontal lines.
    const int lo = std::min(m.sH, m.sV), hi = std::max(m.sH, m.sV);
    if (10 * lo < 5 * hi || 10 * hi > 15 * lo) {
        if (count[1] > 0) m.sH = std::max(m.sH, m.sV);
        if (count[0] > 0 && m.sH > m.sV) m.sV = m.sH;
    }
    m.s = std::max(m.sH, m.sV);
    m.half[0] = m.sH / 2, m.half[1] = m.sV / 2;
    m.three[0] = 3 * m.sH, m.three[1] = 3 * m.sV;
    // A line this wide is settled by its shape: a third of the page's smaller side on a page of 640 by 200 or
    // more, else five character sizes.
    const int t = m.w >= 640 && m.h >= 200 ? std::min(m.w, m.h) / 3 : 5 * m.s;

    int changed = 0;
    // Each round settles line shapes and lets long lines claim the lines they cut across, until none does.
    for (int round = 0; round < kMaxRounds; ++round) {
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next)
            ClassifyLineShape(l, 4 * m.s, t);
        int crossed = 0;
        for (OcrNode* l = g->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            m.cursor = &next;
            crossed |= ResolveCrossingLines(m, l);
            l = next;
        }
        changed |= crossed;
        // In the first round only, crossing lines trade end characters, then short lines are tried the other
        // way and end pieces attached, until nothing changes.
        if (round == 0) {
            std::vector<OcrNode*> blocked;
            auto isBlocked = [&](const OcrNode* l) {
                return std::find(blocked.begin(), blocked.end(), l) != blocked.end();
            };
            std::pair<const OcrNode*, const OcrNode*> lastPair{nullptr, nullptr};
            int repeats = 0;
            for (int inner = 0; inner < kMaxRounds; ++inner) {
                int any = 0;
                SortChildrenByBottomInPage(g, m.w, m.h);
                for (OcrNode* l = g->firstChild; l != nullptr;) {
                    OcrNode* next = l->next;
                    m.cursor = &next;
                    OcrNode* partner = nullptr;
                    if (!isBlocked(l) && MoveEndCharacters(m, l, &partner)) {
                        any = 1;
                        // A pair trading characters five times in a row is left alone from then on.
                        const bool same = (lastPair.first == l && lastPair.second == partner) ||
                                          (lastPair.first == partner && lastPair.second == l);
                        repeats = same ? repeats + 1 : 1;
                        lastPair = {l, partner};
                        if (repeats >= 5) {
                            blocked.push_back(l);
                            blocked.push_back(partner);
                        }
                    }
                    l = next;
                }
                SortChildrenByBottomInPage(g, m.w, m.h);
                for (OcrNode* l = g->firstChild; l != nullptr;) {
                    OcrNode* next = l->next;
                    m.cursor = &next;
                    if (TryFlipLine(m, l))
                        any = 1;
                    else if (W(l) >= 2 * H(l) && AttachEndPieces(m, l))
                        any = 1;
                    l = next;
                }
                changed |= any;
                if (!any) break;
            }
        }
        m.cursor = nullptr;
        if (!crossed) break;
    }
    m.cursor = nullptr;
    UpdateGroupRange(g);
    H_SortLine(g);
    return changed;
}

}  // namespace ocr::cjk
