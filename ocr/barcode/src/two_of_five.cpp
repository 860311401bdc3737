// Industrial, Interleaved and Matrix 2 of 5: digits of five elements, two of them wide, without a check
// digit. Industrial carries its digits in the bars, Interleaved a pair in the bars and spaces of ten runs,
// Matrix one digit in three bars and two spaces.
#include <cmath>

#include "run_decoders.h"
#include "run_symbol.h"

namespace ocr {

namespace {

using namespace barcode;

// Weights 1, 2, 4, 7 and parity: each digit's two wide elements.
constexpr std::int32_t kDigits[10] = {11221, 21112, 12112, 22111, 11212, 21211, 12211, 11122, 21121, 12121};

// Industrial: the start's three bars (2 2 1) and the stop's (2 1 2); the spaces are not scored.
constexpr int kIndustrialStart[5] = {2, 1, 2, 1, 1};
constexpr int kIndustrialStop[5] = {2, 1, 1, 1, 2};

double IndustrialStart(const double* w, int*) {
    if (!WiderThan(w, 0, {4, 1, 3}) || !WiderThan(w, 2, {4, 1, 3})) return kNoShape;
    return BarPatternDistance(w, kIndustrialStart, 5);
}

double IndustrialStop(const double* w, int*) {
    if (!WiderThan(w, 0, {2, 1, 3}) || !WiderThan(w, 4, {2, 1, 3})) return kNoShape;
    return BarPatternDistance(w, kIndustrialStop, 5);
}

constexpr int kInterleavedStart[4] = {1, 1, 1, 1};
constexpr int kInterleavedStop[3] = {2, 1, 1};

double InterleavedStart(const double* w, int*) {
    if (!(w[0] >= w[1] && w[0] >= w[3] && w[2] >= w[1] && w[2] >= w[3])) return kNoShape;
    return PatternDistance(w, kInterleavedStart, 4);
}

double InterleavedStop(const double* w, int*) {
    if (!WiderThan(w, 0, {1, 2})) return kNoShape;
    return BarPatternDistance(w, kInterleavedStop, 3);
}

constexpr int kMatrixGuard[5] = {2, 1, 1, 1, 1};

double MatrixGuard(const double* w, int*) {
    return WiderThan(w, 0, {1, 2, 3, 4}) ? PatternDistance(w, kMatrixGuard, 5) : kNoShape;
}

// Digits from `count` patterns, each of five module counts `stride` apart, the patterns `step` apart.
bool Digits(const std::uint32_t* symbol, int first, int step, int stride, int count, char* out) {
    for (int i = 0; i < count; ++i) {
        const int v = LookUpPattern(kDigits, 10, symbol + first + i * step, 5, stride);
        if (v < 0) return false;
        out[i] = static_cast<char>('0' + v);
    }
    return true;
}

// One element against two references; 0 when it lies further than the tolerance from both.
std::uint32_t NarrowOrWide(double width, double narrow, double wide, double tolerance) {
    const double toNarrow = std::fabs(width - narrow), toWide = std::fabs(width - wide);
    if (std::fmin(toNarrow, toWide) > tolerance) return 0;
    return toWide < toNarrow ? 2 : 1;
}

// The data's two widths of one kind of element (bars or spaces).
struct Widths {
    double narrow = 0;
    double wide = 0;
};

// Whether the `count` runs of the symbol from its run `from` on have the widths `modules` (1 narrow, 2
// wide) against the data's widths of their kind: none lies nearer the other width. The guard search scores
// a pattern by its own widths only, so a stretch of data inside a symbol, a wide bar among them, can pass
// for a start of narrow elements; the standard's start and stop are of the data's narrow and wide widths.
bool GuardHasDataWidths(Runs runs, const SymbolSpan& span, int from, const int* modules, int count,
                        Widths bars, Widths spaces) {
    for (int i = 0; i < count; ++i) {
        const Widths& kind = (from + i) % 2 == 0 ? bars : spaces;
        const double w = runs[span.at(from + i)];
        const double toNarrow = std::fabs(w - kind.narrow), toWide = std::fabs(w - kind.wide);
        if (modules[i] == 1 ? toWide < toNarrow : toNarrow < toWide) return false;
    }
    return true;
}

}  // namespace

bool BarcodeDecodeIndustrial25(char* text, std::uint32_t* score, const std::uint32_t* runs,
                               std::int32_t runCount, BarcodeMode mode) {
    constexpr GuardRule kRule{51, 4, 5, 5, 1.0, 1.0};
    if (!(mode & kBarcodeIndustrial25) || runCount < kRule.minRuns) return false;
    return ReadEitherWay([&](bool backward) {
        SymbolSpan span;
        if (!FindGuards(runs, runCount, kRule, backward, IndustrialStart, IndustrialStop, &span))
            return false;
        const int length = span.length();
        if (length < 50 || (length - 10) % 10 != 0) return RefuseLength(length);
        const int k = (length - 10) / 10;
        const int bars = 5 * k;
        std::uint32_t symbol[kMaxSymbolRuns];  // every entry read is written first
        for (int i = 0; i < bars; ++i)
            symbol[i] = runs[span.at(6 + 2 * i)];
        double narrow = 0;
        if (!QuantiseTwoWidths(symbol, 0, 1, bars, {3 * bars / 5, 2 * bars / 5, 0.5, true}, &narrow))
            return Refuse("widths");
        if (!QuietZones(runs, runCount, span, narrow, kQuietModules, true)) return Refuse("quiet");
        char out[kMaxSymbolRuns / 10];
        if (!Digits(symbol, 0, 5, 1, k, out)) return Refuse("character");
        if (!WriteText(text, out, k)) return Refuse("long");
        return Accept(score, static_cast<std::uint32_t>(10 * k + 22), text);
    });
}

bool BarcodeDecodeInterleaved25(char* text, std::uint32_t* score, const std::uint32_t* runs,
                                std::int32_t runCount, BarcodeMode mode) {
    constexpr GuardRule kRule{27, 4, 4, 3, 1.0, 1.0};
    if (!(mode & kBarcodeInterleaved25) || runCount < kRule.minRuns) return false;
    return ReadEitherWay([&](bool backward) {
        SymbolSpan span;
        if (!FindGuards(runs, runCount, kRule, backward, InterleavedStart, InterleavedStop, &span))
            return false;
        const int length = span.length();
        if (length < 26 || (length - 6) % 10 != 0) return RefuseLength(length);
        const int data = length - 6;
        const int h = data / 2;
        std::uint32_t symbol[kMaxSymbolRuns];  // every entry read is written first
        CopySymbolRuns(runs, span, 4, data, symbol);
        const TwoWidthRule rule{3 * h / 5, 2 * h / 5, 0.5, false};
        Widths bars, spaces;
        if (!QuantiseTwoWidths(symbol, 0, 2, h, rule, &bars.narrow, &bars.wide) ||
            !QuantiseTwoWidths(symbol, 1, 2, h, rule, &spaces.narrow, &spaces.wide))
            return Refuse("widths");
        if (!GuardHasDataWidths(runs, span, 0, kInterleavedStart, 4, bars, spaces))
            return Refuse("start widths");
        if (!GuardHasDataWidths(runs, span, length - 2, kInterleavedStop, 3, bars, spaces))
            return Refuse("stop widths");
        if (!QuietZones(runs, runCount, span, bars.narrow, kQuietModules, true)) return Refuse("quiet");
        const int pairs = data / 10;
        char out[kMaxSymbolRuns / 5];
        for (int i = 0; i < pairs; ++i)
            if (!Digits(symbol, 10 * i, 0, 2, 1, out + 2 * i) ||
                !Digits(symbol, 10 * i + 1, 0, 2, 1, out + 2 * i + 1))
                return Refuse("character");
        if (!WriteText(text, out, 2 * pairs)) return Refuse("long");
        return Accept(score, static_cast<std::uint32_t>(length + 1), text);
    });
}

// Matrix takes its references from the start and stop patterns: the narrow space is six spaces over 4,
// so spaces of twice the narrow width fall to narrow and only wide spaces of about three narrow ones read.
bool BarcodeDecodeMatrix25(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                           BarcodeMode mode) {
    constexpr GuardRule kRule{35, 4, 5, 5, 1.0, 1.0};
    if (!(mode & kBarcodeMatrix25) || runCount < kRule.minRuns) return false;
    return ReadEitherWay([&](bool backward) {
        SymbolSpan span;
        if (!FindGuards(runs, runCount, kRule, backward, MatrixGuard, MatrixGuard, &span)) return false;
        const int length = span.length();
        if (length < 34 || (length - 10) % 6 != 0) return RefuseLength(length);
        const int n = length + 1;
        std::uint32_t symbol[kMaxSymbolRuns];  // every entry read is written first
        CopySymbolRuns(runs, span, 0, n, symbol);
        const std::uint32_t* s = symbol;
        const double narrowBar =
            static_cast<std::int64_t>((static_cast<std::uint64_t>(s[2]) + s[4] + s[n - 3] + s[n - 1]) / 4);
        const double wideBar = (2 * narrowBar + s[0] + s[n - 5]) / 3;
        const double narrowSpace = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(s[1]) + s[3] + s[5] + s[n - 6] + s[n - 4] + s[n - 2]) / 4);
        const double wideSpace = 2 * narrowSpace;
        if (!QuietZones(runs, runCount, span, narrowBar, kQuietModules, true)) return Refuse("quiet");
        for (int i = 0; i < n; ++i) {
            const bool bar = i % 2 == 0;
            const double narrow = bar ? narrowBar : narrowSpace;
            const std::uint32_t c = NarrowOrWide(symbol[i], narrow, bar ? wideBar : wideSpace, 0.5 * narrow);
            if (c == 0) return Refuse("widths");
            symbol[i] = c;
        }
        const int k = (n - 11) / 6;
        char out[kMaxSymbolRuns / 6];
        if (!Digits(symbol, 6, 6, 1, k, out)) return Refuse("character");
        if (!WriteText(text, out, k)) return Refuse("long");
        return Accept(score, static_cast<std::uint32_t>(n), text);
    });
}

}  // namespace ocr
