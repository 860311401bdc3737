// Where a stroke of a handwritten word is cut into letter pieces and where each piece turns: cut
// candidates at quadrant transitions, the removal rules, the lead-in and tail checks, the turn points and
// their filter.
#include <hwrfeature/geometry.h>
#include <hwrfeature/raw_input.h>

#include <algorithm>
#include <cstdlib>

#include "cursive.h"
#include "stroke_cross.h"

// Turns a stroke's points into steps, each with a direction, a length and an end point, then marks
// the steps where the stroke is cut and where it turns. GetStrokeCutPos picks a stroke by number
// and hands it to CutStrokeInBuffer, which collects candidates, thins them, strips tails and
// lead-ins, and only then looks for turns, because turns are searched piece by piece between the
// final cuts. Marks stay step indices until the end, when they become point indices in
// StrokeCutInfo. The step array, the loop progress in SearchPattern and the crossing buffers are
// working storage that later calls overwrite.
HWR_NAMESPACE_BEGIN
namespace {

// A stroke's last piece that falls and rises again, at least twice as wide as it is high, is a flat hook
// run out of the letter before it (its cut dropped) only while it is lower than this share of the
// stroke's height, in percent. One as high as the letters is a letter of its own: an r written down to
// the base line and back up after the o it is joined on from.
constexpr int kFlatHookMaxHeightPercent = 50;
// A last piece that rises to the right, curls back up leftwards and comes down is a tail curled off the
// letter before it only while it is lower than this share of the stroke's height, in percent; as high as
// the letters, it is a letter begun from the join.
constexpr int kCurlTailMaxHeightPercent = 50;

// The quadrant bits of a step with the axis rule: an axis direction stays in the quadrant the stroke
// was already in.
int axis_bits(int d, int prevQ) {
    // An axis direction has 0x40 set beside its quadrant bits. If it shares a bit with prevQ and
    // prevQ is a plain quadrant, that quadrant is returned, so exact tests such as prevQ == 8
    // still hold across an axis step. After an unresolved axis step the full bits pass through,
    // and more than one & test can then match.
    const int q = quadrant(d);
    if ((q & 0x40) && (prevQ & q & 0xF) && !(prevQ & 0x40)) return prevQ;
    return q;
}

// A mark at step s stands for the point where step s ends: a cut there leaves s in the piece
// before it and makes s + 1 the first step of the next piece.
struct Mark {
    int step;
    int kind;  // cut kind 0..5, or turn type 1..13
};

// The marks are kept in step order, because the rules read items[k - 1] and items[k + 1] as the
// neighbours along the stroke.
struct Marks {
    Mark items[kMaxCuts];
    int count = 0;
    void append(Mark m) {
        // A full list drops further marks silently, so count never passes kMaxCuts.
        if (count < kMaxCuts) items[count++] = m;
    }
    void insert_ordered(Mark m) {
        if (count >= kMaxCuts) return;
        // The strict comparison places a mark behind those with the same step: a new 7 put into 3,
        // 7, 9 becomes the third entry of four.
        int at = count;
        while (at > 0 && items[at - 1].step > m.step)
            --at;
        for (int k = count; k > at; --k)
            items[k] = items[k - 1];
        items[at] = m;
        ++count;
    }
    void remove(int k) {
        if (k < 0 || k >= count) return;
        for (int j = k; j + 1 < count; ++j)
            items[j] = items[j + 1];
        --count;
    }
};

struct Box {
    int left, top, right, bottom;
    int height() const { return bottom - top; }
};

// The stroke being cut: its points in the single-stroke buffer and its steps.
struct CutStroke {
    WordSegParam& param;
    int stroke;
    const point_type* P;
    PointInfo* S;
    int n;
    // The stroke before this one for the lead-in test: read from the box records, or given as points
    // (null: there is none).
    bool previousFromBoxes = true;
    const point_type* previous = nullptr;
    bool tails = true;  // whether cuts that only split off a tail are dropped

