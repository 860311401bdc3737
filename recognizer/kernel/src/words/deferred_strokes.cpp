// Strokes written after the letters they belong to: the dot of an i or j, the bar of a t, the second
// stroke of an x. Each newly cut stroke is screened, its candidate target segments found and filtered,
// each pairing confirmed by recognition, and the segment list rearranged so that the stroke follows its
// letter.
#include <hwrfeature/geometry.h>
#include <hwrfeature/raw_input.h>

#include <algorithm>

#include "cursive.h"

// Takes the new strokes in writing order and decides which of them mark a letter written
// elsewhere. examine() turns box, end points and length into a set of possible roles,
// find_targets() collects the segments that could carry the mark, filter() thins them, and
// rearrange() edits the segment list once recognition has spoken. The results live in
// WordSegParam, so a stroke recorded as deferred is passed over when later strokes look for
// letters. Strokes must come in ascending order, because right_ accumulates the right edge of the
// ink so far. Coordinates grow downwards: top is the smaller y.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxCandidates = 10;
// A dot is two bits, 1 for an i and 2 for a j, so U & 3 asks for either and the confirmation step
// can test them apart. The kinds are or-ed together in U, hence the values must not share bits.
constexpr int kDot = 3, kBar = 4, kSlash = 8;
// A mark drawn leftwards or upwards is a dot while neither side of its box passes this many units; in the
// English build, or this many tenths of the word's small-letter height when that is more: on a pad, where
// words are written 60 to 220 units tall, an i-dot flicked back or up is often wider than 19 units.
constexpr int kDotExtent = 19;
#if HWR_IS_ENGLISH
constexpr int kDotOfSmallLetter = 6;
// A mark flicked leftwards or upwards that is not flat (its height at least this share of its width, in
// percent) is a dot while neither side of its box passes the word's small-letter height: a quick flick
// runs on past the dot's own size, and a t's bar, drawn right to left, is flat.
constexpr int kFlickedDotHeightPercent = 50;
#endif

// The letters a bar crossing completes.
bool is_bar_letter(uint16_t code) {
    return code == 't' || code == 'f';
}

// A box whose edges are both inclusive: left and right of 10 make a width of 1. tall() and wide()
// ask for a ratio above 1.5, so 10 by 16 is tall while 10 by 15 is neither.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool tall() const { return 10 * height() > 15 * width(); }
    bool wide() const { return 10 * width() > 15 * height(); }
};
// A difference of edges, not a count of columns: 10..20 and 20..30 give 0 although they share one
// column, and 10..20 and 25..30 give -5, the gap. Callers that need the count add 1, or 3 once
// they have multiplied by 3.
int xov(const Rect& a, const Rect& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}
int yov(const Rect& a, const Rect& b) {
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
}

// A piece of a stroke with its box and end points.
struct Piece {
    // For a stroke number that is not valid the box and the points stay zero and ok stays false.
    Rect box;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool ok = false;
};

// kind is the one role the pairing is tested for, marks the whole bit set of the stroke. reach
// starts as the shared columns, and filter() replaces it for bars by the overhang beyond the stem.
struct Candidate {
    int stroke, piece, kind, marks, reach;
};

class DeferFinder {
  public:
    explicit DeferFinder(WordSegParam& param) : p_(param) {}

    // The result is 1 whether or not anything was deferred; the outcome is read from the records
    // and the segment list.
    int run(int first, int last) {
        if (first > last) return 1;
        right_ = 0;
        // The strokes before first are not examined again, but their ink decides whether a new
        // stroke goes back over the word. A stroke without a box adds nothing.
        for (int s = 0; s < first; ++s) {
            int16_t b[4];
            if (GetBoundBoxZorvik(p_.handle, static_cast<int16_t>(s), 1, b))
                right_ = std::max<int>(right_, b[2]);
        }
        for (int S = first; S <= last && !ended_; ++S) {
            if (p_.deferCount >= kMaxDeferRecords) break;
            examine(S, last);
        }
        return 1;
    }

  private:
    WordSegParam& p_;
    int right_ = 0;
    bool ended_ = false;

    // cut() indexes without a check, so a stroke number that may be out of range has to pass here
    // first; piece() and one_segment() do this themselves.
    bool valid(int s) const { return s >= 0 && s < kWordStrokes && s < engine(p_).f.rawStrokeCount; }
    const StrokeCutInfo& cut(int s) const { return p_.strokeCuts[s]; }
    bool one_segment(int s) const { return valid(s) && cut(s).cutCount == 0; }

