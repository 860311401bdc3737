// EAN-13 (with UPC-A), EAN-8 and UPC-E, each with an optional 2- or 5-digit add-on. Only the start guard is
// searched; the centre and end guards and the add-on lie at fixed offsets from it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "run_decoders.h"
#include "run_symbol.h"
#include "start_guard.h"

namespace ocr {

namespace {

using namespace barcode;

// Digit patterns, four widths space first: row L (odd parity) then row G (even parity).
constexpr std::int32_t kDigits[2][10] = {
    {3211, 2221, 2122, 1411, 1132, 1231, 1114, 1312, 1213, 3112},
    {1123, 1222, 2212, 1141, 2311, 1321, 4111, 2131, 3121, 2113},
};
// Rows (1 = L, 2 = G) of the six left digits of EAN-13 by the leading digit.
constexpr std::int32_t kEan13Parity[10] = {111111, 112122, 112212, 112221, 121122,
                                           122112, 122211, 121212, 121221, 122121};
// UPC-E rows by check digit, number system 0 then 1.
constexpr std::int32_t kUpcEParity[2][10] = {
    {222111, 221211, 221121, 221112, 212211, 211221, 211122, 212121, 212112, 211212},
    {111222, 112122, 112212, 112221, 121122, 122112, 122211, 121212, 121221, 122121},
};
constexpr std::int32_t kAddOn2Parity[4] = {11, 12, 21, 22};
constexpr std::int32_t kAddOn5Parity[10] = {22111, 21211, 21121, 21112, 12211,
                                            11221, 11122, 12121, 12112, 11212};

// How one symbol of the family lies in its runs.
struct Layout {
    BarcodeMode bit;
    int plainRuns;                         // the main symbol, also the minimum run count
    std::initializer_list<int> guardBars;  // offsets from the start; every guard element is one module
    std::initializer_list<int> guardSpaces;
    int plainModules;
    double startLimit;
    double addOn5Limit;
    double addOn2Limit;
};

// Print behind a symbol read without add-on that may be one: a gap of kAddOnGapLeast to kAddOnGapMost
// modules, then over the width of a 2-digit add-on at least this many bars covering at least this share of
// it.
constexpr int kAddOnBarsLeast = 3;
constexpr double kAddOnDarkLeast = 0.25;

constexpr int kAddOn2Runs = 14;  // gap, guard (3 runs), two digits and their separator
constexpr int kAddOn5Runs = 32;
constexpr int kAddOn2Modules = 20;
constexpr int kAddOn5Modules = 47;

// The guards' distance from one module each. The terms are never negative, so the sum only grows: once
// it is too large to be taken over `best` (a candidate is taken when `best` > distance + 0.5) the rest is not
// added, and the part sum, too large as well, is answered.
double GuardDistance(Runs runs, int p, bool backward, const Layout& layout, double best) {
    auto at = [&](int offset) { return static_cast<double>(runs[backward ? p - offset : p + offset]); };
    double bars = 0, spaces = 0;
    for (int o : layout.guardBars)
        bars += at(o);
    for (int o : layout.guardSpaces)
        spaces += at(o);
    const double barUnit = bars / static_cast<double>(layout.guardBars.size());
    const double spaceUnit = spaces / static_cast<double>(layout.guardSpaces.size());
    double d = 0;
    for (int o : layout.guardBars) {
        d += std::fabs(at(o) / barUnit - 1);
        if (!(best > d + 0.5)) return d;
    }
    for (int o : layout.guardSpaces) {
        d += std::fabs(at(o) / spaceUnit - 1);
        if (!(best > d + 0.5)) return d;
    }
    return d;
}

// The run count of the symbol with the add-on that follows it, or the plain count. A row long enough for
// a 5-digit add-on whose runs do not pass for one is also tried for a 2-digit add-on: one followed by other
// print would otherwise be read without it.
int SymbolRuns(Runs runs, int p, bool backward, int available, const Layout& layout) {
    auto at = [&](int offset) { return static_cast<double>(runs[backward ? p - offset : p + offset]); };
    const int g = layout.plainRuns + 1;
    if (available >= layout.plainRuns + kAddOn5Runs) {
        const int bars[5] = {g, g + 8, g + 14, g + 20, g + 26};
        const int spaces[5] = {g + 1, g + 7, g + 13, g + 19, g + 25};
        double barSum = at(g + 2), spaceSum = 0;
        for (int i = 0; i < 5; ++i) {
            barSum += at(bars[i]);
            spaceSum += at(spaces[i]);
        }
        const double barUnit = barSum / 7, spaceUnit = spaceSum / 5;
        const double wide = at(g + 2) / barUnit;
        bool shape = true;
        double d = 0;
        for (int i = 0; i < 5; ++i) {
            shape = shape && wide > at(bars[i]) / barUnit;
            d += std::fabs(at(bars[i]) / barUnit - 1) + std::fabs(at(spaces[i]) / spaceUnit - 1);
        }
        if (shape && d < layout.addOn5Limit) return layout.plainRuns + kAddOn5Runs;
        BARCODE_WHY("add-on5 %s%.2f", shape ? "" : "shape ", d);
    }
    if (available >= layout.plainRuns + kAddOn2Runs) {
        const double barUnit = (at(g) + at(g + 8) + at(g + 2)) / 4;
        const double s1 = at(g + 1) / barUnit, s7 = at(g + 7) / barUnit;
        const double spaceMean = (s1 + s7) / 2;
        const double x[4] = {at(g) / barUnit, s1 / spaceMean, at(g + 8) / barUnit, s7 / spaceMean};
        const double wide = at(g + 2) / barUnit;
        const bool shape = wide > x[0] && wide > x[2] && wide > x[1] && wide > x[3];
        double d = 0;
        for (double v : x)
            d += std::fabs(v - 1);
        if (shape && d < layout.addOn2Limit) return layout.plainRuns + kAddOn2Runs;
        BARCODE_WHY("add-on2 %s%.2f", shape ? "" : "shape ", d);
    }
    return layout.plainRuns;
}

// Whether print that may be an add-on follows a symbol read without one: after the gap space that an add-on
// keeps from its symbol, bars over the width of a 2-digit add-on, even where they ran together or the row
// ends inside them. `module` is the symbol's module in pixels.
bool AddOnAhead(Runs runs, int p, bool backward, int available, const Layout& layout, double module) {
    auto at = [&](int offset) { return static_cast<double>(runs[backward ? p - offset : p + offset]); };
    const int gap = layout.plainRuns;
    if (available < gap + 2) return false;  // nothing but light paper behind the symbol
    const double gapModules = at(gap) / module;
    double covered = 0, dark = 0;
    int bars = 0;
    const double window = kAddOn2Modules * module;
    for (int o = gap + 1; o < available && covered < window; ++o) {
        const double take = std::min(at(o), window - covered);
        if ((o - gap) % 2 == 1) {
            dark += take;
            ++bars;
        }
        covered += take;
    }
    const bool ahead = gapModules >= kAddOnGapLeast && gapModules <= kAddOnGapMost &&
                       bars >= kAddOnBarsLeast && dark >= kAddOnDarkLeast * window;
    if (ahead) BARCODE_WHY("print behind: gap %.1f modules, %d bars", gapModules, bars);
    return ahead;
}

// One digit at `at`: its value, and its row (1 = L, 2 = G) when G is allowed.
bool Digit(const std::uint32_t* symbol, int at, bool withG, int* digit, int* row) {
    for (int r = 0; r < (withG ? 2 : 1); ++r) {
        const int v = LookUpPattern(kDigits[r], 10, symbol + at, 4);
        if (v >= 0) {
            *digit = v;
            *row = r + 1;
            return true;
        }
    }
    return false;
}

// The add-on digits appended to `digits` from `count` on; false when its parity check fails.
bool AddOnDigits(const std::uint32_t* symbol, int g, int addOnDigits, int* digits, int* count) {
    int parity = 0;
    for (int i = 0; i < addOnDigits; ++i) {
        int d = 0, row = 0;
        if (!Digit(symbol, g + 3 + 6 * i, true, &d, &row)) return false;
        digits[(*count)++] = d;
        parity = parity * 10 + row;
    }
    const int* a = digits + *count - addOnDigits;
    if (addOnDigits == 2) return kAddOn2Parity[(10 * a[0] + a[1]) % 4] == parity;
    int index = 10;
    for (int i = 0; i < 10; ++i)
        if (kAddOn5Parity[i] == parity) {
            index = i;
            break;
        }
    return index == (3 * (a[0] + a[2] + a[4]) + 9 * (a[1] + a[3])) % 10;
}

// Six digits at runs 3, 7, ..., 23 in rows L then G into `digits`, and their rows as a six-digit number.
bool LeftDigitsWithParity(const std::uint32_t* symbol, int* digits, int* parity) {
    *parity = 0;
    for (int i = 0; i < 6; ++i) {
        int row = 0;
        if (!Digit(symbol, 3 + 4 * i, true, &digits[i], &row)) return false;
        *parity = *parity * 10 + row;
    }
    return true;
}

// `count` digits from run `first` on, four runs apart, in row L only.
bool RowLDigits(const std::uint32_t* symbol, int first, int count, int* digits) {
    int row = 0;
    for (int i = 0; i < count; ++i)
        if (!Digit(symbol, first + 4 * i, false, &digits[i], &row)) return false;
    return true;
}

// The last of `count` digits against the weighted sum of the others (weight 3 where `threeOnEven` says).
bool CheckDigitHolds(const int* digits, int count, bool threeOnEven) {
    int sum = 0;
    for (int i = 0; i < count - 1; ++i)
        sum += digits[i] * ((i % 2 == 0) == threeOnEven ? 3 : 1);
    return (10 - sum % 10) % 10 == digits[count - 1];
}

// The main digits of one symbol into `digits`; false when a pattern, the parity or the check fails.
using MainDigits = bool (*)(const std::uint32_t* symbol, int* digits, int* count);

bool Ean13Digits(const std::uint32_t* symbol, int* digits, int* count) {
    int parity = 0;
    if (!LeftDigitsWithParity(symbol, digits + 1, &parity)) return Refuse("character");
    digits[0] = -1;
    for (int i = 0; i < 10; ++i)
        if (kEan13Parity[i] == parity) {
            digits[0] = i;
            break;
        }
    if (digits[0] < 0) return Refuse("parity");
    if (!RowLDigits(symbol, 32, 6, digits + 7)) return Refuse("character");
    if (!CheckDigitHolds(digits, 13, false)) return Refuse("check");
    *count = 13;
    return true;
}

bool Ean8Digits(const std::uint32_t* symbol, int* digits, int* count) {
    if (!RowLDigits(symbol, 3, 4, digits) || !RowLDigits(symbol, 24, 4, digits + 4))
        return Refuse("character");
    if (!CheckDigitHolds(digits, 8, true)) return Refuse("check");
    *count = 8;
    return true;
}

// The twelve digits of the UPC-A symbol that a UPC-E symbol (number system, six digits, check) stands for:
// the sixth digit tells where the zeros were left out. Entries index the six digits; -1 is a 0.
void UpcEExpanded(const int* e, int* a) {
    constexpr int kForms[4][10] = {
        {0, 1, 5, -1, -1, -1, -1, 2, 3, 4},   // sixth digit 0 to 2
        {0, 1, 2, -1, -1, -1, -1, -1, 3, 4},  // 3
        {0, 1, 2, 3, -1, -1, -1, -1, -1, 4},  // 4
        {0, 1, 2, 3, 4, -1, -1, -1, -1, 5},   // 5 to 9
    };
    const int* d = e + 1;
    const int form = d[5] <= 2 ? 0 : d[5] == 3 ? 1 : d[5] == 4 ? 2 : 3;
    a[0] = e[0];
    for (int i = 0; i < 10; ++i)
        a[1 + i] = kForms[form][i] < 0 ? 0 : d[kForms[form][i]];
    a[11] = e[7];
}

bool UpcEDigits(const std::uint32_t* symbol, int* digits, int* count) {
    int parity = 0;
    if (!LeftDigitsWithParity(symbol, digits + 1, &parity)) return Refuse("character");
    for (int system = 0; system < 2; ++system)
        for (int check = 0; check < 10; ++check)
            if (kUpcEParity[system][check] == parity) {
                digits[0] = system;
                digits[7] = check;
                // The check digit the parity carries is the UPC-A form's: a misread digit shows there.
                int upcA[12];
                UpcEExpanded(digits, upcA);
                if (!CheckDigitHolds(upcA, 12, true)) return Refuse("check");
                *count = 8;
                return true;
            }
    return Refuse("parity");
}

// One attempt in one direction: start guard, add-on, quantising, digits and text. `n` receives the
// symbol's run count.
bool ReadFamily(char* text, Runs runs, int runCount, bool backward, const Layout& layout,
                const StartGuardShape& guard, MainDigits main, int* n) {
    const Candidates starts = backward ? BackwardStarts(runCount, layout.plainRuns, 12)
                                       : ForwardStarts(runCount, layout.plainRuns, 12);
    if (starts.empty()) return false;
    int best = -1;
    bool far = false;
    // A trace notes the best candidate's distance, which only GuardDistance gives.
    if (!Trace::Active() && RealStartGuard(runs, starts, backward, guard, &best, &far)) {
        if (far) return false;
    } else {
        best = -1;
        double bestDistance = kNoGuard;
        for (int p = starts.first;; p += starts.step) {
            const double d = GuardDistance(runs, p, backward, layout, bestDistance);
            if (bestDistance > d + 0.5) {
                best = p;
                bestDistance = d;
            }
            if (starts.step > 0 ? p + starts.step > starts.last : p + starts.step < starts.last) break;
        }
        if (bestDistance > layout.startLimit) {
            WhyGuard("guards", {best, 0, bestDistance}, layout.startLimit);
            return false;
        }
    }
    const int available = backward ? best + 1 : runCount - best;
    *n = SymbolRuns(runs, best, backward, available, layout);
    const int gap = layout.plainRuns;
    const int addOnDigits = *n == layout.plainRuns + kAddOn5Runs   ? 5
                            : *n == layout.plainRuns + kAddOn2Runs ? 2
                                                                   : 0;
    std::uint32_t symbol[kMaxSymbolRuns];  // every entry read is written first
    const int barModules = static_cast<int>(layout.guardBars.size());
    const int spaceModules = static_cast<int>(layout.guardSpaces.size());
    const ModuleGuards guards{layout.guardBars, barModules, layout.guardSpaces, spaceModules};
    double module = 0;
    auto quantise = [&](int runCountOfSymbol, int addOn) {
        const int modules = layout.plainModules + (addOn == 5   ? kAddOn5Modules
                                                   : addOn == 2 ? kAddOn2Modules
                                                                : 0);
        CopySymbolRuns(runs, {best, 0, backward}, 0, runCountOfSymbol, symbol);
        return QuantiseModules(symbol, runCountOfSymbol, addOn ? gap : -1, modules, guards, &module);
    };
    // An add-on whose widths spoil the quantising leaves the main symbol to be read alone, so that the
    // add-on can be told unread.
    bool addOnSpoilt = false;
    if (!quantise(*n, addOnDigits)) {
        if (!addOnDigits || !quantise(layout.plainRuns, 0)) return Refuse("modules");
        addOnSpoilt = true;
    }
    int digits[18];
    int count = 0;
    if (!main(symbol, digits, &count)) return false;
    const bool upcA = main == Ean13Digits && digits[0] == 0;
    char out[19];
    auto spell = [&] {
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<char>('0' + digits[i]);
        out[count] = 0;
        return upcA ? out + 1 : out;
    };
    // The add-on is part of the symbol's text: the driver is told of print behind the symbol that may be an
    // add-on left unread, so that no row reports the symbol without it.
    auto noteUnread = [&] {
        UnreadAddOn note;
        note.plainScore = static_cast<std::uint32_t>(layout.plainRuns);
        note.mainBar = backward ? best - (gap - 1) : best + gap - 1;
        note.addOnBar = backward ? best - (gap + 1) : best + gap + 1;
        note.module = module;
        std::strncpy(note.text, spell(), kMaxTextLength);
        NoteUnreadAddOn(note);
    };
    if (addOnSpoilt) {
        noteUnread();
        return Refuse("add-on modules");
    }
    if (!addOnDigits && AddOnAhead(runs, best, backward, available, layout, module)) noteUnread();
    const SymbolSpan span{best, backward ? best - *n + 1 : best + *n - 1, backward};
    if (!QuietZones(runs, runCount, span, module, kQuietModules)) return Refuse("quiet");
    const int mainCount = count;
    if (addOnDigits && !AddOnDigits(symbol, gap + 1, addOnDigits, digits, &count)) {
        count = mainCount;
        noteUnread();
        return Refuse("add-on");
    }
    const char* spelt = spell();
    return WriteText(text, spelt, static_cast<int>(std::strlen(spelt)));
}

constexpr Layout kEan13{kBarcodeEan13, 59,     {0, 2, 28, 30, 56, 58}, {1, 27, 29, 31, 57}, 95, 4.0,
                        4.0,           4.0 / 3};
constexpr Layout kEan8{kBarcodeEan8, 43, {0, 2, 20, 22, 40, 42}, {1, 19, 21, 23, 41}, 67, 4.0, 4.0, 4.0 / 3};
constexpr Layout kUpcE{kBarcodeUpcE, 33, {0, 2, 28, 30, 32}, {1, 27, 29, 31}, 51, 2.0, 2.0, 1.0};

// The start guard of each, for the search from whole-number sums.
constexpr StartGuardShape GuardShapeOf(const Layout& layout) {
    StartGuardShape shape;
    for (int o : layout.guardBars)
        shape.bars[shape.barCount++] = o;
    for (int o : layout.guardSpaces)
        shape.spaces[shape.spaceCount++] = o;
    shape.limit = layout.startLimit;
    return shape;
}
constexpr StartGuardShape kEan13Guard = GuardShapeOf(kEan13);
constexpr StartGuardShape kEan8Guard = GuardShapeOf(kEan8);
constexpr StartGuardShape kUpcEGuard = GuardShapeOf(kUpcE);

bool DecodeFamily(char* text, std::uint32_t* score, Runs runs, std::int32_t runCount, BarcodeMode mode,
                  const Layout& layout, const StartGuardShape& guard, MainDigits main) {
    if (!(mode & layout.bit) || runCount < layout.plainRuns) return false;
    return ReadEitherWay([&](bool backward) {
        int n = 0;
        if (!ReadFamily(text, runs, runCount, backward, layout, guard, main, &n)) return false;
        return Accept(score, static_cast<std::uint32_t>(n), text);
    });
}

}  // namespace

bool BarcodeDecodeEan13(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                        BarcodeMode mode) {
    return DecodeFamily(text, score, runs, runCount, mode, kEan13, kEan13Guard, Ean13Digits);
}

bool BarcodeDecodeEan8(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                       BarcodeMode mode) {
    return DecodeFamily(text, score, runs, runCount, mode, kEan8, kEan8Guard, Ean8Digits);
}

// UPC-E refuses a symbol with more than 12 foreign runs in its row; such a forward read is not retried
// backward.
bool BarcodeDecodeUpcE(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                       BarcodeMode mode) {
    if (!(mode & kUpcE.bit) || runCount < kUpcE.plainRuns) return false;
    for (bool backward : {false, true}) {
        BARCODE_WHY(backward ? "| back" : "fwd");
        int n = 0;
        if (!ReadFamily(text, runs, runCount, backward, kUpcE, kUpcEGuard, UpcEDigits, &n)) continue;
        if (runCount - n > 12) return Refuse("foreign runs");
        return Accept(score, static_cast<std::uint32_t>(n), text);
    }
    return false;
}

}  // namespace ocr