    // Step -1 stands for the stroke's first point, which ends no step. The rules depend on this
    // when they ask for pt(r - 1) with r = 0.
    point_type pt(int step) const { return step < 0 ? P[0] : P[S[step].point]; }
    int dir(int step) const { return S[step].dir; }
    // Both ends are included and clipped to the stroke, and from > to gives 0. The sum from p + 1
    // to c is therefore the path between the marks p and c.
    int len_sum(int from, int to) const {
        int sum = 0;
        for (int k = std::max(from, 0); k <= to && k < n; ++k)
            sum += S[k].len;
        return sum;
    }
    // The box covers the end points of steps first to last, so box(c, x) includes the cut point c
    // itself and box(-1, n - 1) is the whole stroke. The coordinates are read from the engine's
    // workPoints, so P has to be that same buffer.
    Box box(int first, int last) const {
        int16_t b[4];
        GetPointBoundBox(param, S, first, last, b);
        return {b[0], b[1], b[2], b[3]};
    }
    // Both searches give a step index, or a negative value when the pattern is not found there;
    // back looks from the step towards the start, fwd towards the end.
    int back(int from, int16_t* pattern) const { return PatternSearch(S, n, from, 0, pattern); }
    int fwd(int from, int16_t* pattern) const { return PatternSearch(S, n, from, 1, pattern); }
    int match(int first, int last, int16_t* pattern) const {
        return isPatternMatch(S, n, first, last, pattern);
    }
};

// Step A: cut candidates at quadrant transitions and inside loops.
void find_candidates(const CutStroke& cs, Marks& cands) {
    // SearchPattern holds its entry count N in slot 0, the quadrant masks in 1..N, the progress in
    // N + 1 and one record per mask from N + 2 on. Clearing the loop resets the progress and the
    // records but leaves the masks alone.
    const int n = cs.n;
    int16_t* SP = SearchPattern;
    const int N = SP[0];
    int16_t& progress = SP[N + 1];
    int16_t* records = SP + N + 2;
    auto clear_loop = [&] {
        for (int k = 0; k <= N; ++k)
            SP[N + 1 + k] = 0;
    };
    int prevDir = cs.dir(0), prevQ = quadrant(prevDir), prevPrevDir = -1, lastKind = 0, loopStart = -1;
    for (int i = 1; i < n && cands.count < kMaxCuts; ++i) {
        const int d = cs.dir(i), q = axis_bits(d, prevQ);
        // A step shorter than 3 that swerves by 10 or more of the 64 directions from both
        // neighbours is taken as jitter. Skipping it leaves prevDir and prevQ unchanged, so the
        // next step is compared with the one before the jitter.
        if (cs.S[i].len < 3 && dif_dir(d, prevDir) >= 10 && (i == n - 1 || dif_dir(d, cs.dir(i + 1)) >= 10))
            continue;
        // The change of direction shows at step i, but the corner is where step i - 1 ends, so the
        // cut goes there.
        int pos = i - 1, kind = lastKind;
        const int D = dif_dir(prevDir, d);
        // Quadrant 8 followed by 1 is a valley. A step of direction 16 that runs on into quadrant
        // 2 is left out, because the pen then does not leave the valley through quadrant 1.
        if (prevQ == 8 && (q & 1) && !((prevDir == 48 || prevDir == 49) && d > prevDir - 32) &&
            !(d == 16 && i + 1 < n && quadrant(cs.dir(i + 1)) == 2)) {
            kind = 4;
        } else if ((prevQ & 4) && (q & 1) && (prevDir < 40 || d <= prevDir - 32) &&
                   (prevDir != 32 || prevPrevDir < 40 || d < prevPrevDir - 32) &&
                   !(prevDir == 32 && d == 16 && cs.back(i - 1, Pattern1_3) >= 1)) {
            kind = 2;
        } else if ((q & 1) && ((prevQ & 2) || prevDir == 16) && D >= 10 &&
                   !(prevDir == 16 && cs.S[i - 1].len < 4 && dif_dir(prevPrevDir, d) < 4)) {
            kind = 0;
        } else if ((prevQ & 2) && prevDir == 16 && (q & 1) && prevPrevDir >= 17 && prevPrevDir <= 32 &&
                   dif_dir(prevPrevDir, d) >= 12 && cs.back(i - 1, Pattern2_21) >= 1) {
            kind = 0;
        } else if (prevQ == 2 && (q & 8) && d != 48) {
            kind = 1;
        } else if (prevDir == 32 && q == 8 && cs.back(i - 1, Pattern2_21) >= 1) {
            kind = 3;
        } else if (prevQ == 4 && q == 8 && D >= 12 && cs.back(i - 1, Pattern3_321) >= 1) {
            kind = 3;
        } else {
            pos = -1;
        }

        // Loop tracking through quadrants 3, 2, 1 and back down.
        if (progress < 0 || progress >= N) clear_loop();
        bool completed = false;
        // The record keeps the first step that matched each mask; the cut for a completed loop is
        // worked out from records 0 and 1.
        auto advance = [&] {
            if (records[progress] == 0) records[progress] = static_cast<int16_t>(i);
            if (++progress == N) completed = true;
        };
        // M is the mask the loop waits for and Mp the one it matched last. A step that fits
        // neither breaks the loop off, while one that still fits Mp just prolongs the current
        // part.
        const int M = SP[1 + progress];
        const int Mp = progress > 0 ? SP[progress] : 0;
        bool advanced = false;
        if (q == M || (progress + 1 == N && (q & M)) || (d == 48 && M == 4)) {
            advance();
            advanced = true;
        } else if (prevDir != 32 && d == 32 && M == 2) {
            loopStart = i;
        } else if (d == 16) {
            if (prevDir != 48 && M == 2) {
                advance();
                advanced = true;
            }
        } else if ((q == 1 && M == 2 && prevDir == 32) ||
                   ((prevQ & 4) && d == 15 && M == 2 && dif_dir(prevDir - 32, d) > 9)) {
            if (records[progress] == 0) records[progress] = static_cast<int16_t>(loopStart);
            ++progress;
            advance();
            advanced = true;
        }
        if (!advanced && !((q & Mp) || (d == 16 && Mp == 2) || ((d == 32 || d == 48) && Mp == 4)) &&
            progress > 0) {
            clear_loop();
            loopStart = -1;
        }
        if (completed) {
            // A loop gets its own cut only if step i did not already produce one that can be
            // stored.
            if (pos < 1) {
                int s = records[0];
                while (s > 0 && cs.dir(s - 1) == 48)
                    --s;
                int xs = cs.pt(s).x;
                // If the pen has not got past the x where the loop began, the line to cut at moves
                // halfway towards record 1: with a start at x 20, the pen at 18 and record 1 at
                // 40, xs becomes 30.
                if (cs.pt(i).x <= xs) xs = (xs + cs.pt(records[1]).x) / 2;
                int k = i - 1;
                // Walks back to the last step that ends at or left of xs, so k + 1 is where the
                // pen passed it for the last time. The test after the loop repeats the comparison
                // because with k still at i - 1 nothing has yet shown that step i ends beyond xs.
                while (k >= 0 && cs.pt(k).x > xs)
                    --k;
                if (k > s && cs.pt(k + 1).x > xs) {
                    pos = k + 1;
                    kind = 5;
                }
            }
            clear_loop();
        }

        lastKind = kind;
        prevPrevDir = prevDir;
        prevDir = d;
        prevQ = q;
        // A cut at step 0 is not stored. A kind 5 position was searched backwards and can lie
        // before the last candidate, so it is inserted in order; the other kinds lie at i - 1,
        // which only grows.
        if (pos > 0) {
            if (kind == 5 && cands.count > 0 && pos < cands.items[cands.count - 1].step)
                cands.insert_ordered({pos, kind});
            else
                cands.append({pos, kind});
        }
    }
}

// Whether the valley of the kind 4 cut candidate k is the pen wobbling on a flat run: the pen is never
// more than a twentieth of the stroke's height above the valley from the candidate before it to the one
// after it (a dip on the top of an arch or along a bar), or, on the stroke's first piece, since the
// stroke's start (the bar a printed e starts with, before it rises into its loop). A join between
// letters has a letter's height on at least one side.
bool shallow_valley(const CutStroke& cs, const Marks& cands, int k) {
    // For the first candidate the run before it starts at the first point, and for the last one
    // the run after it ends with the stroke. With a stroke height of 100, a rise of 4 on a side
    // counts as flat (80 < 100) and one of 5 does not.
    const int c = cands.items[k].step;
    const int before = k > 0 ? cands.items[k - 1].step : -1;
    const int after = k + 1 < cands.count ? cands.items[k + 1].step : cs.n - 1;
    const int bottom = cs.pt(c).y, height = cs.box(-1, cs.n - 1).height();
    const bool flatBefore = 20 * (bottom - cs.box(before, c).top) < height;
    const bool flatAfter = 20 * (bottom - cs.box(c, after).top) < height;
    return flatBefore && (flatAfter || k == 0);
}

// Step B: the removal rules. Returns the next index to examine, or -1 when candidate k stays.
int removal_rules(const CutStroke& cs, Marks& cands, int k) {
    // Rules are tried in order and the first that removes something returns at once, because c, cn
    // and the neighbours are then out of date. Returning k examines the candidate that has slid
    // into the gap; returning k - 1 re-examines the current one after its predecessor went.
    const int n = cs.n;
    const int c = cands.items[k].step, kind = cands.items[k].kind;
    const bool hasNext = k + 1 < cands.count;
    const int cn = hasNext ? cands.items[k + 1].step : n - 1;
    const int q0 = quadrant(cs.dir(c)), q1 = c + 1 < n ? quadrant(cs.dir(c + 1)) : 0;
    const point_type C = cs.pt(c);

    if (k > 0) {  // B0
        const int p = cands.items[k - 1].step, pkind = cands.items[k - 1].kind;
        const int sum = cs.len_sum(p + 1, c);
        // Two candidates at most 2 steps and 15 units of path apart mark one corner. The earlier
        // one stays, except that a kind 4 outlives a kind 3 before it. A loop cut placed on the
        // same step as another candidate ends here too, since the path between them is 0.
        if (c - p <= 2 && sum <= 15) {
            if (pkind == 3 && kind == 4) {
                cands.remove(k - 1);
                return k - 1;
            }
            cands.remove(k);
            return k;
        }
        const point_type A = cs.pt(p + 1);
        // A kind 0 cut after a loop cut goes when the path to it is nearly straight, below 1.3
        // times the chord: for a chord of 100, a path of 129 removes it and 130 keeps it.
        if (pkind == 5 && kind == 0 && sum * 10 < 13 * length(A.x, A.y, C.x, C.y)) {
            cands.remove(k);
            return k;
        }
    }
    if (kind == 1 && hasNext && cands.items[k + 1].kind == 4 && cs.back(c, Pattern2_21) < 0) {  // B1
        cands.remove(k);
        return k;
    }
    if ((q0 & 8) && (q1 & 1)) {  // B2
        int r = cs.back(c, Pattern3_432);
        if (r < 0) r = cs.back(c, Pattern2_43);
        const int f = c + 1 < n ? cs.fwd(c + 1, Pattern1_1) : -1;
        // A is the point before the descent and F the end of the rise after the valley. The valley
        // is dropped if F lies less than 6 to the right of A and at most a quarter of the
        // descent's box height below it, 10 for a height of 40: the pen came back up about where
        // it started.
        if (r >= 0 && f > 0) {
            const point_type A = cs.pt(r - 1), F = cs.pt(f);
            if (F.x - A.x < 6 && 4 * (F.y - A.y) <= cs.box(r - 1, c).height()) {
                // A next candidate at the top of the same rise goes as well. It is removed first,
                // since removing k would shift its index.
                const bool alsoNext = hasNext && std::abs(cands.items[k + 1].step - f) <= 1;
                if (alsoNext) cands.remove(k + 1);
                cands.remove(k);
                return k;
            }
        }
    }
    if ((q0 & 12) && (q1 & 1)) {  // B3
        int r = cs.back(c, Pattern3_432);
        if (r < 0) r = cs.back(c, Pattern2_32);
        int16_t* used = Pattern3_143;
        int f = c + 1 < n ? cs.fwd(c + 1, used) : -1;
        if (f < 0 && c + 1 < n) f = cs.fwd(c + 1, used = Pattern2_14);
        if (f < 0 && c + 1 < n) f = cs.fwd(c + 1, used = Pattern2_13);
        if (r >= 0 && f > 0) {
            // The slots belong to the pattern whose search succeeded, which is why used is kept up
            // to date through the fallbacks.
            const int s = pattern_slots(used)[1];
            const point_type A = cs.pt(r - 1), S = cs.pt(s - 1), F = cs.pt(f);
            // The cut is dropped when the pen afterwards sinks below it by more than the height of
            // the piece before: with a height of 20, a further fall of 21 removes it and one of 20
            // does not.
            if (S.x <= A.x && A.y < C.y && S.y < C.y && cs.box(r - 1, c).height() < F.y - C.y) {
                cands.remove(k);
                return k;
            }
        }
    }
    if (hasNext && (q0 & 6) && (q1 & 8)) {  // B4
        const point_type Q = cs.pt(cn);
        // The run to the next candidate is nearly level and nearly straight: for 39 units across
        // it may fall by at most 8 (900 < 1000), and its path may be at most 1.2 times the chord.
        // The candidate that ends the run slides into k, and returning k + 1 passes over it.
        if (Q.x >= C.x && Q.y >= C.y && (Q.y - C.y) * 100 + 100 < (std::abs(Q.x - C.x) + 1) * 25 &&
            cs.len_sum(c + 1, cn) * 10 <= 12 * length(C.x, C.y, Q.x, Q.y)) {
            cands.remove(k);
            return k + 1;
        }
    }
    if ((q0 & 8) && (q1 & 1)) {  // B5
        int r = cs.back(c, Pattern3_432);
        if (r < 0) r = cs.back(c, Pattern2_43);
        int f = c + 1 < n ? cs.fwd(c + 1, Pattern3_123) : -1;
        if (f < 0 && c + 1 < n) f = cs.fwd(c + 1, Pattern2_12);
        if (r >= 0 && f > 0) {
            // G is the farther of the two ends found, so the last condition also looks beyond F. G
            // must remain above the cut by more than a fifth of the box height: 11 is enough for a
            // height of 50 and 10 is not.
            const int g = std::max(f, c + 1 < n ? cs.fwd(c + 1, Pattern4_1234) : -1);
            const point_type A = cs.pt(r - 1), F = cs.pt(f), G = cs.pt(g);
            if ((F.x < C.x || F.x - A.x < 6) && F.y < C.y && 2 * (F.y - A.y) <= cs.box(r - 1, c).height() &&
                std::abs(F.y - A.y) < std::abs(F.y - C.y) && 2 * cs.box(c, g).height() < 10 * (C.y - G.y)) {
                cands.remove(k);
                return k;
            }
        }
    }
    if ((q0 & 8) && (q1 & 1) && k > 0) {  // B6
        const int p = cands.items[k - 1].step;
        const int f = cs.fwd(c, Pattern1_1);
        // The piece from the previous cut to this one is a single run, and so is the one after it.
        // If their chords differ by less than 4 of 64 directions, under 22.5 degrees, the pen went
        // straight on through the cut.
        if (cs.fwd(p, Pattern1_4) == c && f > 0) {
            const point_type Pp = cs.pt(p), F = cs.pt(f);
            if (dif_dir(dir_64(Pp.x, Pp.y, C.x, C.y), dir_64(C.x, C.y, F.x, F.y)) < 4) {
                cands.remove(k);
                return k;
            }
        }
    }
    {  // B7
        const Box b1 = cs.box(k > 0 ? cands.items[k - 1].step : 0, c);
        // The cut is the lowest point of its piece, but the next piece hardly rises and then goes
        // clearly deeper, so the descent merely paused. For a height of 50 the next piece must
        // stay less than 10 above the cut and reach more than 25 below it.
        if (C.y == b1.bottom) {
            const Box b2 = cs.box(c, cn);
            const int h = b1.height();
            if (b1.bottom - h / 5 < b2.top && h < 2 * (b2.bottom - b1.bottom)) {
                cands.remove(k);
                return k;
            }
        }
    }
    // The same pause test as B7 with a quarter in place of a fifth, and with pieces bounded by
    // patterns instead of neighbouring cuts. The first pattern that is found decides f, so their
    // order matters.
    if (q0 & 4) {  // B8
        int r = cs.back(c, Pattern2_34);
        if (r < 0) r = cs.back(c, Pattern1_3);
        int f = -1;
        if (c + 1 < n)
            for (int16_t* pat : {Pattern3_143, Pattern2_43, Pattern2_14, Pattern1_4})
                if ((f = cs.fwd(c + 1, pat)) >= 0) break;
        if (r >= 0 && f > 0 && cs.dir(f) >= 32 && cs.dir(f) <= 51) {
            const Box b1 = cs.box(r - 1, c), b2 = cs.box(c, f);
            const int h = b1.height();
            if (b1.bottom - h / 4 < b2.top && h < 2 * (b2.bottom - b1.bottom)) {
                cands.remove(k);
                return k;
            }
        }
    }
    if (kind == 5 && k > 0 && cands.items[k - 1].kind == 2) {  // B9
        const int p = cands.items[k - 1].step;
        // If the kind 2 cut's own step is above direction 16 and the steps between it and the loop
        // cut are at most 16, nothing but one stretch lies between the two, and the loop cut alone
        // stays.
        bool between = cs.dir(p) > 16;
        for (int t = p + 1; t < c && between; ++t)
            between = cs.dir(t) <= 16;
        if (between) {
            cands.remove(k - 1);
            return k - 1;
        }
    }
    if (kind == 4 && shallow_valley(cs, cands, k)) {  // B11
        cands.remove(k);
        return k;
    }
    if (kind == 5) {  // B10
        int r = cs.back(c, Pattern3_123);
        if (r < 0) r = cs.back(c, Pattern2_13);
        if (r > 0) {
            bool removed = false;
            // Candidates inside the loop's own pattern, from r up to the cut, are dropped in
            // favour of the loop cut. Going downwards keeps the indices still to be visited valid
            // after a removal.
            for (int j = k - 1; j >= 0; --j)
                if (cands.items[j].step >= r && cands.items[j].step < c) {
                    cands.remove(j);
                    removed = true;
                }
            if (removed) return k + 1;
        }
    }
    return -1;
}

// Declared here because the two DetectPointsCross functions call it before its definition; both
// unnamed namespace blocks in a source file are the same namespace.
int cross_of_list(WordSegParam& param, point_type* list, int startB);

// Step C: cuts that would only split off a tail or a lead-in.
void drop_tail_and_lead_in(const CutStroke& cs, Marks& cands) {
    const int n = cs.n;
    if (cs.tails) {
        // The candidate before the last also goes when the tail and the piece before it form one flat hook.
        auto drop_hooked_previous = [&](int c, const Box& tail) {
            // The last candidate is still in the list at this point, so its predecessor is at
            // count - 2. The tail has to be wide, at least 15 across for h = 10, and must end
            // above the lower half of the piece before it.
            if (cands.count < 2) return;
            const int pc = cands.items[cands.count - 2].step;
            const int h = tail.bottom - tail.top + 1, w = tail.right - tail.left;
            const Box b = cs.box(pc, c);
            if (15 * h < 10 * (w + 1) && cs.match(pc + 1, c, Pattern1_1) &&
                tail.bottom < b.bottom - (b.bottom + 1 - b.top) / 2)
                cands.remove(cands.count - 2);
        };
        // Works from the end: once a cut is dropped its tail merges into the piece before, and the
        // next round judges the longer tail of the previous candidate. The first cut that stays
        // ends the search.
        while (cands.count > 0) {
            const int c = cands.items[cands.count - 1].step;
            const int first = c + 1, last = n - 1;
            const Box tail = cs.box(c, n - 1);
            const int h = tail.bottom - tail.top + 1, w = tail.right - tail.left;
            bool remove = false;
            const int strokeHeight = cs.box(-1, n - 1).height();
            if (last - first + 1 < 2) {
                remove = true;
            } else if (20 * h < strokeHeight && 4 * w < strokeHeight) {
                // A flat run-out too short to be a letter (the hook at the foot of a t).
                remove = true;
            } else if (cs.match(first, last, Pattern1_1) || cs.match(first, last, Pattern1_3)) {
                remove = true;
            } else if (cs.match(first, last, Pattern1_4)) {
                drop_hooked_previous(c, tail);
                remove = true;
            } else if (cs.match(first, last, Pattern2_12) || cs.match(first, last, Pattern2_34)) {
                remove = true;
            } else if (cs.match(first, last, Pattern2_41) &&
                       (h < 2 * (cs.pt(n - 1).y - cs.pt(c).y) ||
                        (2 * h <= w && 100 * h < kFlatHookMaxHeightPercent * strokeHeight))) {
                if (2 * h <= w) drop_hooked_previous(c, tail);
                remove = true;
            } else if (cs.match(first, last, Pattern3_121) || cs.match(first, last, Pattern3_341) ||
                       (cs.match(first, last, Pattern3_123) &&
                        100 * h < kCurlTailMaxHeightPercent * strokeHeight)) {
                remove = true;
            } else if (cs.match(first, last, Pattern4_1234) && cs.pt(n - 1).y < cs.pt(c + 1).y &&
                       cs.pt(n - 1).x < cs.pt(c + 1).x) {
                remove = true;
            }
            if (!remove) break;
            cands.remove(cands.count - 1);
        }
    }

    EngineState& st = engine(cs.param);
    // Works from the start in the same way: a lead-in that is dropped joins the next piece, and
    // the new first cut is then tested with the longer piece. A cut within the first three steps
    // goes without further tests.
    while (cands.count > 0) {
        const int c0 = cands.items[0].step;
        if (c0 > 2) {
            const bool upstroke = cs.match(0, c0, Pattern1_1) != 0;
            bool turning = false;
            // Holds when some step is more than 2 directions away from 0. A first piece that is
            // neither a plain upstroke nor almost level to the right is therefore part of a
            // letter, and its cut stays.
            for (int k = 0; k <= c0 && !turning; ++k)
                turning = cs.dir(k) >= 3 && cs.dir(k) <= 61;
            if (!upstroke && turning) break;
            // An upstroke that touches or crosses the stroke before it (32 or more) keeps its cut.
            // This call takes a number of points, hence the + 1, while DetectPointsCross further
            // down takes the index of the last point.
            if (upstroke && !cs.previousFromBoxes && cs.previous != nullptr) {
                if (DetectPointsCross_Pellam(cs.param, cs.previous, kWorkPointCapacity - 1, cs.P,
                                             cs.S[c0].point + 1) >= 32)
                    break;
            } else if (upstroke && cs.previousFromBoxes && cs.stroke > 0) {
                get_box_pointer(st.f, static_cast<int16_t>(cs.stroke - 1), 1);
                const int span = st.f.charEndPoint - st.f.charStartPoint;
                const int lastA = std::min(span - 2, 997);
                if (DetectPointsCross(cs.param, cs.stroke - 1, 0, lastA, cs.stroke, 0, 0, cs.S[c0].point) >=
                    32)
                    break;
            }
        }
        cands.remove(0);
    }
}

// The first later step of steps from..end whose direction is not `skip`, or -1.
int first_other(const CutStroke& cs, int from, int end, int skip) {
    for (int k = from; k <= end && k < cs.n; ++k)
        if (cs.dir(k) != skip) return k;
    return -1;
}

// The type of a turn at step i - 1, or 0.
int turn_type(const CutStroke& cs, int i, int end, int prevDir, int prevQ, int d, int q) {
    // The tests run in order and the first hit decides. The early ones accept axis steps through
    // the & tests, while the later ones want a plain quadrant before the turn and mostly ask for a
    // sharp change: D of at least 12, or isTurnPoint over the run that follows.
    const int D = dif_dir(prevDir, d);
    const point_type* P = cs.P;
    const PointInfo* S = cs.S;
    // Types 8 and 7 differ in the side of the exact reverse the pen turned to: after direction 8
    // the reverse is 40, so 42 gives 8 and 38 gives 7.
    if ((prevQ & 1) && (q & 4)) return d - 32 >= prevDir ? 8 : 7;
    if ((prevQ & 4) && (q & 1)) return 2;
    if ((prevQ & 2) && (q & 8)) {
        if (d != 48) return 1;
        const int k = first_other(cs, i + 1, end, 16);
        return k >= 0 && cs.dir(k) < 48 ? 10 : 1;
    }
    if ((prevQ & 8) && (q & 2)) {
        if (d != 16) return 12;
        // A run of direction 16 belongs to neither side, so the first different step decides: 16,
        // 16, 12 gives type 4 and 16, 16, 20 gives 12. If none follows within the piece it is 12.
        const int k = first_other(cs, i + 1, end, 16);
        return k >= 0 && cs.dir(k) < 16 ? 4 : 12;
    }
    if (prevQ == 1 && (q & 8)) {
        int e;
        if (D >= 12 || ((e = cs.fwd(i, Pattern1_4)) >= 1 && isTurnPoint(P, S, prevDir, i, e, 1, 8))) return 9;
    }
    if (prevQ == 8 && (q & 1)) {
        const bool exception = ((prevDir == 48 || prevDir == 49) && d >= prevDir - 32) ||
                               (d == 16 && i + 1 < cs.n && quadrant(cs.dir(i + 1)) == 2);
        if (!exception) return 4;
        int e;
        if (D >= 12 || ((e = cs.fwd(i, Pattern1_1)) >= 1 && isTurnPoint(P, S, prevDir, i, e, 8, 1))) return 4;
    }
    if (prevQ == 2 && (q & 4)) {
        int e;
        if (D >= 12 || ((e = cs.fwd(i, Pattern1_3)) >= 1 && isTurnPoint(P, S, prevDir, i, e, 2, 4)) ||
            cs.back(i - 1, Pattern2_21) >= 0 || cs.back(i - 1, Pattern1_1) >= 0)
            return 10;
    }
    if (prevQ == 4) {
        if (((q & 2) || d == 32) && D >= 12) return 11;
        int e;
        if ((q & 2) && (((e = cs.fwd(i, Pattern1_2)) >= 1 && isTurnPoint(P, S, prevDir, i, e, 4, 2)) ||
                        cs.fwd(i, Pattern2_21) >= 0 || cs.fwd(i, Pattern1_1) >= 0))
            return 11;
        if ((q & 8) && D >= 12) return 3;
    }
    if (prevQ == 8) {
        if (((q & 4) || d == 48) && D >= 12) return 13;
        int e;
        if ((q & 4) && (e = cs.fwd(i, Pattern1_3)) >= 1 && isTurnPoint(P, S, prevDir, i, e, 8, 4)) return 13;
    }
    return 0;
}

// Step D: the turn points of every piece.
void find_turns(const CutStroke& cs, const Marks& cuts, Marks& turns) {
    const int n = cs.n;
    // There is one more piece than there are cuts, so the last round covers the stretch after the
    // last cut, or the whole stroke if there is none.
    for (int p = 0; p <= cuts.count && turns.count < kMaxCuts; ++p) {
        const int prevCut = p > 0 ? cuts.items[p - 1].step : -1;
        const int ownCut = p < cuts.count ? cuts.items[p].step : -1;
        // A turn needs a step before it inside the same piece, so the search starts at the piece's
        // second step. With cuts at 4 and 12, i runs from 6 to 11 and turns can fall on 5 to 10. A
        // first step shorter than 20 is left out as too unsteady for comparison.
        int start = p > 0 ? prevCut + 2 : 1;
        if (start == 1 && n > 0 && cs.S[0].len < 20) start = 2;
        const int end = p < cuts.count ? ownCut - 1 : n - 2;
        if (start < 1 || start > end) continue;
        int prevDir = cs.dir(start - 1), prevQ = quadrant(prevDir);
        for (int i = start; i <= end && turns.count < kMaxCuts; ++i) {
            const int d = cs.dir(i);
            if (cs.S[i].len < 3) {
                if (dif_dir(d, prevDir) >= 10 && (i + 1 >= n || dif_dir(d, cs.dir(i + 1)) >= 10)) continue;
                const int own = quadrant(d);
                // A short step that enters another quadrant counts only if the next step confirms
                // that quadrant.
                if (own != prevQ && (i + 1 >= n || quadrant(cs.dir(i + 1)) != own)) continue;
            }
            const int q = axis_bits(d, prevQ);
            const int type = turn_type(cs, i, end, prevDir, prevQ, d, q);
            const int at = i - 1;
            // A turn on the first step after a cut is accepted only if that step is at least 10
            // long; otherwise it would merely repeat the corner of the cut.
            if (type != 0 && at >= 0 && at != prevCut && (at != prevCut + 1 || cs.S[at].len >= 10) &&
                at != ownCut)
                turns.append({at, type});
            prevDir = d;
            prevQ = q;
        }
    }
}

bool cut_between(const Marks& cuts, int from, int to) {
    // The range is half open: a cut on the earlier turn's own step separates the two turns, one on
    // the later turn's step does not.
    for (int k = 0; k < cuts.count; ++k)
        if (cuts.items[k].step >= from && cuts.items[k].step < to) return true;
    return false;
}

// Step E: the turn filter.
void filter_turns(const CutStroke& cs, const Marks& cuts, Marks& turns) {
    int t = 0;
    // After a removal the loop continues without moving t, so the turn that slides into the gap is
    // tested against its new predecessor.
    while (t < turns.count) {
        const Mark cur = turns.items[t];
        if (t > 0) {
            const Mark prev = turns.items[t - 1];
            if (cur.kind == 10 && prev.kind == 8 && !cut_between(cuts, prev.step, cur.step)) {
                turns.remove(t);
                continue;
            }
        }
        if (cur.kind == 2) {
            int nextCut = -1;
            for (int k = 0; k < cuts.count && nextCut < 0; ++k)
                if (cuts.items[k].step > cur.step) nextCut = k;
            const int nextTurn = t + 1 < turns.count ? turns.items[t + 1].step : cs.n;
            // A type 2 turn goes when only steps of direction exactly 0 lead from it to a kind 4
            // cut and no other turn comes before that cut: the level run and the cut are one
            // bottom.
            if (nextCut >= 0 && cuts.items[nextCut].step < nextTurn && cuts.items[nextCut].kind == 4) {
                bool flat = true;
                for (int k = cur.step + 1; k <= cuts.items[nextCut].step && flat; ++k)
                    flat = cs.dir(k) == 0;
                if (flat) {
                    turns.remove(t);
                    continue;
                }
            }
        }
        if (t > 0) {
            const Mark prev = turns.items[t - 1];
            if (cur.step - prev.step <= 2 && cs.len_sum(prev.step + 1, cur.step) <= 15) {
                // Turns at most 2 steps and 15 units apart count as one. The later one goes,
                // unless a type 3 is followed by a type 4, when the 4 is kept as the candidates do
                // with those kinds.
                turns.remove(prev.kind == 3 && cur.kind == 4 ? t - 1 : t);
                continue;
            }
        }
        if (cur.kind == 4 || cur.kind == 9) {
            int lastCut = -1;
            for (int k = 0; k < cuts.count; ++k)
                if (cuts.items[k].step < cur.step) lastCut = k;
            if (lastCut >= 0) {
                const Mark cut = cuts.items[lastCut];
                // A type 4 or 9 turn this close behind a cut is the cut's own corner seen again. A
                // type 9 is dropped only after a kind 0 cut.
                if (cur.step - cut.step <= 2 && cs.len_sum(cut.step + 1, cur.step) <= 15 &&
                    !(cur.kind == 9 && cut.kind != 0)) {
                    turns.remove(t);
                    continue;
                }
            }
        }
        if (t > 0) {
            // Two turns of one kind in a row: between them the pen must have turned back the other
            // way, and a bend too slight to count as a turn leaves them one turn, the pen wobbling
            // on it (the flat top of a printed e's loop).
            const Mark prev = turns.items[t - 1];
            if (cur.kind == prev.kind && !cut_between(cuts, prev.step, cur.step)) {
                turns.remove(t);
                continue;
            }
        }
        if (t > 0) {
            const Mark prev = turns.items[t - 1];
            if (cur.kind == 10 && prev.kind == 7 && !cut_between(cuts, prev.step, cur.step)) {
                turns.remove(t);
                continue;
            }
        }
        ++t;
    }
}

}  // namespace

