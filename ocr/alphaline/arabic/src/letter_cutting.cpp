// Word parts cut into letters at the valleys of their height above the baseline, each piece with its
// joining form.
#include <algorithm>
#include <vector>

#include "alphaline_arabic/script_passes.h"

namespace alphaline::arabic {

namespace {

enum class State { kLow, kRisen, kValley };

struct Cutter {
    ComponentPool* pool;
    ComponentRecord* line;
    const LabelMap& labels;
    ComponentRecord* body;
    int t, A, th, w;
    std::uint16_t *T, *B, *b;
    std::vector<std::int16_t> h;
    int toothLim;

    bool own(int x, int y) const {
        return labels.inside(x, y) && labels.at(x, y) == static_cast<std::uint16_t>(body->label);
    }

    // Step 1.1: a tall stroke through the baseline followed closely by a raised column forces a cut when
    // the outline comes down to the baseline again further on.
    bool forcedCut(int k, int* cand) const {
        if (k <= t || k >= w - t / 2) return false;
        if (T[k] - B[k] > A && B[k] < b[k]) {
            *cand = k;
            return false;
        }
        if (*cand < 0) return false;
        const bool raised = (B[k] - b[k]) * 10 >= 5 * A;
        if (!raised) return false;
        if (k - *cand >= 5) {
            *cand = -1;
            return false;
        }
        for (int j = k; j < w; ++j)
            if (B[j] < b[j]) {
                *cand = -1;
                return true;
            }
        return false;
    }

