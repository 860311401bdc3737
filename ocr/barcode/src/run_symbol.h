// The steps every run decoder shares: guard candidates within a margin of the row's ends, their shape
// tests and distances, the span of the found symbol, its copy in reading order, the two quantisers that
// turn pixel widths into modules, the pattern lookup and the text slot.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "trace.h"

namespace ocr::barcode {

using Runs = const std::uint32_t*;
inline constexpr int kMaxSymbolRuns = 420;
inline constexpr int kMaxTextLength = 39;

// Candidate positions first, first + step, ... up to last (inclusive); empty when last lies behind first.
struct Candidates {
    int first = 0;
    int last = -1;
    int step = 2;
    bool empty() const { return step > 0 ? last < first : last > first; }
};

// n runs in the row, a decoder of at least `minRuns` runs, a stop pattern of `stopRuns` runs. Inline, as
// every decoder asks them twice a row.
inline Candidates ForwardStarts(int n, int minRuns, int margin) {
    return {0, std::min(n - minRuns, margin), 2};
}
inline Candidates ForwardStops(int n, int minRuns, int stopRuns, int margin) {
    return {n - stopRuns, std::max(n - stopRuns - margin, minRuns - stopRuns), -2};
}
inline Candidates BackwardStarts(int n, int minRuns, int margin) {
    return {n - 1, std::max(n - 1 - margin, minRuns - 1), -2};
}
inline Candidates BackwardStops(int n, int minRuns, int stopRuns, int margin) {
    return {stopRuns - 1, std::min(n - minRuns + stopRuns - 1, stopRuns - 1 + margin), 2};
}

// `count` widths from `at`, at increasing indices or (backward) at decreasing ones.
// Inline, as every guard candidate of every decoder reads its widths.
inline void ReadWidths(Runs runs, int at, int count, bool backward, double* out) {
    for (int i = 0; i < count; ++i)
        out[i] = runs[backward ? at - i : at + i];
}

// A shape test: element `wide` strictly wider than every element of `others`.
inline bool WiderThan(const double* w, int wide, std::initializer_list<int> others) {
    for (int o : others)
        if (!(w[wide] > w[o])) return false;
    return true;
}
// The distance of PatternDistance, with the spaces scored or (`spaces` false) not. Inline, as every guard
// candidate of every decoder asks it, of a pattern length the compiler then knows.
inline double ModuleDistance(const double* w, const int* modules, int count, bool spaces) {
    double bars = 0, barModules = 0, gaps = 0, gapModules = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            bars += w[i];
            barModules += modules[i];
        } else {
            gaps += w[i];
            gapModules += modules[i];
        }
    }
    const double barUnit = bars / barModules;
    const double gapUnit = gaps / gapModules;
    double d = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            d += std::fabs(w[i] / barUnit - modules[i]);
        else if (spaces)
            d += std::fabs(w[i] / gapUnit - modules[i]);
    }
    return d;
}
// Bars (even elements) normalised by their sum over their expected modules, spaces likewise; the sum of
// |normalised - expected| over all elements.
inline double PatternDistance(const double* w, const int* modules, int count) {
    return ModuleDistance(w, modules, count, true);
}
// The same over the bars only; the spaces are neither normalised nor scored.
inline double BarPatternDistance(const double* w, const int* modules, int count) {
    return ModuleDistance(w, modules, count, false);
}

inline constexpr double kNoShape = -1.0;
inline constexpr double kNoGuard = 100.0;

struct GuardChoice {
    int position = -1;
    int kind = 0;  // what the shape test told (code set, start letter)
    double distance = kNoGuard;
};

// The best candidate: a later one replaces the best only when it is closer by more than 0.5. `score`
// (widths, kind out) gives the distance, or kNoShape when the shape test fails.
// The runs the candidates of one guard read, converted at once: they lie two runs apart and read their widths
// from overlapping stretches of the row (at most a margin of 12 and a pattern of 12 apart).
inline constexpr int kMostGuardWidths = 32;

