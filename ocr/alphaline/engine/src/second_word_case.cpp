// Letter case of whole words in the second-generation builds: the majority case of listed words, the case
// that a word's distinct letters tell where most letters look alike in both cases, and the case of letters
// whose two cases differ by size alone, told by their height.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "alphaline/glyph_splitting.h"
#include "alphaline/second_words.h"
#include "alphaline/word_passes.h"

namespace alphaline {

namespace {

constexpr std::uint8_t kSmallType = 3, kCapitalType = 5;
// The letters whose two cases differ by size alone, and the letters that measure a line's x-height, its
// capitals' height and its ascenders' height when read at most this distance from their best prototype.
constexpr char kSizeOnlySmall[] = "cosvwxz";
constexpr char kSizeOnlyCapital[] = "COSVWXZ";
constexpr char kXHeightReference[] = "aemnru";
constexpr char kCapitalReference[] = "ABDEFGHLMNRTUY";
constexpr char kAscenderReference[] = "bdhkl";
constexpr std::uint16_t kReferenceDistance = 1800;
// Capitals whose small letters share their shape but stand lower, reaching below the baseline, and how far
// below it (in quarters of the x-height) a glyph's bottom lies to be the small letter.
constexpr char kDescendingCapital[] = "P";
constexpr int kDescentQuarters = 1;
// The line tells the two cases apart when its capitals (its ascenders on a line without capitals) are at
// least this many tenths of its x-height.
constexpr int kTallOverXTenths = 12;

std::uint8_t typeOf(const LineRecognitionContext* context, const ComponentRecord* g) {
    const std::uint16_t k = g->candidates[0];
    return k < context->profile->classCount && k < kMaxClasses ? context->state->classType[k] : 0;
}

std::uint8_t codeOf(const LineRecognitionContext* context, const ComponentRecord* g) {
    const std::uint16_t k = g->candidates[0];
    return k < context->profile->classCount ? static_cast<std::uint8_t>(context->profile->classToCode[k]) : 0;
}

void takePartner(const LineRecognitionContext* context, ComponentRecord* g, CasePartner partner,
                 bool keepDistance = false) {
    if (g->candidateCount == 0) return;
    const int k = partner(context, g->candidates[0]);
    if (k >= 0) TakeClassFirst(g, static_cast<std::uint16_t>(k), keepDistance);
}

// Calls `visit` with the first glyph and the length of every word of the line.
template <typename Visit>
void forEachWord(const LineRecognitionContext* context, ComponentRecord* group, std::uint8_t italic,
                 Visit visit) {
    char word[64];
    ComponentRecord* start = group->firstChild;
    while (start) {
        ComponentRecord *first = nullptr, *next = nullptr;
        ExtractNextWord(context, start, &first, &next, word, italic);
        if (!first) break;
        visit(first, word);
        start = next;
    }
}

bool readAs(const LineRecognitionContext* context, const ComponentRecord* g, const char* letters) {
    if (g->space || g->candidateCount == 0) return false;
    const char c = static_cast<char>(codeOf(context, g));
    return c != 0 && std::strchr(letters, c) != nullptr;
}

// The middle of a list of heights (0 for none).
int middleOf(std::vector<int>* heights) {
    if (heights->empty()) return 0;
    auto mid = heights->begin() + static_cast<std::ptrdiff_t>(heights->size() / 2);
    std::nth_element(heights->begin(), mid, heights->end());
    return *mid;
}

// Whether a neighbour within the word is a letter of the given type whose case its shape shows.
bool besideShapedCase(const LineRecognitionContext* context, const ComponentRecord* g, std::uint8_t type) {
    for (const ComponentRecord* n : {g->previous, g->next}) {
        if (!n || n->space || n->candidateCount == 0 || typeOf(context, n) != type) continue;
        const char c = static_cast<char>(std::tolower(codeOf(context, n)));
        if (!std::strchr(kSizeOnlySmall, c)) return true;
    }
    return false;
}

}  // namespace

bool MeasureCaseHeights(const LineRecognitionContext* context, const ComponentRecord* group, int* xHeight,
                        int* tallHeight) {
    if (!context->state) return false;
    std::vector<int> small, capital, ascender;
    for (const ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount == 0 || g->distances[0] > kReferenceDistance) continue;
        if (readAs(context, g, kXHeightReference)) small.push_back(g->height());
        if (readAs(context, g, kCapitalReference)) capital.push_back(g->height());
        if (readAs(context, g, kAscenderReference)) ascender.push_back(g->height());
    }
    *xHeight = middleOf(&small);
    *tallHeight = capital.empty() ? middleOf(&ascender) : middleOf(&capital);
    return *xHeight > 0 && *tallHeight * 10 >= *xHeight * kTallOverXTenths;
}

