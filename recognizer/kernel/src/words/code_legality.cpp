// Code legality of a block: which candidates of each block of a path may stand there, by the letter
// rules over the block's stroke runs (their boxes, start and end points), the place of punctuation, the
// mode's digits and the duplicates of one letter in two cases.
#include <algorithm>
#include <cstdlib>

#include "cursive.h"
#include "word_strings.h"

// Sifts the candidates of a path's blocks down to those that may stand in a word. GetCharCand
// walks the path and gives up at the first block left without a candidate. GetCharCandIndex tries
// one block's candidates in list order, so an accepted one can shut out a later one. Outside mode
// 0, letters that no record vouches for go on to isLegalCode, which splits the block into stroke
// runs and passes their boxes and end points to the rules for one, two or three runs. Run boxes
// stay in param.blocks for later calls. A larger y lies lower.
HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxDistance = 800;

struct Box {
    int left, top, right, bottom;
    int w() const { return right - left; }
    int h() const { return bottom - top; }
    int midY() const { return (top + bottom) / 2; }
    int midX() const { return (left + right) / 2; }
    // The +1 makes both extents inclusive. The ratio must exceed 1.2: 60 high by 50 wide compares
    // 600 with 600 and is neither tall nor wide, while 61 by 50 is tall.
    bool tall() const { return 10 * (h() + 1) > 12 * (w() + 1); }
    bool wide() const { return 10 * (w() + 1) > 12 * (h() + 1); }
};

// A tie counts as not nearer: 30 between 20 and 40 gives false whichever way round the two are
// passed.
bool nearer(int v, int a, int b) {
    return std::abs(v - a) < std::abs(v - b);
}
// Negative across a gap: 10..30 and 25..50 give 5, 10..30 and 40..50 give -10.
int x_overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}

Box box_of(const SegBlock& b) {
    return {b.left, b.top, b.right, b.bottom};
}

// When ok is false the coordinates are mere zeros, so a rule must test ok before it reads them.
struct Ends {
    bool ok;
    int sx, sy, ex, ey;
};

Ends run_ends(WordSegParam& param, int first, int length) {
    int16_t se[4];
    const CursiveSegment& s = param.segments[first];
    if (!GetSegmentStartEnd(param, s.stroke, s.piece, length, se)) return {false, 0, 0, 0, 0};
    return {true, se[0], se[1], se[2], se[3]};
}