    Piece piece(int s, int k) {
        Piece pc;
        if (!valid(s)) return pc;
        int16_t b[4], se[4];
        GetSegmentBoundBox(p_, s, k, 1, b);
        pc.box = {b[0], b[1], b[2], b[3]};
        pc.ok = GetSegmentStartEnd(p_, s, k, 1, se) != 0;
        pc.x0 = se[0];
        pc.y0 = se[1];
        pc.x1 = se[2];
        pc.y1 = se[3];
        return pc;
    }
    Rect stroke_box(int s) {
        int16_t b[4] = {0, 0, 0, 0};
        GetBoundBoxZorvik(p_.handle, static_cast<int16_t>(s), 1, b);
        return {b[0], b[1], b[2], b[3]};
    }
    // A segment that starts low in the left half of its box and ends exactly at the top right
    // corner, so it only climbs. Such a piece is refused as a target in most of the tests below.
    static bool rising_corner(const Piece& pc) {
        const Rect& b = pc.box;
        return pc.x0 <= b.left + b.width() / 2 && pc.y0 >= b.bottom - b.height() / 4 && pc.x1 == b.right &&
               pc.y1 == b.top;
    }
    // Looks at committed records only; the one being filled at index deferCount is not seen.
    bool deferred_already(int s) const {
        for (int r = 0; r < p_.deferCount; ++r)
            if (p_.deferStrokes[r].stroke == s) return true;
        return false;
    }
    // Whether some stroke n in 0..upTo overlaps stroke `bar`'s box and has a segment that the bar crosses.
    bool bar_crosses_earlier(int bar, int upTo) {
        // The boxes must share more than one column and more than one row before the crossing test
        // is run on each segment.
        const Rect bb = stroke_box(bar);
        for (int n = 0; n <= upTo; ++n) {
            if (n == bar || !valid(n)) continue;
            const Rect nb = stroke_box(n);
            if (xov(nb, bb) <= 0 || yov(nb, bb) <= 0) continue;
            for (int k = 0; k <= cut(n).cutCount; ++k)
                if (DetectSegmentsCross(p_, bar, 0, 1, n, k, 1) > 31) return true;
        }
        return false;
    }

    bool bar_of_letter_in_order(int S, const Rect& b, const Piece& me);
    void find_targets(int S, int last, const Rect& b, int U, Candidate* list, int& n);
    void filter(int S, const Rect& b, const Piece& me, Candidate* list, int& n);
    void examine(int S, int last);
    void rearrange(int S, DeferStroke& rec);
    // Walks backwards from `from`, clamped to the end of the list, and gives the nearest matching
    // index or -1. A negative `from` also gives -1.
    int find_entry(int stroke, int piece, int from) const {
        for (int i = std::min(from, p_.segmentCount - 1); i >= 0; --i)
            if (p_.segments[i].stroke == stroke && p_.segments[i].piece == piece) return i;
        return -1;
    }
    // Keeps the first `before` records pointing at the same entries after one was inserted at
    // `at`. With an insertion at 2, an order of 2 becomes 3 and an order of 1 stays.
    void shift_orders(int before, int at) {
        for (int r = 0; r < before; ++r) {
            DeferStroke& d = p_.deferStrokes[r];
            for (int t = 0; t < d.targetCount && t < kDeferTargets; ++t)
                if (d.targets[t].order >= at) ++d.targets[t].order;
            if (d.minOrder >= at) ++d.minOrder;
            if (d.maxOrder >= at) ++d.maxOrder;
        }
    }
    // With a full list the last entry falls off and the count stays at kSegColumns, so callers
    // that must not lose an entry check the count first.
    void insert_entry(int at, CursiveSegment e) {
        const int n = std::min<int>(p_.segmentCount, kSegColumns - 1);
        for (int i = n; i > at; --i)
            p_.segments[i] = p_.segments[i - 1];
        p_.segments[at] = e;
        p_.segmentCount = static_cast<int16_t>(n + 1);
    }
    void remove_entry(int at) {
        for (int i = at; i + 1 < p_.segmentCount; ++i)
            p_.segments[i] = p_.segments[i + 1];
        --p_.segmentCount;
    }
    // Makes the record at deferCount final. The slot after it, when there is one, gets stroke 0,
    // and reaching the limit ends the walk in run().
    void commit_record() {
        ++p_.deferCount;
        if (p_.deferCount < kDeferSlots) p_.deferStrokes[p_.deferCount].stroke = 0;
        if (p_.deferCount >= kMaxDeferRecords) ended_ = true;
    }
};

