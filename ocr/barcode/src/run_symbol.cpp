// The shared steps of the run decoders.
#include "run_symbol.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ocr::barcode {

namespace {
thread_local RunRange lastSymbol;
}  // namespace

RunRange LastSymbolRuns() {
    return lastSymbol;
}

namespace {
thread_local UnreadAddOn unreadAddOn;
}  // namespace

void NoteUnreadAddOn(const UnreadAddOn& note) {
    unreadAddOn = note;
}

UnreadAddOn TakeUnreadAddOn() {
    if (!unreadAddOn.plainScore) return UnreadAddOn{};  // none noted: nothing to clear
    const UnreadAddOn taken = unreadAddOn;
    unreadAddOn = UnreadAddOn{};
    return taken;
}

namespace {

// The dark share of a quiet zone left to specks of dirt or noise.
constexpr double kQuietSpecks = 0.2;
// A dark run in a quiet zone that is a bar, not a speck, where a decoder asks for no bar there: at least
// this share of the symbol's module (narrow element) wide, and at least kQuietBarLeastPx pixels, so that
// one-pixel noise at a pixel a module passes.
constexpr double kQuietBarModules = 0.75;
constexpr double kQuietBarLeastPx = 2;

// Whether the `least` pixels from run `from` on, stepping by `step` (runs alternate space and bar), are
// light but for specks: their dark pixels at most kQuietSpecks of them and, when `barWidth` is nonzero, no
// dark run of `barWidth` pixels or more. Pixels past the row's runs are light.
bool QuietSide(Runs runs, int n, int from, int step, double least, double barWidth) {
    double covered = 0, dark = 0;
    bool bar = false;
    for (int i = from; i >= 0 && i < n && covered < least; i += step, bar = !bar) {
        if (bar && barWidth > 0 && runs[i] >= barWidth) return false;
        const double take = std::min<double>(runs[i], least - covered);
        covered += take;
        if (bar) dark += take;
    }
    return dark <= kQuietSpecks * least;
}

}  // namespace

bool QuietZones(Runs runs, int n, const SymbolSpan& span, double x, double modules, bool noBars) {
    lastSymbol = {std::min(span.first, span.last), std::max(span.first, span.last), span.backward};
    const int step = span.backward ? 1 : -1;
    const double least = modules * x;
    const double barWidth = noBars ? std::max(kQuietBarModules * x, kQuietBarLeastPx) : 0;
    return QuietSide(runs, n, span.first + step, step, least, barWidth) &&
           QuietSide(runs, n, span.last - step, -step, least, barWidth);
}

void CopySymbolRuns(Runs runs, const SymbolSpan& span, int from, int count, std::uint32_t* out) {
    // The direction chosen once: in reading order the runs lie forward or backward from the first.
    const std::uint32_t* first = runs + span.at(from);
    if (span.backward)
        for (int i = 0; i < count; ++i)
            out[i] = first[-i];
    else
        for (int i = 0; i < count; ++i)
            out[i] = first[i];
}

bool QuantiseModules(std::uint32_t* symbol, int n, int gap, int totalModules, const ModuleGuards& guards,
                     double* module) {
    // The widths summed as whole numbers: below 2 to the 53rd, each partial sum is what a running double
    // sum holds, so the sums are the same doubles.
    std::uint64_t total = 0;
    for (int i = 0; i < n; ++i)
        total += symbol[i];
    if (gap >= 0 && gap < n) total -= symbol[gap];
    const double m = static_cast<double>(total) / totalModules;
    if (module) *module = m;
    std::uint64_t barTotal = 0, spaceTotal = 0;
    for (int i : guards.bars)
        barTotal += symbol[i];
    for (int i : guards.spaces)
        spaceTotal += symbol[i];
    const double bar = static_cast<double>(barTotal) / guards.barModules;
    const double space = static_cast<double>(spaceTotal) / guards.spaceModules;
    if (std::fabs(bar - m) > 0.5 * m || std::fabs(space - m) > 0.5 * m) return false;
    double a = (bar + m) / 2;
    double b = (space + m) / 2;
    if (std::fabs(a - b) > 2.0) {
        if (std::fabs(bar - m) > std::fabs(space - m))
            a = (a + b) / 2;
        else if (std::fabs(space - m) > std::fabs(bar - m))
            b = (b + a) / 2;
    }
    // Each width takes the nearest of 1 to 4 units, the lower on a tie. That one is the width in units
    // rounded down (held to 1 to 3) or the next: every other lies a unit or more farther, far beyond the
    // rounding of the quotient, so the two alone are compared, the lower first, as the four in order are.
    const double perA = 1 / a, perB = 1 / b;
    for (int i = 0; i < n; ++i) {
        if (i == gap) continue;
        const bool bar = i % 2 == 0;
        const double unit = bar ? a : b;
        const double width = symbol[i];
        const double units = width * (bar ? perA : perB);
        const int low = !(units >= 2) ? 1 : (units < 3 ? 2 : 3);  // a width of 0 units over 0: 1
        int best = low;
        double bestDiff = std::fabs(width - low * unit);
        const double next = std::fabs(width - (low + 1) * unit);
        if (next < bestDiff) {
            best = low + 1;
            bestDiff = next;
        }
        if (bestDiff > m) return false;
        symbol[i] = static_cast<std::uint32_t>(best);
    }
    return true;
}

bool QuantiseTwoWidths(std::uint32_t* symbol, int offset, int stride, int count, const TwoWidthRule& rule,
                       double* narrowMean, double* wideMean) {
    if (count <= 0 || count > kMaxSymbolRuns || rule.narrowCount <= 0 || rule.narrowCount > count ||
        rule.wideDivisor <= 0)
        return false;
    std::uint32_t sorted[kMaxSymbolRuns];
    for (int i = 0; i < count; ++i)
        sorted[i] = symbol[offset + i * stride];
    std::sort(sorted, sorted + count);
    double narrowSum = 0, wideSum = 0;
    for (int i = 0; i < count; ++i)
        (i < rule.narrowCount ? narrowSum : wideSum) += sorted[i];
    const double narrow = narrowSum / rule.narrowCount;
    const double wide = wideSum / rule.wideDivisor;
    if (narrowMean) *narrowMean = narrow;
    if (wideMean) *wideMean = wide;
    const double tolerance = rule.tolerance * narrow;
    for (int i = 0; i < count; ++i) {
        std::uint32_t& v = symbol[offset + i * stride];
        const double toNarrow = std::fabs(v - narrow);
        const double toWide = std::fabs(v - wide);
        if (std::min(toNarrow, toWide) > tolerance) return false;
        const bool isWide = rule.tieWide ? toWide <= toNarrow : toWide < toNarrow;
        v = isWide ? 2 : 1;
    }
    return true;
}

int LookUpPattern(const std::int32_t* table, int entries, const std::uint32_t* modules, int count,
                  int stride) {
    std::int64_t pattern = 0;
    for (int i = 0; i < count; ++i)
        pattern = pattern * 10 + modules[i * stride];
    for (int e = 0; e < entries; ++e)
        if (table[e] == pattern) return e;
    return -1;
}

bool WriteText(char* slot, const char* text, int length) {
    if (length < 0 || length > kMaxTextLength) return false;
    std::memcpy(slot, text, static_cast<size_t>(length));
    slot[length] = '\0';
    return true;
}

}  // namespace ocr::barcode