bool is_letter(uint16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
uint16_t lower(uint16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c;
}

bool seq_in(int s, std::initializer_list<int> set) {
    return s >= 0 && std::find(set.begin(), set.end(), s) != set.end();
}

int one_run(WordSegParam& param, int x, uint16_t c, int variant) {
    const int s = block_first(x), n = block_length(x);
    const Box B = box_of(param.blocks[x]);
    const int seq = SeqMapping(param, variant);
    const bool beginsStroke = s == 0 || param.segments[s - 1].stroke != param.segments[s].stroke;
    // A flat block that opens a new stroke is refused for every letter when it crosses the segment
    // just before it. x >= 1 keeps blocks[x - 1] inside the array, and the overlap test spares the
    // crossing test for boxes that lie apart.
    if (B.w() >= 3 * (B.h() + 1) && s > 0 && x >= 1 &&
        param.segments[s - 1].stroke != param.segments[s].stroke) {
        const Box P = box_of(param.blocks[x - 1]);
        if (x_overlap(B, P) > 0) {
            const CursiveSegment &a = param.segments[s - 1], &b = param.segments[s];
            if (DetectSegmentsCross(param, a.stroke, a.piece, 1, b.stroke, b.piece, 1) > 31) return 0;
        }
    }
    if (c == 'r' && seq == 0x7AEA) {
        const Ends e = run_ends(param, s, n);
        if (10 * (B.w() + 1) > 15 * (B.h() + 1) && beginsStroke && e.ok && nearer(e.sy, B.bottom, B.midY()))
            return 0;
        if (!e.ok || !(e.ex > e.sx) || !nearer(e.ex, B.right, B.left)) return 0;
        // In a box from 0 to 40 the middle is 20, so both ends must lie above 30; an end at
        // exactly 30 is a tie and refuses the letter.
        if (beginsStroke && !(nearer(e.sy, B.midY(), B.bottom) && nearer(e.ey, B.midY(), B.bottom))) return 0;
    }
    if (c == 's' && (seq == 0x7AA1 || seq == 0x7AEC)) {
        const Ends e = run_ends(param, s, n);
        if (!e.ok || !nearer(e.sy, B.top, B.bottom) || !nearer(e.ey, B.bottom, B.top)) return 0;
    }
    if (c == 'I' && seq == 0xCD4D && s != 0) return 0;
    // IllegalCodeShape answers the opposite question, so its result is inverted.
    return IllegalCodeShape(param, s, n, c, static_cast<uint16_t>(variant)) ? 0 : 1;
}

// P1 and R1 describe the run that StrokeRuns lists first, so letters that may be drawn in either
// order test both. A letter without a case passes, and where a return begins with kEnglishBuild
// that build skips the rule.
int two_runs(WordSegParam& param, const Box& P1, const Box& P2, const Ends& R1, const Ends& R2, uint16_t c,
             int variant, int firstOfR1) {
    const int seq = SeqMapping(param, variant);
    const int w1 = P1.w(), h1 = P1.h(), w2 = P2.w(), h2 = P2.h();
    const bool both = R1.ok && R2.ok;
    switch (c) {
        case 'A':
            // A wide second run covering half of the narrower width is enough, even with unknown
            // ends: for widths 20 and 40 the overlap must reach 11 (110 against 105).
            if (P2.wide() && 10 * x_overlap(P1, P2) >= 5 * (std::min(w1, w2) + 1)) return 1;
            return both && R1.sx > R1.ex && R1.ey > R1.sy && 5 * std::abs(R1.sy - P1.top) < h1 + 1 &&
                   R2.ey > R2.sy && R2.ey < P2.bottom;
        case 'B':
        case 'D':
            return P1.tall();
        case 'G':
            return R2.ok && P2.left < P1.right && P1.top < R2.sy && R2.sy < P1.bottom &&
                   nearer(R2.ey, P2.midY(), P2.top);
        case 'K':
        case 'k':
            return R2.ok && P1.tall() && R2.ey > R2.sy && R2.sx > P2.left && nearer(R2.ey, P2.bottom, P2.top);
        case 'M':
            return R2.ok && 2 * (h2 + 1) > h1 + 1 && R2.ey > R2.sy && nearer(R2.ey, P2.bottom, P2.midY());
        case 'R':
            return both && P1.tall() && R1.ey > R1.sy && R2.ex > R2.sx && R2.ey > R2.sy &&
                   nearer(R2.ey, P2.bottom, P2.midY());
        case 'a':
            return kEnglishBuild || (h1 > h2 && P2.right < P1.right);
        case 'b':
            return kEnglishBuild || (R2.ok && P1.tall() && h2 < h1 && nearer(P2.top, P1.midY(), P1.top) &&
                                     R2.ey > R2.sy && nearer(R2.ex, P2.midX(), P2.right));
        case 'f':
            if (!both) return 1;
            // Stem first, then bar, or the reverse below. The bar must be wide, the stem over 1.2
            // times as high, both bar ends must lie strictly between the stem's ends in height,
            // and the stem may not start left of the bar's start.
            return (P2.wide() && 10 * (h1 + 1) > 12 * (h2 + 1) && R1.sy < R2.sy && R2.sy < R1.ey &&
                    R1.sy < R2.ey && R2.ey < R1.ey && R1.sx >= R2.sx) ||
                   (P1.wide() && 10 * (h2 + 1) > 12 * (h1 + 1) && R2.sy < R1.sy && R1.sy < R2.ey &&
                    R2.sy < R1.ey && R1.ey < R2.ey && R2.sx >= R1.sx);
        case 'i':
            if (!seq_in(seq, {0x7AD4, 0x7AD5, 0xC74A}) || !both) return 1;
            // One run must be the dot: it starts above the upper half-way point of the other and
            // ends above the other's end. With a body starting at 40 and 30 high, the dot must
            // start above 55.
            return (R2.sy < R1.sy + (h1 + 1) / 2 && R2.ey < R1.ey) ||
                   (R1.sy < R2.sy + (h2 + 1) / 2 && R1.ey < R2.ey);
        case 'j': {
            if (!seq_in(seq, {0xCB60, 0x7AD6, 0x7C93, 0x7C9B}) || !both) return 1;
            const bool twoAbove = R2.sy < R1.sy && R2.ey < R1.ey, oneAbove = R1.sy < R2.sy && R1.ey < R2.ey;
            if (!twoAbove && !oneAbove) return 0;
            const Box& lowerBox = twoAbove ? P1 : P2;
            return lowerBox.tall() || x_overlap(P1, P2) > 0;
        }
        case 't': {
            if (x_overlap(P1, P2) <= 0 || !both) return 0;
            // The lower run is taken as the bar. Drawn first, it must start below the stem's
            // start; equal heights or equal starts leave the roles open and are refused.
            if (h1 < h2) return R1.sy > R2.sy;
            if (h1 == h2) return 0;
            if (R2.sy > R1.sy) return 1;
            if (R2.sy == R1.sy) return 0;
            if (!(R1.ex > R1.sx)) return 0;
            const CursiveSegment& f = param.segments[firstOfR1];
            if (f.piece == param.strokeCuts[f.stroke].cutCount) return 1;
            return R2.sy < R1.ey;
        }
        case 'y':
            return kEnglishBuild || h2 > h1;
        default:
            return 1;
    }
}

int three_runs(const Box& P1, const Box& P2, const Box& P3, const Ends& R2, const Ends& R3, uint16_t c,
               int distance) {
    // Most rules below begin with !gated, so in the English build a close match, at distance 100
    // or less, passes without them. The other build applies them at any distance, which is why it
    // can call isLegalCode without one.
    const bool gated = !kEnglishBuild || static_cast<int16_t>(distance) > 100;
    switch (c) {
        case 'A':
            return kEnglishBuild || (P1.h() > P1.w() && P2.h() > P2.w() && P3.w() > P3.h() &&
                                     x_overlap(P3, P1) > 0 && x_overlap(P3, P2) > 0);
        case 'E':
            return !gated || (P1.wide() && P3.wide() && x_overlap(P1, P2) > 0 && x_overlap(P1, P3) > 0);
        case 'F':
            // The three lines are the orders bar-stem-bar, bar-bar-stem and stem-bar-bar; in each,
            // the later bar must start left of the earlier bar's right end.
            return !gated || (P1.wide() && P2.tall() && P3.wide() && P3.left < P1.right) ||
                   (P1.wide() && P2.wide() && P3.tall() && P2.left < P1.right) ||
                   (P1.tall() && P2.wide() && P3.wide() && P3.left < P2.right);
        case 'H':
            // One of the last two runs must be the second upright: tall, and reaching beyond the
            // other, the crossbar, at both top and bottom.
            return !gated || (P1.tall() && ((P3.top < P2.top && P2.bottom < P3.bottom && P3.tall()) ||
                                            (P2.top < P3.top && P3.bottom < P2.bottom && P2.tall())));
        case 'I':
            return !gated ||
                   (P1.wide() && P3.wide() && P2.tall() && x_overlap(P1, P3) > 0 && P1.left < P2.left &&
                    P2.right < P1.right && P3.left < P2.left && P2.right < P3.right);
        case 'K':
        case 'k':
            return R2.ok && R3.ok && P1.tall() && R2.sx > R2.ex && R2.ey > R2.sy && R3.ex > R3.sx &&
                   R3.ey > R3.sy && R3.sx < R2.sx;
        default:
            return 1;
    }
}

// One neighbour is enough. Beside a block from 100 to 199 the limit is 180, so a mark ending at
// 179 is high. A path of one block has no neighbour, so the answer is false.
bool high_mark(WordSegParam& param, const int16_t* path, int n, int i) {
    const SegBlock& B = param.blocks[path[i]];
    if (i > 0) {
        const SegBlock& p = param.blocks[path[i - 1]];
        if (B.bottom < p.top + (8 * (p.bottom - p.top + 1)) / 10) return true;
    }
    if (i + 1 < n) {
        const SegBlock& q = param.blocks[path[i + 1]];
        if (B.bottom < q.top + (8 * (q.bottom - q.top + 1)) / 10) return true;
    }
    return false;
}

bool low_mark(WordSegParam& param, const int16_t* path, int n, int i) {
    const SegBlock& B = param.blocks[path[i]];
    if (i > 0) {
        const SegBlock& p = param.blocks[path[i - 1]];
        if (B.top > p.top + (p.bottom - p.top + 1) / 2) return true;
    }
    if (i + 1 < n) {
        const SegBlock& q = param.blocks[path[i + 1]];
        if (B.top > q.top + (q.bottom - q.top + 1) / 2) return true;
    }
    return false;
}

}  // namespace

