// Code 39: 43 characters of five bars and four spaces, three of them wide, between two asterisks; no check
// character and no full-ASCII pairs.
#include "run_decoders.h"
#include "run_symbol.h"

namespace ocr {

namespace {

using namespace barcode;

constexpr std::int32_t kPatterns[44] = {
    111221211, 211211112, 112211112, 212211111, 111221112, 211221111, 112221111, 111211212, 211211211,
    112211211, 211112112, 112112112, 212112111, 111122112, 211122111, 112122111, 111112212, 211112211,
    112112211, 111122211, 211111122, 112111122, 212111121, 111121122, 211121121, 112121121, 111111222,
    211111221, 112111221, 111121221, 221111112, 122111112, 222111111, 121121112, 221121111, 122121111,
    121111212, 221111211, 122111211, 121212111, 121211121, 121112121, 111212121, 0,
};
constexpr char kCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr int kAsterisk[9] = {1, 2, 1, 1, 2, 1, 2, 1, 1};

double GuardScore(const double* w, int*) {
    if (!WiderThan(w, 4, {0, 2, 3, 5, 7, 8}) || !WiderThan(w, 6, {0, 2, 3, 5, 7, 8})) return kNoShape;
    return PatternDistance(w, kAsterisk, 9);
}

}  // namespace

bool BarcodeDecodeCode39(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                         BarcodeMode mode) {
    constexpr GuardRule kRule{59, 4, 9, 9, 2.0, 2.0};
    if (!(mode & kBarcodeCode39) || runCount < kRule.minRuns) return false;
    return ReadEitherWay([&](bool backward) {
        SymbolSpan span;
        if (!FindGuards(runs, runCount, kRule, backward, GuardScore, GuardScore, &span)) return false;
        const int length = span.length();
        if (length < 58 || (length - 18) % 10 != 0) return RefuseLength(length);
        const int data = length - 18;
        const int k = data / 10;
        const int h = data / 2;
        std::uint32_t symbol[kMaxSymbolRuns];  // every entry read is written first
        CopySymbolRuns(runs, span, 10, data, symbol);
        double narrow = 0;
        if (!QuantiseTwoWidths(symbol, 0, 2, h, {3 * h / 5, 2 * h / 5, 0.8, false}, &narrow) ||
            !QuantiseTwoWidths(symbol, 1, 2, h, {4 * h / 5, k, 0.8, false}))
            return Refuse("widths");
        if (!QuietZones(runs, runCount, span, narrow, kQuietModules)) return Refuse("quiet");
        char out[kMaxSymbolRuns / 10];
        for (int i = 0; i < k; ++i) {
            const int v = LookUpPattern(kPatterns, 43, symbol + 10 * i, 9);
            if (v < 0) return Refuse("character");
            out[i] = kCharacters[v];
        }
        if (!WriteText(text, out, k)) return Refuse("long");
        return Accept(score, static_cast<std::uint32_t>(data + 19), text);
    });
}

}  // namespace ocr