// The eight rules by which a bar belongs to a letter written just before it (step 3).
bool DeferFinder::bar_of_letter_in_order(int S, const Rect& b, const Piece& me) {
    const int w = b.width(), h = b.height();
    Piece P1, P2, P3;
    // The rules below compare whole strokes through their piece 0, which holds only for strokes
    // with a single segment. A box whose flag is false may be zero or partial and must not be
    // used.
    const bool one1 = S >= 1 && one_segment(S - 1), one2 = S >= 2 && one_segment(S - 1) && one_segment(S - 2);
    const bool one3 = S >= 3 && one2 && one_segment(S - 3);
    if (S >= 1) P1 = piece(S - 1, 0);
    if (S >= 2) P2 = piece(S - 2, 0);
    if (S >= 3) P3 = piece(S - 3, 0);
    const Rect &b1 = P1.box, &b2 = P2.box, &b3 = P3.box;
    // True when the bar lies wholly right of q, or sticks out on the right more than twice as far
    // as on the left. For q at 50..60, a bar at 45..75 passes (15 against 10) and one at 40..75
    // does not (15 against 20).
    auto right_of = [&](const Rect& q) {
        return b.left > q.right || b.right - q.right > 2 * (q.left - b.left);
    };

    // One tall stem just before, spanning the bar's height, with the bar leaning to its right. The
    // pair counts as written in order only if no older stroke stands in the same columns.
    if (one1 && b1.tall() && b1.top < b.top && b1.bottom > b.bottom) {
        const int d = b.right - b1.right;
        if (d > 0 && d > 2 * (b1.left - b.left)) {
            // The columns tested run from the later of the two left edges to the stem's right
            // edge. For a stem at 50..60 and a bar at 45..80 that is 50..60; when the bar starts
            // clear of the stem, lo and hi swap roles and cover the gap between them.
            const int m = std::max(b.left, b1.left), lo = std::min(m, b1.right), hi = std::max(m, b1.right);
            bool other = false;
            for (int s = S - 2; s >= 0 && !other; --s) {
                const Rect q = stroke_box(s);
                other = std::min(q.right, hi) - std::max(q.left, lo) > 0;
            }
            if (!other) return true;
        }
    }
    if (one2) {
        // The stroke before the last is a flat line above the bar, less than twice as wide,
        // sharing at least two thirds of the bar's width. For w = 30 that means 20 columns, as 3 *
        // 19 + 3 = 60 is not above 60 but one more column passes.
        const bool above2 =
            b2.wide() && b2.width() < 2 * w && b2.bottom < b.top && 3 * xov(b, b2) + 3 > 2 * w;
        if (above2 && b1.top < me.y0 && me.y0 < b1.bottom && 3 * xov(b, b1) + 3 > 2 * w) return true;
        if (above2 && b1.tall() && b1.top < me.y0 && me.y0 < b1.bottom && right_of(b1)) return true;
        // The same figure with the other two strokes exchanged: stem first, upper line second,
        // this bar third.
        if (b1.wide() && b1.width() < 2 * w && b1.bottom < b.top && 3 * xov(b, b1) + 3 > 2 * w && b2.tall() &&
            b2.top < me.y0 && me.y0 < b2.bottom && right_of(b2))
            return true;
        // Two stems that both span the bar's height, with the bar passing the outer edges tested
        // here, as in an H written stem, stem, bar.
        if (b1.tall() && b1.top < b.top && b1.bottom > b.bottom && b2.tall() && b2.top < b.top &&
            b2.bottom > b.bottom && b.left < b1.left && b.right > b1.right)
            return true;
        // The bar of an A-like letter lies across its legs; one that reaches neither leg's box was
        // written for a letter further back.
        if (std::min(b.bottom, b2.bottom) + 1 - std::max(b.top, b2.top) == h &&
            std::min(b.bottom, b1.bottom) + 1 - std::max(b.top, b1.top) == h && P2.x0 > P2.x1 &&
            P2.y0 < P2.y1 && P1.y0 < P1.y1 && (xov(b, b1) > 0 || xov(b, b2) > 0))
            return true;
        // A stroke falling to the right after one falling to the left that ends within the stem's
        // height, as in a K: the last stroke starts lower than the one before and leans to the
        // right of the stem.
        if (me.x0 < me.x1 && me.y0 < me.y1 && P1.x0 > P1.x1 && P1.y0 < P1.y1 && b2.top < P1.y1 &&
            P1.y1 < b2.bottom && 2 * xov(b, b1) + 2 > std::min(w, b1.width()) && P1.y0 < me.y0 && b2.tall() &&
            b2.top < me.y0 && me.y0 < b2.bottom && right_of(b2))
            return true;
    }
    // Three flat lines one below another on a stem written second, as in an E: the order is upper
    // line, stem, middle line, this bar.
    if (one3 && b1.wide() && b1.width() < 2 * w && b1.bottom < b.top && 3 * xov(b, b1) + 3 > 2 * w &&
        b3.wide() && b3.bottom < b1.top && 3 * xov(b3, b1) + 3 > 2 * b1.width() && b2.tall() && right_of(b2))
        return true;
    return false;
}