int isLegalCode(WordSegParam& param, int x, uint16_t c, int variant, int distance) {
    variant = static_cast<int16_t>(variant);
    const int s = block_first(x), n = block_length(x);
    int16_t rf[4], rl[4];
    // More than four runs would overrun the arrays below, so such a block is passed as legal
    // before they are used.
    const int runs = StrokeRuns(param, s, n, rf, rl, 4);
    if (runs > 4) return 1;
    Box P[4];
    Ends E[4];
    for (int r = 0; r < runs; ++r) {
        SegBlock& cover = param.blocks[block_index(rf[r], rl[r])];
        // Zero right and bottom mark a box not measured yet. It is filled in param.blocks itself,
        // so the next query for the same run finds it ready.
        if (cover.right == 0 && cover.bottom == 0) {
            int16_t box[4];
            const CursiveSegment& seg = param.segments[rf[r]];
            GetSegmentBoundBox(param, seg.stroke, seg.piece, rl[r], box);
            cover.left = box[0];
            cover.top = box[1];
            cover.right = box[2];
            cover.bottom = box[3];
        }
        P[r] = box_of(cover);
        E[r] = Ends{false, 0, 0, 0, 0};
    }
    if (runs == 1) return one_run(param, x, c, variant);
    for (int r = 0; r < runs && r < 3; ++r)
        E[r] = run_ends(param, rf[r], rl[r]);
    if (runs == 2) return two_runs(param, P[0], P[1], E[0], E[1], c, variant, rf[0]) ? 1 : 0;
    if (runs == 3) return three_runs(P[0], P[1], P[2], E[1], E[2], c, distance) ? 1 : 0;
    return 1;
}