// Returns param.pointInfo itself, so the next call overwrites the steps. Either count pointer may
// be null.
PointInfo* GetPointInfoAry(WordSegParam& param, const point_type* points, int, int* stepCount,
                           int* totalLength) {
    PointInfo* steps = param.pointInfo;
    int n = 0, total = 0, start = 0;
    if (points[0].x != -1) {
        for (int k = 1; k < kWorkPointCapacity && points[k].x != -1 && n < kPointInfoSlots; ++k) {
            const point_type s = points[start], p = points[k];
            const int len = length(s.x, s.y, p.x, p.y);
            // A point no more than 1 from the start of the step is passed over and start stays
            // put, so slow movement adds up until it makes a step. For lengths of 1 and then 2
            // from start, the second point ends the step.
            if (len <= 1) continue;
            steps[n++] = PointInfo{static_cast<int16_t>(dir_64(s.x, s.y, p.x, p.y)),
                                   static_cast<int16_t>(len), static_cast<int16_t>(k)};
            total += len;
            start = k;
        }
    }
    if (stepCount) *stepCount = n;
    if (totalLength) *totalLength = total;
    return steps;
}

// The box is filled as left, top, right, bottom. Only step end points count, not the points passed
// over between them, and an empty range leaves the minima at 0x7FFF and the maxima at 0.
int GetPointBoundBox(WordSegParam& param, const PointInfo* steps, int first, int last, int16_t box[4]) {
    const point_type* P = engine(param).f.workPoints;
    box[0] = box[1] = 0x7FFF;
    box[2] = box[3] = 0;
    for (int k = first; k <= last; ++k) {
        const point_type p = k < 0 ? P[0] : P[steps[k].point];
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
    }
    return 1;
}