// Step 5 and 6: the segments S may belong to.
void DeferFinder::find_targets(int S, int last, const Rect& b, int U, Candidate* list, int& n) {
    const int w = b.width(), h = b.height();
    int leftGap = 32767, rightGap = 32767;
    int nl = -1, kl = -1, nr = -1, kr = -1;
    // Starts one stroke after S when there is one, since a mark may be written just before its
    // letter, then goes back to the first stroke. Later strokes are therefore met first, which
    // fixes the order of the list and who wins a tie between equal gaps.
    for (int t = S == last ? S : S + 1; t >= 0; --t) {
        if (t == S || !valid(t) || deferred_already(t)) continue;
        // The following stroke is no letter if it looks like a bar itself: at least 20 long, at
        // most 1.2 times its chord, and twice as wide as tall.
        if (t == S + 1 && one_segment(t)) {
            const Piece pc = piece(t, 0);
            const int len = cut(t).totalLength, chord = length(pc.x0, pc.y0, pc.x1, pc.y1);
            if (len >= 20 && 10 * len <= 12 * chord && pc.box.width() >= 2 * pc.box.height()) continue;
        }
        for (int k = 0; k <= cut(t).cutCount; ++k) {
            const Piece sg = piece(t, k);
            const Rect& sb = sg.box;
            const int ws = sb.width(), hs = sb.height();
            // Shared columns and rows counted inclusively, so touching at a single column gives 1
            // and a value of 0 or less means apart.
            const int ox = xov(b, sb) + 1, oy = yov(b, sb) + 1;
            const bool above = b.top < sb.top && b.bottom < sb.top + hs / 2;
            // A mark above the segment but beside it is no direct hit. Only the nearest such
            // segment on each side is remembered, to be judged after the walk when all the gaps
            // are known.
            if (ox <= 0 && above) {
                if (b.left - sb.right > 0 && b.left - sb.right < leftGap) {
                    leftGap = b.left - sb.right;
                    nl = t;
                    kl = k;
                }
                if (sb.left - b.right > 0 && sb.left - b.right < rightGap) {
                    rightGap = sb.left - b.right;
                    nr = t;
                    kr = k;
                }
                continue;
            }
            int kind = 0;
            // The two strokes of an x must share over a third of the smaller width and over two
            // thirds of the smaller height, as well as cross. A bar is asked for less, since it
            // meets a stem on a narrow part of both boxes.
            if (oy > 0 && (U & kSlash)) {
                if (3 * ox > std::min(w, ws) && 3 * oy > 2 * std::min(h, hs) && !rising_corner(sg) &&
                    DetectSegmentsCross(p_, S, 0, 1, t, k, 1) > 31)
                    kind = kSlash;
            } else if (oy > 0 && (U & kBar)) {
                if (5 * ox > std::min(w, ws) && 3 * oy > std::min(h, hs) && sg.y1 > sb.top + ws / 10 &&
                    DetectSegmentsCross(p_, S, 0, 1, t, k, 1) > 31)
                    kind = kBar;
            }
            // Reached also by a stroke that failed as bar or slash, because U may hold several
            // roles. A climbing piece can take a dot only when it is the last of its stroke.
            if (kind == 0 && (U & 3) && above && (k == cut(t).cutCount || !rising_corner(sg))) {
                bool ok = true;
                if (k > 0) {
                    const int before = cut(t).cutKind[k - 1];
                    if (before == 3) ok = false;
                    // After this kind of cut the segment must start within the top tenth of the
                    // previous piece's box, or the mark is not taken as its dot.
                    if (before == 1) {
                        const Piece prev = piece(t, k - 1);
                        ok = sg.y0 <= prev.box.top + prev.box.height() / 10;
                    }
                }
                if (ok) kind = kDot;
            }
            if (kind == kBar || kind == kSlash) {
                // A bar or slash outranks dots: the first bar clears whatever was collected and
                // later bars are appended. A slash replaces the list each time, so the last one
                // met in the walk remains, followed by dots found after it.
                if (n == 0 || list[0].kind != kBar) {
                    list[0] = {t, k, kind, U, ox};
                    n = 1;
                } else if (n < kMaxCandidates) {
                    list[n++] = {t, k, kind, U, ox};
                }
            } else if (kind == kDot) {
                if (n == 0 || (list[0].kind != kBar && n < kMaxCandidates)) list[n++] = {t, k, kind, U, 0};
            }
        }
    }

    // Segments beside the mark matter only for a dot, and a bar that crosses ink leaves no room
    // for them.
    if (!(U & 3) || (n > 0 && list[0].kind == kBar)) return;
    if (nl >= 0) {
        const Piece nbp = piece(nl, kl);
        const Rect& nb = nbp.box;
        const int hs = nb.height();
        // The left neighbour must lie mostly below the mark and be at least half as tall as it.
        // Each test that follows can only withdraw this, never restore it.
        bool take = b.top < nb.top && b.bottom < nb.top + hs / 2 && h <= 2 * hs && !rising_corner(nbp);
        if (take && kl + 1 < cut(nl).cutCount) take = b.left <= piece(nl, kl + 1).box.right;
        // When the mark is beyond the whole stroke, at most about 60 percent of its height may run
        // beside the segment. With edges 20 apart, 12 shared rows pass (120 <= 126) and 13 do not.
        if (take && xov(b, stroke_box(nl)) < 0)
            take =
                10 * (std::min(b.bottom, nb.bottom) - std::max(b.top, nb.top)) <= 6 * (b.bottom - b.top) + 6;
        for (int k = kl + 1; take && k < cut(nl).cutCount; ++k) {
            const Rect q = piece(nl, k).box;
            if (!(q.left < b.left && q.right < b.right)) break;
            take = b.top < q.top;
        }
        // A stroke written in between that begins right of the segment and both starts and ends
        // left of the mark is the nearer letter, so the segment loses its claim.
        for (int s = nl + 1; take && s < S; ++s) {
            const Rect q = stroke_box(s);
            if (q.left > nb.right && q.left < b.left && q.right < b.right) take = false;
        }
        if (take && n < kMaxCandidates) {
            // The left neighbour goes to the front and is tried first by recognition, while the
            // right one below goes to the end. This matters because a record holds at most
            // kDeferTargets.
            for (int i = n; i > 0; --i)
                list[i] = list[i - 1];
            list[0] = {nl, kl, kDot, U, 0};
            ++n;
        }
    }
    if (nr >= 0) {
        const Piece nbp = piece(nr, kr);
        const Rect& nb = nbp.box;
        const int ws = nb.width(), hs = nb.height();
        bool take = b.top < nb.top && b.bottom < nb.top + hs / 2 && h <= 2 * hs && !rising_corner(nbp);
        if (take && kr > 0) {
            const Rect before = piece(nr, kr - 1).box;
            if (before.top < nbp.y0 && 2 * xov(before, nb) + 2 > ws) take = false;
            if (take) take = b.right >= before.left;
            // Going back through the same stroke, the mark must stand above each piece that lies
            // to its right, until one does not.
            for (int k = kr - 1; take && k >= 0; --k) {
                const Rect q = piece(nr, k).box;
                if (!(q.right > b.right && q.left > b.left)) break;
                take = b.top < q.top;
            }
            for (int s = S + 1; take && s < nr; ++s) {
                const Rect q = stroke_box(s);
                if (q.right < nb.left && q.left > b.left && q.right > b.right) take = false;
            }
        }
        if (take && n < kMaxCandidates) list[n++] = {nr, kr, kDot, U, 0};
    }
}

