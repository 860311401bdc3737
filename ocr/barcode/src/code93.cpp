// Code 93: 47 characters of nine modules, both check characters verified and dropped; the four shift
// characters come out as spaces.
#include "run_decoders.h"
#include "run_symbol.h"

namespace ocr {

namespace {

using namespace barcode;

constexpr std::int32_t kPatterns[47] = {
    131112, 111213, 111312, 111411, 121113, 121212, 121311, 111114, 131211, 141111, 211113, 211212,
    211311, 221112, 221211, 231111, 112113, 112212, 112311, 122112, 132111, 111123, 111222, 111321,
    121122, 131121, 212112, 212211, 211122, 211221, 221121, 222111, 112122, 112221, 122121, 123111,
    121131, 311112, 311211, 321111, 112131, 113121, 211131, 121221, 312111, 311121, 122211,
};
constexpr char kCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int kStart[6] = {1, 1, 1, 1, 4, 1};
constexpr int kStop[7] = {1, 1, 1, 1, 4, 1, 1};
constexpr int kMaxValues = 67;

double StartScore(const double* w, int*) {
    return WiderThan(w, 4, {0, 1, 2, 3, 5}) ? PatternDistance(w, kStart, 6) : kNoShape;
}

double StopScore(const double* w, int*) {
    return WiderThan(w, 4, {0, 1, 2, 3, 5, 6}) ? PatternDistance(w, kStop, 7) : kNoShape;
}

// The weighted sum of values[0 .. last], weights 1, 2, ... from the right, restarting after `cycle`.
int CheckSum(const int* values, int last, int cycle) {
    int sum = 0;
    for (int i = last, weight = 1; i >= 0; --i) {
        sum += weight * values[i];
        weight = weight == cycle ? 1 : weight + 1;
    }
    return sum % 47;
}

}  // namespace

bool BarcodeDecodeCode93(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                         BarcodeMode mode) {
    constexpr GuardRule kRule{49, 12, 6, 7, 3.0, 3.0};
    if (!(mode & kBarcodeCode93) || runCount < kRule.minRuns) return false;
    return ReadEitherWay([&](bool backward) {
        SymbolSpan span;
        if (!FindGuards(runs, runCount, kRule, backward, StartScore, StopScore, &span)) return false;
        const int length = span.length();
        if (length < 48 || (length - 6) % 6 != 0) return RefuseLength(length);
        const int n = length + 1;
        std::uint32_t symbol[kMaxSymbolRuns];  // every entry read is written first
        CopySymbolRuns(runs, span, 0, n, symbol);
        double module = 0;
        if (!QuantiseModules(symbol, n, -1, 9 * ((n - 7) / 6) + 10,
                             {{0, 2, 4, n - 7, n - 5, n - 3, n - 1}, 13, {1, 3, 5, n - 6, n - 4, n - 2}, 6},
                             &module))
            return Refuse("modules");
        if (!QuietZones(runs, runCount, span, module, kQuietModules)) return Refuse("quiet");
        int values[kMaxValues];
        int k = 0;
        for (int p = 6; p < n - 7 && k < kMaxValues; p += 6) {
            const int v = LookUpPattern(kPatterns, 47, symbol + p, 6);
            if (v < 0) return Refuse("character");
            values[k++] = v;
        }
        if (k < 3 || CheckSum(values, k - 3, 20) != values[k - 2] ||
            CheckSum(values, k - 2, 15) != values[k - 1])
            return Refuse("check");
        char out[kMaxValues];
        for (int i = 0; i < k - 2; ++i)
            out[i] = values[i] < 43 ? kCharacters[values[i]] : ' ';
        if (!WriteText(text, out, k - 2)) return Refuse("long");
        return Accept(score, static_cast<std::uint32_t>(n), text);
    });
}

}  // namespace ocr