int isTurnPoint(const point_type* points, const PointInfo* steps, int refDir, int at, int until,
                int maskBefore, int maskAfter) {
    // One step after `at` that differs from refDir by 12 or more, at least 67.5 degrees, settles
    // it. Otherwise a gradual bend is judged by two chords, one over the run before the turn and
    // one over the run after it.
    if (until > at)
        for (int k = until; k > at; --k)
            if (dif_dir(static_cast<int8_t>(steps[k].dir), refDir) > 11) return 1;
    int far = until;
    for (int k = at + 1; k <= until; ++k)
        if (quadrant(static_cast<int8_t>(steps[k].dir)) == maskAfter) far = k;
    // Goes back over the steps that share the bit of maskBefore, then forward past those that are
    // not exactly that quadrant, so the first chord does not begin on axis steps.
    int start = at - 1;
    while (start >= 0 && (quadrant(static_cast<int8_t>(steps[start].dir)) & maskBefore))
        --start;
    ++start;
    while (start < at && quadrant(static_cast<int8_t>(steps[start].dir)) != maskBefore)
        ++start;
    const point_type first = points[steps[0].point];
    const point_type a = start > 0 ? points[steps[start - 1].point] : first;
    const point_type b = at > 0 ? points[steps[at - 1].point] : first;
    const point_type c = points[steps[far].point];
    return dif_dir(dir_64(a.x, a.y, b.x, b.y), dir_64(b.x, b.y, c.x, c.y)) > 11 ? 1 : 0;
}