// Step 7: candidates whose segment shape does not suit their kind.
void DeferFinder::filter(int S, const Rect& b, const Piece& me, Candidate* list, int& n) {
    // A lone candidate skips the shape tests and goes straight to recognition; they serve only to
    // choose between rivals.
    if (n >= 2) {
        int i = 0;
        while (i < n) {
            const Candidate c = list[i];
            int16_t counters[kTurnTypeCounters];
            TurnEntry turns[kMaxLinePieces];
            LinePiece L[kMaxLinePieces], D[kMaxLinePieces];
            const int tn = GetSegmentTypeSeq(p_, c.stroke, c.piece, counters, turns);
            const int ln = GetLineSegment(p_, c.stroke, c.piece, turns, tn, L);
            const int d = GetTD_Segment(L, ln, D);
            bool remove = false;
            if (c.kind == kDot) {
                if (d == 0)
                    remove = !(ln == 1 && isBackSearchPatternExist(p_, c.stroke, c.piece, 1, L[0].startPoint,
                                                                   L[0].endPoint, 0));
                else if (d == 2)
                    remove = !(c.piece == 0 && L[0].rise <= 14 && L[0].top > D[1].top);
                else if (d >= 3)
                    remove = true;
            } else if (c.kind == kSlash) {
                if (d != 1 && d != 2)
                    remove = true;
                else if (d == 2)
                    remove = !(c.piece == 0 && D[0].firstPiece == 0 && D[0].rise <= 14 &&
                               D[0].top > D[1].top && D[0].bottom < D[1].bottom);
            } else {
                const int turnsInside = counters[7] + counters[8] + counters[9] + counters[10];
                remove = turnsInside > 1 || d == 0 ||
                         (c.piece < cut(c.stroke).cutCount && cut(c.stroke).cutKind[c.piece] == 5);
                if (!remove) {
                    FeatureWork& f = engine(p_).f;
                    get_box_pointer(f, static_cast<int16_t>(c.stroke), 1);
                    const point_type* pts = f.rawPoints + f.charStartPoint;
                    // The stem is the first D piece unless a second one rises more.
                    const LinePiece& Dp = d == 2 && D[1].rise > D[0].rise ? D[1] : D[0];
                    auto reach_on = [&](const LinePiece& lp, int mode) {
                        int16_t xb = lp.startX, xt = lp.startX;
                        get_pt_x(pts, lp, mode, me.y1, &xb);
                        get_pt_x(pts, lp, mode, me.y0, &xt);
                        // The smaller overhang of the bar on the two sides of the stem, positive
                        // when it passes both. For a bar at 40..80 a stem at x = 50 gives min(30,
                        // 10) = 10, one at x = 35 gives min(45, -5) = -5.
                        return std::min(b.right - xb, xt - b.left);
                    };
                    int reach = reach_on(Dp, 1);
                    if (Dp.firstPiece > 0 && Dp.firstPiece - 1 < ln)
                        reach = std::min(reach, reach_on(L[Dp.firstPiece - 1], 0));
                    list[i].reach = reach;
                }
            }
            // After a removal i stays, because the next candidate has moved into its place.
            if (remove) {
                for (int j = i; j + 1 < n; ++j)
                    list[j] = list[j + 1];
                --n;
            } else {
                ++i;
            }
        }
    }
    // Among several stems only those the bar passes on both sides remain, possibly none. A bar
    // left with one candidate by the loop above is not held to this.
    if (n >= 2 && list[0].kind == kBar) {
        int kept = 0;
        for (int i = 0; i < n; ++i)
            if (list[i].reach > 0) list[kept++] = list[i];
        n = kept;
    }
    // A mark written between two single strokes that could each carry it is ambiguous and is
    // dropped: for S = 4, targets 3 and 5 empty the list.
    if (n == 2 && list[0].kind == kDot && list[1].kind == kDot && one_segment(list[0].stroke) &&
        one_segment(list[1].stroke)) {
        const int a = list[0].stroke, c = list[1].stroke;
        if ((a == S - 1 && c == S + 1) || (a == S + 1 && c == S - 1)) n = 0;
    }
}