bool MeasureBaseline(const LineRecognitionContext* context, const ComponentRecord* group, int* baseline) {
    if (!context->state) return false;
    std::vector<int> bottoms;
    for (const ComponentRecord* g = group->firstChild; g; g = g->next)
        if (!g->space && g->candidateCount > 0 && g->distances[0] <= kReferenceDistance &&
            readAs(context, g, kXHeightReference))
            bottoms.push_back(g->yMin);
    if (bottoms.empty()) return false;
    *baseline = middleOf(&bottoms);
    return true;
}

int TallestInkRun(const ComponentRecord* g) {
    const int w = g->width(), h = g->height();
    if (!g->bitmap || w < 1 || h < 1) return 0;
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(h));
    RowInkCounts(g->bitmap, w, h, rows.data());
    int tallest = 0, run = 0;
    for (const std::uint16_t inked : rows) {
        run = inked ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    return tallest;
}

void SetCaseByHeight(const LineRecognitionContext* context, ComponentRecord* group, CasePartner partner) {
    int x = 0, t = 0;
    if (!MeasureCaseHeights(context, group, &x, &t)) return;
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        const bool isCapital = readAs(context, g, kSizeOnlyCapital);
        if (!isCapital && !readAs(context, g, kSizeOnlySmall)) continue;
        const bool nearerTall = 2 * g->height() > x + t;
        if (isCapital == nearerTall || besideShapedCase(context, g, isCapital ? kCapitalType : kSmallType))
            continue;
        takePartner(context, g, partner, true);
    }
}

void LowerDescendingCapitals(const LineRecognitionContext* context, ComponentRecord* group,
                             CasePartner partner) {
    int x = 0, t = 0, baseline = 0;
    if (!MeasureCaseHeights(context, group, &x, &t) || !MeasureBaseline(context, group, &baseline)) return;
    for (ComponentRecord* g = group->firstChild; g; g = g->next)
        if (readAs(context, g, kDescendingCapital) && 4 * (baseline - g->yMin) >= x * kDescentQuarters)
            takePartner(context, g, partner, true);
}

void UnifyListedWordCase(const LineRecognitionContext* context, ComponentRecord* group, std::uint8_t italic,
                         CasePartner partner, bool (*leavesWord)(const char* word)) {
    if (!context->state) return;
    forEachWord(context, group, italic, [&](ComponentRecord* first, const char* word) {
        const int n = static_cast<int>(std::strlen(word));
        if (n < 4 || !IsListedWord(context, word, 0) || (leavesWord && leavesWord(word))) return;
        int capitals = 0, smalls = 0;
        ComponentRecord* g = first->next;
        for (int i = 1; i < n && g; ++i, g = g->next) {
            capitals += typeOf(context, g) == kCapitalType;
            smalls += typeOf(context, g) == kSmallType;
        }
        if (capitals == smalls) return;
        g = first;
        for (int i = 0; i < n && g; ++i, g = g->next) {
            const std::uint8_t t = typeOf(context, g);
            if ((capitals > smalls && t == kSmallType) || (capitals < smalls && i > 0 && t == kCapitalType))
                takePartner(context, g, partner);
        }
    });
}

void SetWordCaseByDistinctLetters(const LineRecognitionContext* context, ComponentRecord* group,
                                  std::uint8_t italic, const WordCaseLetters& letters, CasePartner partner) {
    if (!context->state) return;
    forEachWord(context, group, italic, [&](ComponentRecord* first, const char* word) {
        const int n = static_cast<int>(std::strlen(word));
        int capitals = 0, smalls = 0, lastDistinct = 0, lastShared = 0;
        bool distinctSmall = false;
        ComponentRecord* g = first;
        for (int i = 0; i < n && g; ++i, g = g->next) {
            const std::uint8_t t = typeOf(context, g), c = codeOf(context, g);
            capitals += t == kCapitalType;
            smalls += t == kSmallType;
            if (t == kCapitalType && letters.distinctCapital(c)) lastDistinct = i;
            if (t == kCapitalType && letters.sharedCapital(c)) lastShared = i;
            if (t == kSmallType && letters.distinctSmall(c)) distinctSmall = true;
        }
        const bool lower = lastDistinct < 1 && (capitals < smalls || capitals < 2 || distinctSmall);
        if (lower && (lastShared < 1 || !(capitals <= smalls || distinctSmall))) return;
        g = first;
        for (int i = 0; i < n && g; ++i, g = g->next) {
            const std::uint8_t t = typeOf(context, g);
            if (lower ? (i > 0 && t == kCapitalType && letters.takesPart(context, g->candidates[0], true))
                      : (t == kSmallType && letters.takesPart(context, g->candidates[0], false)))
                takePartner(context, g, partner, true);
        }
    });
}

}  // namespace alphaline
