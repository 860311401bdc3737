// Letter case of the Vietnamese line, on records that hold codes: listed words take the case most of their
// letters have, marked capital O and U vowels between small letters become small, and last the case-alike
// letters take the case their size says.
#include <algorithm>

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline/second_words.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_post_correction.h"
#include "alphaline_vietnamese/viet_word_correction.h"

namespace alphaline::vietnamese {

namespace {

constexpr std::uint8_t kSmallType = 3, kCapitalType = 5;
// A case partner is near when its distance is within 13/10 of the first reading's.
constexpr std::uint32_t kNearNumerator = 13, kNearDenominator = 10;
// Heights in tenths of the reference glyphs' height (box rows): a case-alike letter is a capital's size at
// 12/10 of the line's small letters' bodies or more and at 9/10 of its tall letters' or more, a small
// letter's at 11/10 of the small bodies or less and below 8/10 of the tall letters.
constexpr int kCapitalOverSmall = 12, kCapitalOverTall = 9, kSmallOverSmall = 11, kSmallOverTall = 8;

// The unmarked letters whose small and capital shapes are alike (a mark above makes a small letter's box
// as tall as a capital's, so the marked forms are left to the other passes).
constexpr char16_t kCaseAlike[] = u"cosuvwxzCOSUVWXZ";
// Reference glyphs of the line's size: small letters of the middle zone only, and letters as tall as the
// capitals, none of them case-alike, marked or dotted.
constexpr char16_t kSmallBodies[] = u"aemnr";
constexpr char16_t kTallLetters[] = u"bdhklABDEFGHKLMNRT";

std::uint8_t typeOfCode(std::uint16_t code) {
    return VietClassType(VietCodeToClass(code));
}

bool isSmallLetter(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount && LetterCaseOfCode(r->candidates[0]) == 1;
}

bool isCapitalLetter(const ComponentRecord* r) {
    return r && !r->space && r->candidateCount && LetterCaseOfCode(r->candidates[0]) == 2;
}

bool isSpace(const ComponentRecord* r) {
    return r && r->space;
}

bool listed(const char16_t* codes, std::uint16_t code) {
    for (int i = 0; codes[i]; ++i)
        if (codes[i] == code) return true;
    return false;
}

// The tallest box (in rows) of the line's glyphs read first as one of `codes`; 0 when there is none.
int tallestReading(const ComponentRecord* group, const char16_t* codes) {
    int tallest = 0;
    for (const ComponentRecord* r = group->firstChild; r; r = r->next)
        if (!r->space && r->candidateCount && listed(codes, r->candidates[0]))
            tallest = std::max(tallest, r->height());
    return tallest;
}

// Where `code` stands among the record's readings after the first, when it reads nearly as well; -1
// otherwise.
int nearReading(const ComponentRecord* r, std::uint16_t code) {
    for (int i = 1; i < r->candidateCount && i < kCandidateLimit; ++i)
        if (r->candidates[i] == code)
            return r->distances[i] * kNearDenominator <= r->distances[0] * kNearNumerator ? i : -1;
    return -1;
}

// An unmarked case-alike letter takes the case its size says when its partner reads nearly as well: the
// shapes cannot tell c o s u v w x z from their capitals, the size does. A glyph flagged short or of a
// mark's size is small; otherwise the line's reference glyphs measure it, and a line without any leaves it
// as read. A box reaching below the baseline is neither.
void caseBySize(ComponentRecord* group) {
    const int small = tallestReading(group, kSmallBodies), tall = tallestReading(group, kTallLetters);
    for (ComponentRecord* r = group->firstChild; r; r = r->next) {
        if (r->space || r->candidateCount < 2 || !listed(kCaseAlike, r->candidates[0])) continue;
        if (r->zoneFlags & kDescenderZone) continue;
        const std::uint16_t code = r->candidates[0];
        const int h = r->height() * 10;
        const bool isShort = (r->zoneFlags & (kShort | kTinyMark)) != 0;
        const bool measured = small > 0 || tall > 0;
        std::uint16_t partner = code;
        if (LetterCaseOfCode(code) == 1 && !isShort && measured &&
            (!small || h >= small * kCapitalOverSmall) && (!tall || h >= tall * kCapitalOverTall))
            partner = VietToUpper(code);
        else if (LetterCaseOfCode(code) == 2 &&
                 (isShort || (measured && (!small || h <= small * kSmallOverSmall) &&
                              (!tall || h < tall * kSmallOverTall))))
            partner = VietToLower(code);
        if (partner == code) continue;
        const int at = nearReading(r, partner);
        if (at > 0) PromoteCandidate(r->candidates, r->distances, at);
    }
}

void unifyWordCase(ComponentRecord* first, int length) {
    int capitals = 0, smalls = 0;
    const ComponentRecord* r = first->next;
    for (int i = 1; i < length && r; ++i, r = r->next) {
        const std::uint8_t t = typeOfCode(r->candidates[0]);
        capitals += t == kCapitalType;
        smalls += t == kSmallType;
    }
    if (capitals == smalls) return;
    ComponentRecord* g = first;
    for (int i = 0; i < length && g; ++i, g = g->next) {
        const std::uint16_t code = g->candidates[0];
        const std::uint8_t t = typeOfCode(code);
        if (capitals > smalls && t == kSmallType)
            TakeClassFirst(g, VietToUpper(code));
        else if (capitals < smalls && i > 0 && t == kCapitalType)
            TakeClassFirst(g, VietToLower(code));
    }
}

// A marked capital O or U between small letters (or after a capital and before a small letter that ends
// the word or goes on in small letters, or last after a small letter) takes its small form when that is a
// candidate.
void lowerStrayVowel(ComponentRecord* r) {
    const std::uint16_t code = r->candidates[0];
    const std::uint16_t k = VietCodeToClass(code);
    const int kind = VietOuVowelKind(k);
    if (k <= kLastMarkClass || (kind != 1 && kind != 3)) return;
    const ComponentRecord* P = r->previous;
    const ComponentRecord* N = r->next;
    if (!P || P->space) return;
    bool lower;
    if (N && !N->space) {
        const ComponentRecord* NN = N->next;
        lower = (isSmallLetter(P) && isSmallLetter(N)) ||
                (isCapitalLetter(P) && isSmallLetter(N) && (isSpace(NN) || isSmallLetter(NN)));
    } else {
        lower = isSmallLetter(P);
    }
    if (!lower) return;
    const std::uint16_t small = VietToLower(code);
    for (int i = 1; i < r->candidateCount && i < kCandidateLimit; ++i)
        if (r->candidates[i] == small) {
            PromoteCandidate(r->candidates, r->distances, i);
            return;
        }
}

}  // namespace

void FixLetterCase(ComponentRecord* group, ComponentPool*, bool slashJoins) {
    ComponentRecord* start = group->firstChild;
    while (start) {
        std::uint16_t word[kWordTextUnits];
        ComponentRecord *first = nullptr, *next = nullptr;
        ExtractNextWordCodes(start, &first, &next, word, slashJoins);
        if (!first) break;
        int length = 0;
        while (word[length])
            ++length;
        if (length >= 4 && LookupLexiconWordWide(word) == 0) unifyWordCase(first, length);
        start = next;
    }
    for (ComponentRecord* r = group->firstChild; r; r = r->next)
        if (!r->space && r->candidateCount) lowerStrayVowel(r);
    caseBySize(group);
}

}  // namespace alphaline::vietnamese