void DeferFinder::examine(int S, int last) {
    if (!valid(S)) return;
    int16_t bb[4];
    if (!GetBoundBoxZorvik(p_.handle, static_cast<int16_t>(S), 1, bb)) return;
    const Rect b{bb[0], bb[1], bb[2], bb[3]};
    // A stroke that starts right of all earlier ink cannot go back over the word, so it only
    // extends the edge.
    if (b.left > right_) {
        right_ = b.right;
        return;
    }
    right_ = std::max(right_, b.right);
    // Only an undivided stroke can be a mark; everything below reads it as piece 0.
    if (cut(S).cutCount != 0) return;
    const Piece me = piece(S, 0);
    if (!me.ok) return;
    const int w = b.width(), h = b.height();
    // c is the straight distance between the ends and P the length along the ink. A stroke of 30
    // or more that is twice its chord is too curled: P = 40 with c = 20 leaves here, with c = 21
    // it goes on.
    const int c = length(me.x0, me.y0, me.x1, me.y1), P = cut(S).totalLength;
    if (P >= 30 && P >= 2 * c) return;

    int dotExtent = kDotExtent, flickExtent = 0;
#if HWR_IS_ENGLISH
    if (const int small = WordSmallLetterHeight(p_); small > 0) {
        // For a small-letter height of 60 the limit becomes 36; for 30 it would be 18, so 19
        // stands.
        dotExtent = std::max(dotExtent, small * kDotOfSmallLetter / 10);
        if (100 * h >= kFlickedDotHeightPercent * w) flickExtent = std::max(dotExtent, small);
    }
#endif
    int U;
    // A stroke drawn right and down, with 5 units of tolerance each way, or right and flat, may be
    // a dot at any size. Only the other directions have to pass the size limits.
    if (me.x0 <= me.x1 + 5 && (me.y0 <= me.y1 + 5 || 10 * w > 15 * h))
        U = kDot;
    else
        U = (w <= dotExtent && h <= dotExtent) || (w <= flickExtent && h <= flickExtent) ? kDot : 0;
    // Falls from the top quarter at the right to the bottom quarter at the left. It excludes a
    // bar, which must run rightwards, so U never holds both.
    if (me.x0 > me.x1 && me.y0 < me.y1 && me.y0 < b.top + h / 4 && me.y1 > b.bottom - h / 4) U |= kSlash;
    // A steeper bar is admitted when it is at least 21 wide, over half as wide as tall, and nearly
    // straight: with c = 50, P must stay below 65.
    if (me.x0 < me.x1 && (10 * w > 15 * h || (w >= 21 && 10 * w > 5 * h && 10 * P < 13 * c))) U |= kBar;
    if (U == 0) return;

    if ((U & kBar) && S > 0 && bar_of_letter_in_order(S, b, me)) return;

    // A dot does not touch the strokes written next to it. The exception is a neighbour that is
    // itself a bar crossing an earlier stroke, since a long t-bar may run through a dot nearby.
    // Only the dot bits are lost; a bar or slash goes on.
    if (U & 3) {
        bool drop = false;
        if (S > 0 && DetectStrokesCrossS(p_, S, S - 1) >= 64)
            drop = !(GetStrokeAttr(p_, S - 1) & kBar) || !bar_crosses_earlier(S - 1, S - 2);
        if (!drop && S < last && DetectStrokesCrossS(p_, S, S + 1) > 31)
            drop = !(GetStrokeAttr(p_, S + 1) & kBar) || !bar_crosses_earlier(S + 1, S - 1);
        if (drop) U &= ~3;
        if (U == 0) return;
    }

    Candidate list[kMaxCandidates + 1];
    int n = 0;
    find_targets(S, last, b, U, list, n);
    filter(S, b, me, list, n);
    if (n == 0) return;

    // The record is built in the first free slot and counts only once commit_record() runs, so
    // leaving early lets the next stroke reuse it.
    DeferStroke& rec = p_.deferStrokes[p_.deferCount];
    rec = DeferStroke{};
    for (int i = 0; i < n && rec.targetCount < kDeferTargets; ++i) {
        const Candidate& cd = list[i];
        SegBlock blk;
        RecognizeDeferChar(p_, cd.stroke, cd.piece, S, cd.kind, &blk);
        for (int k = 0; k < blk.candCount; ++k) {
            const uint16_t code = blk.candCode[k];
            const int dist = blk.candDist[k];
            // A bar belongs to a t or to an f: an f's bar written after the word must find its stem,
            // or the stem alone reads as a j or an l.
            const bool matching = (code == 'i' && (cd.kind & 1)) || (code == 'j' && (cd.kind & 2)) ||
                                  (is_bar_letter(code) && (cd.kind & 4)) || (code == 'x' && (cd.kind & 8));
            // The scan ends at the first reading that fits the mark or at one with a distance of
            // 351 or more. Readings l at 200 and i at 300 confirm a dot; l at 200 and e at 360 end
            // the scan without one.
            if (matching || dist >= 351) {
                if (matching && dist <= 349) {
                    rec.stroke = static_cast<int16_t>(S);
                    // The order is unknown until the list is rearranged, hence -1.
                    rec.targets[rec.targetCount++] = DeferTarget{-1,
                                                                 static_cast<int16_t>(cd.stroke),
                                                                 static_cast<int16_t>(cd.piece),
                                                                 static_cast<int16_t>(code),
                                                                 static_cast<int16_t>(dist),
                                                                 0};
                }
                break;
            }
        }
    }
    // A bar that crosses a letter's ink belongs to that letter even when the two do not read as a t or
    // an f (a looped or slanted stem reads poorly with it): left where it was written, after the word,
    // it would be read into the word's last letter, or as a letter of its own far from its ink.
    if (rec.targetCount == 0 && list[0].kind == kBar) {
        rec.stroke = static_cast<int16_t>(S);
        rec.targets[rec.targetCount++] = DeferTarget{
            -1, static_cast<int16_t>(list[0].stroke), static_cast<int16_t>(list[0].piece), 0, 0, 0};
    }
    if (rec.targetCount == 0) {
        rec.stroke = 0;
        return;
    }
    rearrange(S, rec);
}