template <class Score>
GuardChoice ChooseGuard(Runs runs, Candidates at, int length, bool backward, Score&& score) {
    GuardChoice best;
    if (at.empty()) return best;
    // Candidates first, first + step, ..., as far as last; each reads runs p to p + length - 1 (backward
    // p down to p - length + 1), together the runs low to high, which are converted once in reading order.
    const int later = (at.last - at.first) / at.step;
    const int end = at.first + later * at.step;
    const int low = std::min(at.first, end) - (backward ? length - 1 : 0);
    const int high = std::max(at.first, end) + (backward ? 0 : length - 1);
    if (high - low + 1 <= kMostGuardWidths) {
        double widths[kMostGuardWidths];
        for (int j = 0; j <= high - low; ++j)
            widths[j] = runs[backward ? high - j : low + j];
        for (int k = 0; k <= later; ++k) {
            const int p = at.first + k * at.step;
            int kind = 0;
            const double d =
                score(static_cast<const double*>(widths + (backward ? high - p : p - low)), &kind);
            if (d >= 0 && best.distance > d + 0.5) best = {p, kind, d};
        }
        return best;
    }
    for (int p = at.first;; p += at.step) {
        double w[12];
        ReadWidths(runs, p, length, backward, w);
        int kind = 0;
        const double d = score(static_cast<const double*>(w), &kind);
        if (d >= 0 && best.distance > d + 0.5) best = {p, kind, d};
        if (p == at.last || (at.step > 0 ? p + at.step > at.last : p + at.step < at.last)) break;
    }
    return best;
}

// A found symbol: from the first run of its start pattern to the last run of its stop pattern, read at
// increasing indices, or (backward) at decreasing ones for a symbol lying mirrored in the row.
struct SymbolSpan {
    int first = 0;
    int last = 0;
    bool backward = false;
    int length() const { return backward ? first - last : last - first; }
    // Index in the row of the symbol's run `i` in reading order.
    int at(int i) const { return backward ? first - i : first + i; }
};

struct GuardRule {
    int minRuns;
    int margin;
    int startRuns;  // runs read for the start pattern
    int stopRuns;   // runs of the stop pattern
    double startLimit;
    double stopLimit;
};

// Notes a guard that was not found: none of the candidates had the pattern's shape, or the best lay too far.
inline void WhyGuard(const char* kind, const GuardChoice& best, double limit) {
    if (best.position < 0)
        BARCODE_WHY("%s none", kind);
    else
        BARCODE_WHY("%s@%d %.2f>%.1f", kind, best.position, best.distance, limit);
}

// Start and stop chosen separately in one direction; false when either best distance is over its limit.
template <class StartScore, class StopScore>
bool FindGuards(Runs runs, int n, const GuardRule& rule, bool backward, StartScore&& startScore,
                StopScore&& stopScore, SymbolSpan* span, int* startKind = nullptr, int* stopKind = nullptr) {
    const Candidates starts =
        backward ? BackwardStarts(n, rule.minRuns, rule.margin) : ForwardStarts(n, rule.minRuns, rule.margin);
    const GuardChoice start = ChooseGuard(runs, starts, rule.startRuns, backward, startScore);
    if (start.distance > rule.startLimit) {
        WhyGuard("start", start, rule.startLimit);
        return false;
    }
    const Candidates stops = backward ? BackwardStops(n, rule.minRuns, rule.stopRuns, rule.margin)
                                      : ForwardStops(n, rule.minRuns, rule.stopRuns, rule.margin);
    const GuardChoice stop = ChooseGuard(runs, stops, rule.stopRuns, backward, stopScore);
    if (stop.distance > rule.stopLimit) {
        WhyGuard("stop", stop, rule.stopLimit);
        return false;
    }
    span->backward = backward;
    span->first = start.position;
    span->last = backward ? stop.position - rule.stopRuns + 1 : stop.position + rule.stopRuns - 1;
    if (startKind) *startKind = start.kind;
    if (stopKind) *stopKind = stop.kind;
    return true;
}

// The quiet zones: the `modules` times the symbol's module `x` before its first bar and after its last bar
// must be light, but for specks (a fifth of the zone at most). A symbol that begins or ends its row has its
// quiet zone among the light pixels the row's runs leave out, and passes on that side. Every run decoder asks
// this of the symbol it is about to accept, so the span is also kept for LastSymbolRuns. With `noBars` no
// dark run about a module wide may lie in a zone at all: the 2 of 5 symbols carry no check digit, and a
// row entering a turned one through its edge finds its start among the data, one bar of the symbol
// beside it.
bool QuietZones(Runs runs, int n, const SymbolSpan& span, double x, double modules, bool noBars = false);