int16_t GetStrokeCutPos(WordSegParam& param, int stroke) {
    EngineState& st = engine(param);
    if (stroke < 0 || stroke >= kWordStrokes) return 0;
    // Has to come before the cutting, which reads the stroke from workPoints and takes only its
    // number as an argument.
    get_box_data(st.f, static_cast<int16_t>(stroke), 1);
    StrokeCutInfo& info = param.strokeCuts[stroke];
    const int16_t n = CutStrokeInBuffer(param, stroke, info, true, nullptr, true);
    // A stroke whose ends lie nine tenths of its path apart holds no turn a letter could end at: a cut
    // there is the pen's wobble (a one-unit dip in a t's bar is a bottom turn to the rules above).
    if (n > 0) {
        const point_type* P = st.f.workPoints;
        // pointSlots counts the end mark too, so the last real point is at pointSlots - 2. A path
        // of 200 loses its cuts when its ends are 180 or more apart; the turns already found stay
        // in info.
        const int last = info.pointSlots - 2;
        if (last > 0 && 10 * QZHWRlong_length(P[0].x, P[0].y, P[last].x, P[last].y) >= 9 * info.totalLength) {
            info.cutCount = 0;
            return 0;
        }
    }
    return n;
}

int16_t CutStrokeInBuffer(WordSegParam& param, int stroke, StrokeCutInfo& info, bool previousFromBoxes,
                          const point_type* previous, bool tails) {
    EngineState& st = engine(param);
    const point_type* P = st.f.workPoints;
    int m = 0;
    while (m < kWorkPointCapacity - 1 && P[m].x != -1)
        ++m;
    info.pointSlots = static_cast<int16_t>(m + 1);
    int n = 0, total = 0;
    PointInfo* S = GetPointInfoAry(param, P, 0, &n, &total);
    info.totalLength = static_cast<int16_t>(total);
    // The loop progress outlives a call, so a loop left half finished by the previous stroke would
    // otherwise carry on into this one.
    for (int k = 0; k <= SearchPattern[0]; ++k)
        SearchPattern[SearchPattern[0] + 1 + k] = 0;

    CutStroke cs{param, stroke, P, S, n};
    cs.previousFromBoxes = previousFromBoxes;
    cs.previous = previous;
    cs.tails = tails;
    Marks cuts;
    if (n >= 2) {
        find_candidates(cs, cuts);
        int k = 0;
        while (k < cuts.count) {
            const int next = removal_rules(cs, cuts, k);
            // A negative result means the candidate stays and the next one is examined; any other
            // result is the index to go on with after a removal.
            k = next < 0 ? k + 1 : std::max(next, 0);
        }
        drop_tail_and_lead_in(cs, cuts);
    }
    info.cutCount = static_cast<int16_t>(cuts.count);
    for (int k = 0; k < cuts.count; ++k) {
        // Callers get indices into the point buffer. Step indices would be of no use to them,
        // since steps skip points and pointInfo is reused.
        info.cutPoint[k] = S[cuts.items[k].step].point;
        info.cutKind[k] = static_cast<int16_t>(cuts.items[k].kind);
    }

    Marks turns;
    if (n >= 2) {
        find_turns(cs, cuts, turns);
        filter_turns(cs, cuts, turns);
    }
    info.turnCount = static_cast<int16_t>(turns.count);
    for (int k = 0; k < turns.count; ++k) {
        info.turnPoint[k] = S[turns.items[k].step].point;
        info.turnType[k] = static_cast<int16_t>(turns.items[k].kind);
    }
    return info.cutCount;
}