    // Step 1.2: a tail hanging below the baseline at the left end is flattened where it rises again.
    void flattenTail(int k, bool* tail) {
        const int dip = b[k] - t - B[k];
        if (T[k] - b[k] <= th || (dip >= 6 && (w - k >= t || dip <= t))) return;
        *tail = false;
        if (k < 1) return;
        const int previousDip = b[k - 1] - t - B[k - 1];
        if (previousDip <= t || k < A || k > 2 * A) return;
        const int rows = b[k - 1] - B[k - 1] + 1;
        const int need = rows >= 10 ? rows * 10 / 25 : 3;
        int background = 0;
        for (int y = B[k - 1]; y <= b[k - 1]; ++y)
            if (!own(body->xMin + k - 1, y)) ++background;
        if (background < need) return;
        int found = 0, j = -1;
        for (int c = k - 1; c > std::max(k - 4 - t, t); --c)
            if (T[c] <= b[c] + th && ++found == 4) {
                j = c;
                break;
            }
        if (j < 0) return;
        for (int c = j; c <= k - 1; ++c) {
            B[c] = static_cast<std::uint16_t>(std::max(0, b[c] - t));
            h[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(std::max(0, T[c] - b[c] - 4));
        }
    }

    // Step 1.3: the height above the baseline plus a capped dip below it, with two steps that drop a
    // column standing apart from the stroke before it.
    void columnHeight(int k) {
        const int up = std::max(0, T[k] - b[k]);
        const int dip = std::min(std::max(0, b[k] - 5 - t - B[k]), A);
        h[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(dip + up);
        if (k < 1) return;
        const int prev = h[static_cast<std::size_t>(k - 1)];
        const int x = body->xMin + k;
        if (k >= 4 && k < w - 2 && T[k - 1] >= 2 && up > prev + 4 && prev >= th - 2) {
            const int px = x - 1, py = T[k - 1];
            if (!(own(px, py) && own(px - 1, py) && own(px - 2, py) && !own(px + 2, py) &&
                  !own(px + 2, py - 1)))
                return;
            for (int j = k - 1; j > std::max(0, k - 9 * A / 10); --j)
                if (B[j] - b[j] > th) return;
            int background = 0;
            for (int y = T[k]; y > T[k] - up; --y)
                if (!own(x, y)) ++background;
            if (background >= (up >= 12 ? up / 3 : 3)) {
                T[k] = b[k];
                h[static_cast<std::size_t>(k)] = 0;
            }
        } else if (up > th && prev > up + 10 && prev > A && up >= 1) {
            for (int y = T[k]; y > T[k] - up; --y) {
                if (!own(x, y)) {
                    T[k] = b[k];
                    h[static_cast<std::size_t>(k)] = 0;
                } else if (own(x - 1, y)) {
                    break;
                }
            }
        }
    }

    void heights() {
        int cand = -1;
        bool tail = false;
        for (int k = 0; k < w; ++k) {
            if (forcedCut(k, &cand)) {
                h[static_cast<std::size_t>(k)] = -1;
                continue;
            }
            if (tail) flattenTail(k, &tail);
            columnHeight(k);
            if (k == 0) tail = b[0] - 5 - t - B[0] > 0;
        }
    }

    // Step 2: the walk skips the left end up to its first real stroke.
    int startColumn(State* state) const {
        const int left = body->xMin, right = body->xMax;
        int lim0 = T[0] >= b[0] - t ? (14 * t > 189 ? 14 * t / 10 : 18) : (12 * t > 89 ? 12 * t / 10 : 8);
        const int end = std::min(right, left + std::min(lim0, 5 * A / 10));
        const int thr = left + 7 * (end - left) / 10;
        *state = State::kLow;
        if (left + 1 >= end) return left + 1;
        for (int c = 1;; ++c) {
            const int x = left + c - 1;
            if (c >= w) return x + 1;
            const int above = T[c] - b[c];
            if (x < thr && above >= 9 * A / 10) {
                *state = State::kRisen;
                return x + 2;
            }
            if (x >= thr && above >= std::min(25 * t / 10, 65 * A / 100)) {
                *state = State::kRisen;
                return x + 2;
            }
            if (x >= thr && h[static_cast<std::size_t>(c)] < toothLim) return x + 1;
            if (x + 2 >= end) return x + 2;
        }
    }
};

// Replaces `body` by its letters; false when a piece cannot be had.
bool cutBody(Cutter& cu) {
    ComponentRecord* body = cu.body;
    const int left = body->xMin, right = body->xMax;
    cu.toothLim = cu.th < 6 ? cu.th - 1 : 4;
    if (cu.w >= 3 && cu.B[0] - cu.b[0] > cu.th && cu.B[1] - cu.b[1] > cu.th && cu.B[2] - cu.b[2] > cu.th)
        cu.toothLim = 2;
    cu.heights();
    State state;
    const int start = cu.startColumn(&state);
    std::vector<std::int16_t>& h = cu.h;
    bool letter = true, first = true, forcedBefore = false;
    int p0 = left, lastLow = 0, valley = -1, vd = 0, normalCuts = 0;
    ComponentRecord* lastPiece = nullptr;
    auto rises = [&](int k, int cur) {
        if (state == State::kLow && cur >= cu.th && cu.T[k] > cu.b[k] - cu.t) state = State::kRisen;
    };
    for (int x = start; x <= right; ++x) {
        const int k = x - left;
        const int cur = h[static_cast<std::size_t>(k)], prv = h[static_cast<std::size_t>(k - 1)];
        if (letter) {
            if (cur == prv) {
                if (cur >= cu.toothLim) {
                    rises(k, cur);
                } else {
                    if (state == State::kRisen) {
                        state = State::kValley;
                        valley = x;
                        vd = cur;
                    }
                    lastLow = x;
                }
            } else if (cur < prv) {
                if (cur >= cu.toothLim) {
                    rises(k, cur);
                } else {
                    if (state == State::kRisen) {
                        state = State::kValley;
                        valley = x;
                        vd = cur == 1 ? 0 : cur;
                    } else if (state == State::kValley) {
                        if (cur < vd && x - valley < 3) valley = x;
                        if (cur < vd) vd = cur;
                    }
                    lastLow = x;
                }
            } else if (state != State::kValley) {
                rises(k, cur);
            } else {
                const bool forced = prv == -1;
                ComponentRecord* piece =
                    SplitBodyColumns(cu.pool, cu.line, body, p0, std::max(p0, valley), body->previous, body);
                if (!piece) return false;
                ArabicFields& a = Ar(piece);
                if (first) {
                    if (forced) {
                        a.joinForm = kIsolated;
                    } else {
                        a.joinForm = kFinal;
                        first = false;
                        cu.toothLim = std::max(cu.toothLim, 4);
                        for (int c = valley - left; c < cu.w; ++c)
                            if (h[static_cast<std::size_t>(c)] != -1)
                                h[static_cast<std::size_t>(c)] =
                                    static_cast<std::int16_t>(std::max(0, cu.b[c] - 4 - cu.t - cu.B[c]) +
                                                              std::max(0, cu.T[c] - cu.b[c]));
                    }
                } else {
                    a.joinForm = forced ? kInitial : forcedBefore ? kFinal : kMedial;
                }
                if (!forced) ++normalCuts;
                forcedBefore = forced;
                lastPiece = piece;
                letter = false;
                state = State::kLow;
                valley = -1;
            }
        }
        if (!letter) {
            const int now = h[static_cast<std::size_t>(k)], before = h[static_cast<std::size_t>(k - 1)];
            if (now <= before && now < cu.toothLim) lastLow = x;
            if (now > before && now > cu.th) {
                p0 = lastLow;
                letter = true;
                state = State::kRisen;
            }
        }
    }
    if (!letter && lastPiece) {
        p0 = lastPiece->xMin;
        if (Ar(lastPiece).joinForm != kIsolated && Ar(lastPiece).joinForm != kInitial) --normalCuts;
        RemoveComponent(cu.pool, lastPiece);
    }
    ComponentRecord* piece =
        SplitBodyColumns(cu.pool, cu.line, body, std::min(p0, right), right, body->previous, body);
    if (!piece) return false;
    std::uint8_t form;
    if (forcedBefore) {
        const ComponentRecord* before = piece->previous;
        const bool open =
            before && IsBody(before) && (Ar(before).joinForm == kIsolated || Ar(before).joinForm == kInitial);
        form = open ? kIsolated : kInitial;
    } else {
        form = piece->xMin == left || normalCuts == 0 ? kIsolated : kInitial;
    }
    Ar(piece).joinForm = form;
    RemoveComponent(cu.pool, body);
    return true;
}

}  // namespace

bool SplitConnectedLetters(ComponentPool* pool, ComponentRecord* line, const LabelMap& labels,
                           const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r;) {
        ComponentRecord* next = r->next;
        ArabicFields& a = Ar(r);
        if (IsBody(r) && a.topProfile && a.bottomProfile && a.baselineRow) {
            Cutter cu{pool,
                      line,
                      labels,
                      r,
                      m.strokeWidth,
                      m.ascenderHeight,
                      m.toothHeight,
                      Width(r),
                      a.topProfile,
                      a.bottomProfile,
                      a.baselineRow,
                      std::vector<std::int16_t>(static_cast<std::size_t>(Width(r)), 0),
                      4};
            if (!cutBody(cu)) return false;
        }
        r = next;
    }
    return true;
}

}  // namespace alphaline::arabic

namespace alphaline::arabic {

namespace {

// Stroke widths a reh left joined at a word part's left end is wide at most (an isolated noon's bowl, which
// also rises at its left and hangs below the line, is wider).
constexpr int kJoinedRehWidestStrokes = 2;
// Tenths of the ascender height a joined reh rises above the baseline at most (a lam or an alef rises
// higher).
constexpr int kJoinedRehHighestTenths = 6;
// Pixels a joined reh hangs below the baseline's stroke at least (half a stroke width when that is more).
constexpr int kJoinedRehLeastDip = 2;
// Rows above the baseline, and below the bottom of its stroke, that the joining stroke's columns may show.
constexpr int kJoinSlackRows = 1;

// Whether a mark of the line stands over the columns [from, to] of `r`, above its baseline: the dot of a
// noon, whose bowl shows like a reh joined on.
bool markOver(const ComponentRecord* line, const ComponentRecord* r, int from, int to) {
    for (const ComponentRecord* c = line->firstChild; c; c = c->next) {
        if (!IsMark(c)) continue;
        const int centre = (c->xMin + c->xMax) / 2;
        if (centre >= r->xMin + from && centre <= r->xMin + to &&
            c->yMin > Ar(r).baselineRow[centre - r->xMin])
            return true;
    }
    return false;
}

// The last column of a reh that the cutting left joined to the letter before it at the left end of `r`:
// from the left edge, a narrow stroke that rises above the baseline and hangs below its stroke, then columns
// of the joining stroke alone with no mark over them, then a letter rising; -1 when `r` does not end so.
int joinedRehEnd(const ComponentRecord* line, const ComponentRecord* r, const LineMeasures& m) {
    const ArabicFields& a = Ar(r);
    const int w = Width(r), t = std::max(1, m.strokeWidth), th = std::max(2, m.toothHeight);
    const std::uint16_t *T = a.topProfile, *B = a.bottomProfile, *b = a.baselineRow;
    auto joining = [&](int k) { return T[k] <= b[k] + kJoinSlackRows && B[k] + t + kJoinSlackRows >= b[k]; };
    int k = 0, rise = 0, dip = 0;
    for (; k < w && !joining(k); ++k) {
        rise = std::max(rise, T[k] - b[k]);
        dip = std::max(dip, b[k] - t - B[k]);
    }
    if (k == 0 || k > kJoinedRehWidestStrokes * t || rise < th ||
        10 * rise > kJoinedRehHighestTenths * m.ascenderHeight || dip < std::max(kJoinedRehLeastDip, t / 2))
        return -1;
    const int strokeEnd = k - 1, joinStart = k;
    while (k < w && joining(k))
        ++k;
    if (k == joinStart || k >= w || markOver(line, r, joinStart, k - 1)) return -1;
    for (; k < w; ++k)
        if (T[k] - b[k] >= th) return strokeEnd;
    return -1;
}

}  // namespace

bool SplitJoinedReh(ComponentPool* pool, ComponentRecord* line, const LineMeasures& m) {
    for (ComponentRecord* r = line->firstChild; r;) {
        ComponentRecord* next = r->next;
        const ArabicFields& a = Ar(r);
        const bool candidate = IsBody(r) && a.topProfile && a.bottomProfile && a.baselineRow &&
                               (a.joinForm == kFinal || a.joinForm == kIsolated);
        const int end = candidate ? joinedRehEnd(line, r, m) : -1;
        if (end >= 0) {
            // The reh keeps the first column of the joining stroke, as a cut at a valley leaves it.
            const int cut = r->xMin + end + 1;
            const std::uint8_t form = a.joinForm == kFinal ? kMedial : kInitial;
            ComponentRecord* reh = SplitBodyColumns(pool, line, r, r->xMin, cut, r->previous, r);
            if (!reh) return false;
            Ar(reh).joinForm = kFinal;
            ComponentRecord* rest = SplitBodyColumns(pool, line, r, cut + 1, r->xMax, reh, r);
            if (!rest) return false;
            Ar(rest).joinForm = form;
            RemoveComponent(pool, r);
        }
        r = next;
    }
    return true;
}

}  // namespace alphaline::arabic