// Step 9: the segment list and the records after a confirmed stroke.
void DeferFinder::rearrange(int S, DeferStroke& rec) {
    int pos = -1;
    for (int i = 0; i < p_.segmentCount && pos < 0; ++i)
        if (p_.segments[i].stroke == S) pos = i;
    // The stroke already stands right after its letter, or the letter was written later. Its entry
    // then needs no move and no record.
    auto follows_its_letter = [&](const DeferTarget& t) {
        return (t.stroke == S - 1 && t.piece == cut(S - 1).cutCount) || t.stroke >= S;
    };
    if (pos < 0) {
        rec.stroke = 0;
        return;
    }
    const int self = p_.deferCount;

    if (rec.targetCount == 1) {
        DeferTarget& t = rec.targets[0];
        if (follows_its_letter(t)) {
            rec.stroke = 0;
            return;
        }
        const CursiveSegment entry = p_.segments[pos];
        // The target is sought before pos, so removing the entry at pos leaves its index valid.
        // With strokes 0 1 2 3, S = 3 and target 1, the list becomes 0 1 3 2 and the order is 2,
        // the place of the mark itself.
        const int target = find_entry(t.stroke, t.piece, pos - 1);
        remove_entry(pos);
        const int place = target >= 0 ? target + 1 : 0;
        insert_entry(place, entry);
        t.order = static_cast<int16_t>(place);
        rec.minOrder = rec.maxOrder = static_cast<int16_t>(place);
        rec.taken = 0;
        shift_orders(self, place);
        commit_record();
        return;
    }

    // One bar may cross several stems, and each then gets its own bar entry and, where needed, its
    // own record. Strokes 0 and 1 crossed by bar 2 become 0 2 1 2: stroke 1 already had the bar
    // behind it, so only the copy after stroke 0 is recorded.
    if (is_bar_letter(static_cast<uint16_t>(rec.targets[0].code))) {
        // The loop writes its records from the slot rec refers to, so the targets are read from a
        // copy.
        const DeferStroke aside = rec;
        rec.stroke = 0;
        int slot = self;
        bool placed = false;
        for (int i = 0; i < aside.targetCount; ++i) {
            const DeferTarget& t = aside.targets[i];
            const int target = find_entry(t.stroke, t.piece, i == 0 ? pos - 1 : p_.segmentCount - 1);
            // A target whose entry is gone gets no bar entry; every other entry stays once.
            if (target < 0) continue;
            int place = target + 1;
            const bool barNext = place < p_.segmentCount && p_.segments[place].stroke == S;
            if (!placed) {
                placed = true;
                if (!barNext) {
                    int from = -1;
                    for (int k = 0; k < p_.segmentCount && from < 0; ++k)
                        if (p_.segments[k].stroke == S) from = k;
                    if (from >= 0) remove_entry(from);
                    // Taking the old entry out from before the target moves the target down by
                    // one, and the insertion point must follow.
                    if (from >= 0 && from < place) --place;
                    insert_entry(place, CursiveSegment{static_cast<int16_t>(S), 0});
                }
            } else if (!barNext) {
                if (p_.segmentCount >= kSegColumns) {
                    ended_ = true;
                    break;
                }
                insert_entry(place, CursiveSegment{static_cast<int16_t>(S), 0});
            }
            if (!follows_its_letter(t)) {
                if (slot >= kMaxDeferRecords) break;
                DeferStroke& own = p_.deferStrokes[slot];
                own = DeferStroke{};
                own.stroke = static_cast<int16_t>(S);
                own.targetCount = 1;
                own.targets[0] = t;
                own.targets[0].order = static_cast<int16_t>(place);
                own.minOrder = own.maxOrder = static_cast<int16_t>(place);
                own.taken = 0;
                // Records already made for this bar must shift too, which is why the count is
                // slot. In 0 1 2 3 with bar 3 on stems 1 and 0, the first record has order 2 and
                // becomes 3 when the copy goes in at 1.
                shift_orders(slot, place);
                commit_record();
                ++slot;
                if (ended_) break;
            }
            if (p_.segmentCount >= kSegColumns) {
                p_.segmentCount = kSegColumns;
                ended_ = true;
                break;
            }
        }
        if (p_.deferCount >= 2) {
            DeferStroke& a = p_.deferStrokes[p_.deferCount - 2];
            DeferStroke& b = p_.deferStrokes[p_.deferCount - 1];
            // Targets come from the latest stroke backwards, so the newer record often lies nearer
            // the front; the last two are put in ascending order.
            if (b.minOrder < a.minOrder) std::swap(a, b);
        }
        return;
    }

    // With several possible letters the stroke leaves the list altogether. Here each order is the
    // index of the target's own entry, not of the mark as in the cases above, and taken = 1 tells
    // the two forms apart.
    remove_entry(pos);
    int lo = 9999, hi = -1;
    for (int i = 0; i < rec.targetCount; ++i) {
        DeferTarget& t = rec.targets[i];
        // The search starts at pos because removal has moved the following entry there, and that
        // may be a target written after S.
        t.order = static_cast<int16_t>(find_entry(t.stroke, t.piece, pos));
        if (t.order >= 0) {
            lo = std::min<int>(lo, t.order);
            hi = std::max<int>(hi, t.order);
        }
    }
    rec.minOrder = static_cast<int16_t>(lo);
    rec.maxOrder = static_cast<int16_t>(hi);
    rec.taken = 1;
    ++p_.deferMultiCount;
    commit_record();
}

}  // namespace

int FindDeferStroke(WordSegParam& param, int first, int last) {
    return DeferFinder(param).run(first, last);
}

HWR_NAMESPACE_END