int DetectPointsCross(WordSegParam& param, int strokeA, int firstA, int lastA, int strokeB, int firstB, int,
                      int lastB) {
    EngineState& st = engine(param);
    FeatureWork& f = st.f;
    if (strokeA < 0 || strokeB < 0 || strokeA >= f.rawStrokeCount || strokeB >= f.rawStrokeCount) return 0;
    // Both ranges include their last index, and each must span at least two points; otherwise the
    // result is 0, which is not the same as 16 for strokes that lie apart.
    if (firstA >= lastA || firstB >= lastB || firstA < 0 || firstB < 0) return 0;
    point_type* list = param.crossMap;
    int n = 0;
    int startB = 0;
    for (int side = 0; side < 2; ++side) {
        // The points are copied into crossMap as A, an end mark, then B. With three points in A
        // the mark is at 3 and startB is 4.
        const int s = side == 0 ? strokeA : strokeB;
        const int first = side == 0 ? firstA : firstB;
        int last = side == 0 ? lastA : lastB;
        get_box_pointer(f, static_cast<int16_t>(s), 1);
        const int F = f.charStartPoint;
        const int span = std::min(f.charEndPoint - F, kWorkPointCapacity);
        last = std::min(last, span - 2);
        if (side == 1) startB = n;
        for (int k = first; k <= last && F + k < kRawPointCapacity; ++k) {
            if (f.rawPoints[F + k].x == -1) break;
            list[n++] = f.rawPoints[F + k];
        }
        list[n++] = {-1, -1};
    }
    // The last stroke's mark becomes (-1, 0), the end of the whole list, which the scaling and
    // drawing need in order to stop.
    list[n - 1] = {-1, 0};
    return cross_of_list(param, list, startB);
}