// The quiet zone every run decoder asks of a symbol, in modules (narrow elements): less than the 7 to 10
// of the symbologies' standards, since photographs are often cropped close to the print.
inline constexpr double kQuietModules = 7;

// The runs (lowest and highest index in the row) of the symbol last put to QuietZones on this thread: after
// a run decoder answers true, the symbol it read.
struct RunRange {
    int low = 0;
    int high = 0;
    bool backward = false;  // read from the end of the row toward its start
};
RunRange LastSymbolRuns();

// The gap between an EAN/UPC symbol and its add-on, in modules: the standard's 7 to 12, with slack for print
// spread and blur.
inline constexpr double kAddOnGapLeast = 4;
inline constexpr double kAddOnGapMost = 15;

// Print behind an EAN/UPC symbol that may be its add-on, unread: the symbol's plain score, its text without
// the add-on, and where in the row's runs the symbol's last bar and the first bar behind the gap lie. A
// decoder notes one when it reads the symbol without the add-on or fails on the add-on, and the driver takes
// the note after each call (plainScore 0 when none was noted) and looks at the picture whether the print
// stands as tall as the symbol's bars, as an add-on does.
struct UnreadAddOn {
    std::uint32_t plainScore = 0;
    int mainBar = 0;
    int addOnBar = 0;
    double module = 0;  // the symbol's, in pixels
    char text[kMaxTextLength + 1] = {};
};
void NoteUnreadAddOn(const UnreadAddOn& note);
UnreadAddOn TakeUnreadAddOn();

// Copies `count` runs of the symbol from its run `from` on, in reading order.
void CopySymbolRuns(Runs runs, const SymbolSpan& span, int from, int count, std::uint32_t* out);

// Guard runs of a multi-width symbol (indices into the symbol's runs) with their total modules.
struct ModuleGuards {
    std::initializer_list<int> bars;
    int barModules;
    std::initializer_list<int> spaces;
    int spaceModules;
};

// Widths of 1 to 4 modules: each run of the symbol (but `gap`, -1 for none) becomes the module count of the
// nearest of the bar or space references; false when the guards stray more than half a module from the
// overall module or a run lies more than a module from every reference.
// `module`, when given, receives the overall module.
bool QuantiseModules(std::uint32_t* symbol, int n, int gap, int totalModules, const ModuleGuards& guards,
                     double* module = nullptr);

struct TwoWidthRule {
    int narrowCount;   // how many of the sorted values are narrow
    int wideDivisor;   // the wide mean is the sum of the rest over this
    double tolerance;  // of the narrow mean
    bool tieWide;
};

// Narrow (1) or wide (2) for the `count` values at symbol[offset], symbol[offset + stride], ...; false when
// a value lies further than the tolerance from both means.
// `narrowMean` and `wideMean`, when given, receive the two means.
bool QuantiseTwoWidths(std::uint32_t* symbol, int offset, int stride, int count, const TwoWidthRule& rule,
                       double* narrowMean = nullptr, double* wideMean = nullptr);

// The index of the first entry equal to the decimal number of `count` module counts (first most
// significant), or -1.
int LookUpPattern(const std::int32_t* table, int entries, const std::uint32_t* modules, int count,
                  int stride = 1);

// Writes `length` characters and a zero byte into the 40-byte slot; false (nothing written) for a text
// longer than 39 characters, which the slot cannot hold whole.
bool WriteText(char* slot, const char* text, int length);

// Runs the forward attempt and, when it fails, the backward one.
template <class Attempt>
bool ReadEitherWay(Attempt&& attempt) {
    BARCODE_WHY("fwd");
    if (attempt(false)) return true;
    BARCODE_WHY("| back");
    return attempt(true);
}

// Notes why an attempt stopped after its guards were found (a step's name), and answers false.
inline bool Refuse(const char* step) {
    BARCODE_WHY("%s", step);
    return false;
}

inline bool RefuseLength(int length) {
    BARCODE_WHY("length %d", length);
    return false;
}

// Writes the score of a read and notes it; true.
inline bool Accept(std::uint32_t* score, std::uint32_t value, const char* text) {
    *score = value;
    BARCODE_WHY("\"%s\" %u", text, value);
    return true;
}

}  // namespace ocr::barcode
