// Codabar: start and stop letters A to D told apart by shape and kept in the text; 16 data characters;
// no check character.
#include "run_decoders.h"
#include "run_symbol.h"

namespace ocr {

namespace {

using namespace barcode;

constexpr std::int32_t kPatterns[16] = {
    1111122, 1111221, 1112112, 2211111, 1121121, 2111121, 1211112, 1211211,
    1221111, 2112111, 1112211, 1122111, 2111212, 2121112, 2121211, 1121212,
};
constexpr char kCharacters[] = "0123456789-$:/.+";
constexpr char kLetters[] = "ABCD";
constexpr int kGuards[4][7] = {
    {1, 1, 2, 2, 1, 2, 1},
    {1, 2, 1, 2, 1, 1, 2},
    {1, 1, 1, 2, 1, 2, 2},
    {1, 1, 1, 2, 2, 2, 1},
};

double GuardScore(const double* w, int* letter) {
    int kind = -1;
    if (WiderThan(w, 2, {0, 1, 4, 6}) && WiderThan(w, 3, {1}) && WiderThan(w, 5, {1}))
        kind = 0;
    else if (WiderThan(w, 6, {0, 2, 4, 5}) && WiderThan(w, 1, {5}) && WiderThan(w, 3, {5}))
        kind = 1;
    else if (WiderThan(w, 6, {0, 1, 2, 4}) && WiderThan(w, 3, {1}) && WiderThan(w, 5, {1}))
        kind = 2;
    else if (WiderThan(w, 4, {0, 1, 2, 6}) && WiderThan(w, 3, {1}) && WiderThan(w, 5, {1}))
        kind = 3;
    if (kind < 0) return kNoShape;
    *letter = kind;
    return PatternDistance(w, kGuards[kind], 7);
}

}  // namespace

bool BarcodeDecodeCodabar(char* text, std::uint32_t* score, const std::uint32_t* runs, std::int32_t runCount,
                          BarcodeMode mode) {
    constexpr GuardRule kRule{47, 4, 7, 7, 2.0, 2.0};
    if (!(mode & kBarcodeCodabar) || runCount < kRule.minRuns) return false;
    return ReadEitherWay([&](bool backward) {
        SymbolSpan span;
        int start = 0, stop = 0;
        if (!FindGuards(runs, runCount, kRule, backward, GuardScore, GuardScore, &span, &start, &stop))
            return false;
        const int length = span.length();
        if (length < 46 || (length - 14) % 8 != 0) return RefuseLength(length);
        const int data = length - 14;
        const int k = data / 8;
        const int h = data / 2;
        std::uint32_t symbol[kMaxSymbolRuns];  // every entry read is written first
        CopySymbolRuns(runs, span, 8, data, symbol);
        const TwoWidthRule rule{3 * h / 4, k, 0.5, false};
        double narrow = 0;
        if (!QuantiseTwoWidths(symbol, 0, 2, h, rule, &narrow) || !QuantiseTwoWidths(symbol, 1, 2, h, rule))
            return Refuse("widths");
        if (!QuietZones(runs, runCount, span, narrow, kQuietModules)) return Refuse("quiet");
        char out[kMaxSymbolRuns / 8 + 2];
        out[0] = kLetters[start];
        for (int i = 0; i < k; ++i) {
            const int v = LookUpPattern(kPatterns, 16, symbol + 8 * i, 7);
            if (v < 0) return Refuse("character");
            out[1 + i] = kCharacters[v];
        }
        out[k + 1] = kLetters[stop];
        if (!WriteText(text, out, k + 2)) return Refuse("long");
        return Accept(score, static_cast<std::uint32_t>(data + 15), text);
    });
}

}  // namespace ocr
