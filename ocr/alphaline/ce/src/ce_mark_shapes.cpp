// The Central European build's check of marks on the glyph: a t or d with caron or an i whose mark the glyph
// does not show gives way to the plain letter, an o or u with double acute whose marks are dots to the letter
// with diaeresis.
#include "alphaline_ce/ce_mark_shapes.h"

#include <cstddef>

#include "alphaline/classifier.h"
#include "alphaline/glyph_splitting.h"

namespace alphaline::ce {

namespace {

// The caron test of a t with caron: the crossbar's rows are those whose longest run of ink reaches this
// many tenths of the widest run in the glyph's upper part (the top rows down to this many tenths of its
// height); the rows looked at for the caron end this many sixteenths of the glyph's height above the
// crossbar (at least one row), so that a serif rising from the bar is no caron.
constexpr int kCrossbarRunTenths = 7;
constexpr int kUpperPartTenths = 6;
constexpr int kCrossbarMarginSixteenths = 1;
// A caron is at least this many stem widths of ink to the right of the stem; a stem run wider than this
// many halves of the stem's width (and two pixels) is taken for a caron that touches the stem.
constexpr int kCaronInkStemWidths = 2;
constexpr int kTouchingStemHalves = 3;
// A glyph read as i or i with acute whose mark is not apart from its stem takes l, and one read as o or u
// with double acute whose marks are dots the letter with diaeresis, when that letter's distance is below this
// many tenths of the best one.
constexpr int kUnmarkedStrokeTenths = 13;

// A double acute's strokes stand taller than they are wide, the dots of a diaeresis about as tall as wide:
// the marks of a glyph read as o or u with double acute (the rows from its top down to the first empty
// one) are dots when their height is at most this many tenths of the widest run of ink among those rows.
constexpr int kDotHeightTenths = 14;

// The row of a d's bowl where its stem is found, in quarters of the glyph's height from the top.
constexpr int kBowlRowQuarters = 3;

constexpr int kRunLimit = 16;

// The runs of ink of row `row` (counted from the glyph's top) of a record's bitmap, as first and last
// columns; at most kRunLimit.
int inkRuns(const ComponentRecord* c, int row, int (*runs)[2]) {
    const int w = c->width(), h = c->height();
    const std::uint8_t* line = c->bitmap + static_cast<std::size_t>(h - 1 - row) * w;
    int n = 0;
    for (int x = 0; x < w;) {
        if (line[x] != 0) {
            ++x;
            continue;
        }
        const int first = x;
        while (x < w && line[x] == 0)
            ++x;
        if (n < kRunLimit) runs[n][0] = first, runs[n][1] = x - 1;
        ++n;
    }
    return n < kRunLimit ? n : kRunLimit;
}

int longestRun(const ComponentRecord* c, int row) {
    int runs[kRunLimit][2];
    int best = 0;
    for (int i = 0, n = inkRuns(c, row, runs); i < n; ++i)
        if (runs[i][1] - runs[i][0] + 1 > best) best = runs[i][1] - runs[i][0] + 1;
    return best;
}

// Follows a stem upward from row `start` (its run [left, right] there) to the glyph's top row and counts the
// ink of a caron: the runs to the right of the stem's run in each row (all runs right of the stem where no
// run meets it), and the ink of the stem's run beyond a column's drift a row. -1 when `touching` and a run on
// the stem grows wider than a caron touching the stem allows.
int caronInk(const ComponentRecord* c, int start, int left, int right, bool touching) {
    const int stem = right - left + 1;
    int runs[kRunLimit][2];
    int caron = 0;
    for (int row = start; row >= 0; --row) {
        const int n = inkRuns(c, row, runs);
        // The stem's run: the first run that meets it, or on a d, where the bowl's top meets the stem, the
        // last.
        int onStem = -1;
        for (int i = 0; i < n && (onStem < 0 || !touching); ++i)
            if (runs[i][1] >= left - 1 && runs[i][0] <= right + 1) onStem = i;
        for (int i = 0; i < n; ++i)
            if ((onStem >= 0 && i > onStem) || (onStem < 0 && runs[i][0] > right))
                caron += runs[i][1] - runs[i][0] + 1;
        if (onStem < 0) continue;
        const int a = runs[onStem][0], b = runs[onStem][1];
        if (touching && 2 * (b - a + 1) > kTouchingStemHalves * stem + 2) return -1;
        if (b > right + 1) caron += b - right - 1;
        left = a > left - 1 ? a : left - 1;
        // A t's stem may lean a column a row to the right; a d's ascender stands upright beside its caron.
        const int drift = touching ? 1 : 0;
        right = b < right + drift ? b : right + drift;
    }
    return caron;
}

// The letter with diaeresis of an o or u with double acute, code page 1250; 0 for another code.
std::uint8_t diaeresisLetter(std::uint16_t code) {
    switch (code) {
        case 0xF5:  // o with double acute
            return 0xF6;
        case 0xFB:  // u with double acute
            return 0xFC;
        case 0xD5:  // O with double acute
            return 0xD6;
        case 0xDB:  // U with double acute
            return 0xDC;
        default:
            return 0;
    }
}

}  // namespace

bool CaronBesideStem(const ComponentRecord* c) {
    const int w = c->width(), h = c->height();
    if (!c->bitmap || w < 3 || h < 8) return true;
    const int upper = h * kUpperPartTenths / 10;
    int widest = 0;
    for (int row = 0; row < upper; ++row)
        if (longestRun(c, row) > widest) widest = longestRun(c, row);
    int crossbar = -1;
    for (int row = 0; row < upper && crossbar < 0; ++row)
        if (10 * longestRun(c, row) >= kCrossbarRunTenths * widest) crossbar = row;
    const int margin = h * kCrossbarMarginSixteenths / 16 > 1 ? h * kCrossbarMarginSixteenths / 16 : 1;
    const int start = crossbar - 1 - margin;
    if (start < 1) return true;  // no room above the bar: nothing to tell
    // The stem: the leftmost run of the first row looked at (a caron reaching down to it stands to its
    // right), followed upward.
    int runs[kRunLimit][2];
    int n = inkRuns(c, start, runs);
    if (n == 0) return true;
    const int caron = caronInk(c, start, runs[0][0], runs[0][1], true);
    return caron < 0 || caron >= kCaronInkStemWidths * (runs[0][1] - runs[0][0] + 1);
}

bool CaronBesideAscender(const ComponentRecord* c) {
    const int w = c->width(), h = c->height();
    if (!c->bitmap || w < 3 || h < 8) return true;
    // The stem: the rightmost run of a row through the bowl, followed upward past the bowl's top.
    int runs[kRunLimit][2];
    const int start = h * kBowlRowQuarters / 4;
    const int n = inkRuns(c, start, runs);
    if (n == 0) return true;
    const int caron = caronInk(c, start, runs[n - 1][0], runs[n - 1][1], false);
    return caron >= kCaronInkStemWidths * (runs[n - 1][1] - runs[n - 1][0] + 1);
}

bool DoubleAcuteShown(const ComponentRecord* c) {
    const int w = c->width(), h = c->height();
    if (!c->bitmap || w < 3 || h < 8) return true;
    int marks = 0, widest = 0;
    for (; marks < h; ++marks) {
        const int run = longestRun(c, marks);
        if (run == 0) break;
        if (run > widest) widest = run;
    }
    if (marks == 0 || marks == h) return true;  // no marks apart from the letter: nothing to tell
    return 10 * marks > kDotHeightTenths * widest;
}

void RecheckGlyphMarks(const Profile& p, ComponentRecord* g, int italic) {
    if (g->space || g->candidateCount < 2) return;
    const std::uint16_t best = g->candidates[0];
    std::uint16_t plain = 0;
    bool near = true;
    const std::uint8_t diaeresis = best < p.classCount ? diaeresisLetter(p.classToCode[best]) : 0;
    if (best == ClassOfCode(p, 0x9D) && !CaronBesideStem(g)) {
        plain = ClassOfCode(p, 't');
    } else if (best == ClassOfCode(p, 0xEF) && !CaronBesideAscender(g)) {
        plain = ClassOfCode(p, 'd');
    } else if (diaeresis && !DoubleAcuteShown(g)) {
        plain = ClassOfCode(p, diaeresis);
        near = false;
    } else if ((best == ClassOfCode(p, 'i') || best == ClassOfCode(p, 0xED)) && !italic &&
               !BlankRowBetweenInk(g)) {
        plain = ClassOfCode(p, 'l');
        near = false;
    } else {
        return;
    }
    for (int k = 1; k < g->candidateCount && k < kCandidateLimit; ++k) {
        if (g->candidates[k] != plain) continue;
        if (near || 10u * g->distances[k] < kUnmarkedStrokeTenths * g->distances[0u])
            PromoteCandidate(g->candidates, g->distances, k);
        return;
    }
}

bool RecheckMarksBeforeMerging(const MergeRuleCall& call) {
    RecheckGlyphMarks(*call.context->profile, call.glyph, call.italic);
    return false;
}

}  // namespace alphaline::ce
