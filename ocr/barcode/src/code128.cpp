// Code 128: sets A, B and C, the modulo-103 check, read in either direction.
#include <cstring>

#include "run_decoders.h"
#include "run_symbol.h"

namespace ocr {

namespace {

using namespace barcode;

// Values 0 to 102 as six module widths, bar first; the last entry ends the table and never matches.
constexpr std::int32_t kPatterns[104] = {
    212222, 222122, 222221, 121223, 121322, 131222, 122213, 122312, 132212, 221213, 221312, 231212, 112232,
    122132, 122231, 113222, 123122, 123221, 223211, 221132, 221231, 213212, 223112, 312131, 311222, 321122,
    321221, 312212, 322112, 322211, 212123, 212321, 232121, 111323, 131123, 131321, 112313, 132113, 132311,
    211313, 231113, 231311, 112133, 112331, 132131, 113123, 113321, 133121, 313121, 211331, 231131, 213113,
    213311, 213131, 311123, 311321, 331121, 312113, 312311, 332111, 314111, 221411, 431111, 111224, 111422,
    121124, 121421, 141122, 141221, 112214, 112412, 122114, 122411, 142112, 142211, 241211, 221114, 413111,
    241112, 134111, 111242, 121142, 121241, 114212, 124112, 124211, 411212, 421112, 421211, 212141, 214121,
    412121, 111143, 111341, 131141, 114113, 114311, 411113, 411311, 113141, 114131, 311141, 411131, 0,
};

constexpr int kStartA[6] = {2, 1, 1, 4, 1, 2};
constexpr int kStartB[6] = {2, 1, 1, 2, 1, 4};
constexpr int kStartC[6] = {2, 1, 1, 2, 3, 2};
constexpr int kStop[7] = {2, 3, 3, 1, 1, 1, 2};

enum CodeSet { kSetA = 0, kSetB = 1, kSetC = 2 };
constexpr int kShift = 98, kCodeC = 99, kCodeB = 100, kCodeA = 101;
constexpr int kMaxValues = 68;

double StartScore(const double* w, int* set) {
    if (WiderThan(w, 3, {0, 1, 2, 4, 5})) {
        *set = kSetA;
        return PatternDistance(w, kStartA, 6);
    }
    if (WiderThan(w, 5, {0, 1, 2, 3, 4})) {
        *set = kSetB;
        return PatternDistance(w, kStartB, 6);
    }
    if (WiderThan(w, 4, {0, 1, 2, 3, 5})) {
        *set = kSetC;
        return PatternDistance(w, kStartC, 6);
    }
    return kNoShape;
}

double StopScore(const double* w, int*) {
    if (!WiderThan(w, 1, {3, 4, 5}) || !WiderThan(w, 2, {0, 4, 6})) return kNoShape;
    return PatternDistance(w, kStop, 7);
}

// Set A: values 0 to 64 from the space on (64 is the grave accent); the control characters above as spaces.
char RowA(int value) {
    return value <= 64 ? static_cast<char>(0x20 + value) : ' ';
}
char RowB(int value) {
    return value <= 94 ? static_cast<char>(0x20 + value) : ' ';
}

// The data values through the code sets; false when the text does not fit the slot.
bool Translate(const int* values, int count, int set, char* slot) {
    char text[2 * kMaxValues + 1];
    int length = 0;
    bool shifted = false;
    for (int i = 0; i < count; ++i) {
        const int v = values[i];
        if (set == kSetC) {
            if (v <= 99) {
                text[length++] = static_cast<char>('0' + v / 10);
                text[length++] = static_cast<char>('0' + v % 10);
            } else if (v == kCodeB) {
                set = kSetB;
            } else if (v == kCodeA) {
                set = kSetA;
            }
            continue;
        }
        const int other = set == kSetA ? kSetB : kSetA;
        if (v == kShift) {
            set = other;
            shifted = true;
        } else if (v == kCodeC) {
            set = kSetC;
        } else if ((set == kSetA && v == kCodeB) || (set == kSetB && v == kCodeA)) {
            set = other;
        } else {
            if (v <= 94) text[length++] = set == kSetA ? RowA(v) : RowB(v);
            if (shifted) {
                set = other;
                shifted = false;
            }
        }
    }
    return WriteText(slot, text, length);
}

}  // namespace

bool BarcodeDecodeCode128(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                          BarcodeMode mode) {
    constexpr GuardRule kForward{43, 12, 6, 7, 2.0, 2.0};
    constexpr GuardRule kBackward{43, 12, 6, 7, 3.0, 3.0};
    if (!(mode & kBarcodeCode128) || runCount < kForward.minRuns) return false;
    return ReadEitherWay([&](bool backward) {
        SymbolSpan span;
        int set = 0;
        if (!FindGuards(runs, runCount, backward ? kBackward : kForward, backward, StartScore, StopScore,
                        &span, &set))
            return false;
        const int length = span.length();
        if (length < 42 || (length - 6) % 6 != 0) return RefuseLength(length);
        const int n = length + 1;
        const int k = (n - 7) / 6;
        if (k > kMaxValues) return false;
        std::uint32_t symbol[kMaxSymbolRuns];  // every entry read is written first
        CopySymbolRuns(runs, span, 0, n, symbol);
        const int guardBars = set == kSetC ? 14 : 12;
        const int guardSpaces = set == kSetC ? 10 : 12;
        double module = 0;
        if (!QuantiseModules(symbol, n, -1, 11 * k + 13,
                             {{0, 2, 4, n - 7, n - 5, n - 3, n - 1},
                              guardBars,
                              {1, 3, 5, n - 6, n - 4, n - 2},
                              guardSpaces},
                             &module))
            return Refuse("modules");
        if (!QuietZones(runs, runCount, span, module, kQuietModules)) return Refuse("quiet");
        int values[kMaxValues];
        values[0] = 103 + set;
        for (int p = 6; p < n - 7; p += 6) {
            const int v = LookUpPattern(kPatterns, 103, symbol + p, 6);
            if (v < 0) return Refuse("character");
            values[p / 6] = v;
        }
        int sum = values[0];
        for (int i = 1; i <= k - 2; ++i)
            sum += i * values[i];
        if (sum % 103 != values[k - 1]) return Refuse("check");
        if (!Translate(values + 1, k - 2, set, text)) return Refuse("long");
        return Accept(score, static_cast<std::uint32_t>(n), text);
    });
}

}  // namespace ocr