int DetectPointsCross_Pellam(WordSegParam& param, const point_type* a, int countA, const point_type* b,
                             int countB) {
    if (a == nullptr || b == nullptr) return 0;
    point_type* list = param.crossMap;
    int n = 0;
    int startB = 0;
    for (int side = 0; side < 2; ++side) {
        const point_type* run = side == 0 ? a : b;
        // Each run is capped so that both and their end marks fit the crossing list.
        const int count = std::min(side == 0 ? countA : countB, kWorkPointCapacity - 1);
        if (side == 1) startB = n;
        // A run also ends early at an x of -1 or at (-2, -2), so a caller may pass a large count
        // and rely on the end mark.
        for (int k = 0; k < count && run[k].x != -1 && !(run[k].x == -2 && run[k].y == -2); ++k)
            list[n++] = run[k];
        // startB is still 0 for the first run and equals n at the start of the second, so this one
        // test finds an empty run on either side.
        if (n == startB) return 0;
        list[n++] = {-1, -1};
    }
    list[n - 1] = {-1, 0};
    return cross_of_list(param, list, startB);
}

namespace {
int cross_of_list(WordSegParam& param, point_type* list, int startB) {
    // Scales the list in place, which is why both callers pass a copy and not the stroke's own
    // points. Size 63 fits the cell range 0..63 of the bitmap.
    SimpleNormalization(list, 63);
    // recogResult is borrowed as the bitmap, so what it held before is lost.
    uint32_t* bitmap = reinterpret_cast<uint32_t*>(param.recogResult);
    BuildBitmap2(list, bitmap);
    const point_type* a = list;
    const point_type* b = list + startB;
    // An empty stroke has no last point, and a[nA - 1] below would read before its start.
    if (a[0].x == -1 || b[0].x == -1) return kCrossApart;
    int nA = 0, nB = 0;
    while (a[nA].x != -1)
        ++nA;
    while (b[nB].x != -1)
        ++nB;
    // Integer division on the scaled strokes: a larger side of 63 gives 1 and one of 62 gives 0,
    // so only a stroke that spans the full frame by itself gets a factor.
    const int factorA = (StrokeLargerSide(a) + 1) / 64, factorB = (StrokeLargerSide(b) + 1) / 64;
    return ScanBitmapForTouchAndCross2(bitmap, 0, a[0], a[nA - 1], 1, b[0], b[nB - 1], a, b,
                                       StrokePathLength(a), StrokePathLength(b), factorA, factorB);
}
}  // namespace

HWR_NAMESPACE_END