// On success record[0] holds the number accepted, followed by indices into the block's candidate
// list, not codes. With nothing accepted it returns 0 and leaves record untouched.
int GetCharCandIndex(WordSegParam& param, const int16_t* path, int n, int i, int mode,
                     int16_t record[kCandSetWords]) {
    const SegBlock& B = param.blocks[path[i]];
    if (B.candCount == 0) return 0;
    int16_t accepted[kBlockCandidates];
    int count = 0;
    // Looks at accepted candidates only, so a letter refused by its shape does not block its other
    // case further down the list.
    auto accepted_code = [&](auto pred) {
        for (int a = 0; a < count; ++a)
            if (pred(B.candCode[accepted[a]])) return true;
        return false;
    };
    const int limit = std::min<int>(B.candCount, kBlockCandidates);
    for (int k = 0; k < limit; ++k) {
        const uint16_t c = B.candCode[k];
        bool accept = false;
        if (mode == 0) {
            accept = true;
        } else {
            // Ends the scan rather than skipping one entry, so this relies on the list being
            // ordered by distance.
            if (B.candDist[k] > kMaxDistance) break;
            const bool multi = c >= 256 && c < 256 + kMultiLetterEntries;
            if (is_letter(c) || (kEnglishBuild && c >= 256)) {
                // An 'A' after an accepted 'a' is dropped. In mode 2 look-alike digits count too:
                // 'o' after '0' and 'l' after '1'; the digit branch below does the reverse.
                const bool duplicate =
                    accepted_code([&](uint16_t a) { return lower(a) == lower(c); }) ||
                    (mode == 2 && (c == 'O' || c == 'o') &&
                     accepted_code([](uint16_t a) { return a == '0'; })) ||
                    (mode == 2 && c == 'l' && accepted_code([](uint16_t a) { return a == '1'; }));
                if (!duplicate) {
#if HWR_IS_ENGLISH
                    // A record index or the forced flag replaces the shape rules, but not the
                    // duplicate test above.
                    accept = B.candRecord[k] >= 0 || B.candForced[k] != 0 ||
                             isLegalCode(param, path[i], c, B.candVariant[k], B.candDist[k]);
#else
                    accept = B.candRecord[k] >= 0 || isLegalCode(param, path[i], c, B.candVariant[k]);
#endif
                }
            } else if (multi) {
                accept = true;
            } else if (c >= '0' && c <= '9') {
                // Mode 1 takes a digit only when it is the whole path; in modes other than 1 and 2
                // accept stays false.
                if (mode == 1) {
                    accept = n == 1;
                } else if (mode == 2) {
                    accept = !(c == '1' && accepted_code([](uint16_t a) { return a == 'l'; })) &&
                             !(c == '0' && accepted_code([](uint16_t a) {
                                   return a == '0' || a == 'O' || a == 'o' || a == 0x25CB || a == 0x3002;
                               }));
                }
            } else if (param.allowPunctuation == 0) {
                // With punctuation off an apostrophe may still follow another block, and its
                // height is judged against that block alone.
                if (c == '\'' && i > 0) {
                    const SegBlock& p = param.blocks[path[i - 1]];
                    accept = B.bottom < p.top + (8 * (p.bottom - p.top + 1)) / 10;
                }
            } else if (c == '\'') {
                // Tested before the position rule below, so an apostrophe can stand inside a word
                // where other marks cannot.
                accept = high_mark(param, path, n, i);
            } else if (i > 0 && i < n - 1) {
                accept = false;
            } else if (c == '"' || c == '^' || c == '`') {
                accept = high_mark(param, path, n, i);
            } else if (c == '.' || c == '_') {
                accept = low_mark(param, path, n, i);
            } else {
                accept = true;
            }
        }
        if (accept) accepted[count++] = static_cast<int16_t>(k);
    }
    if (count == 0) return 0;
    record[0] = static_cast<int16_t>(count);
    for (int a = 0; a < count; ++a)
        record[1 + a] = accepted[a];
    return 1;
}

// On 0 the rows of out before the failing block are already written, so out is usable only when
// the result is 1.
int GetCharCand(WordSegParam& param, const int16_t* path, int n, int16_t (*out)[kCandSetWords], int mode) {
    for (int i = 0; i < n; ++i)
        if (!GetCharCandIndex(param, path, n, i, mode, out[i])) return 0;
    return 1;
}

HWR_NAMESPACE_END
