// The Thai word list (dict_th.dat, 16-bit words of 2 to 20 units) and the words of a recognised line.
#include "alphaline_thai/thai_build.h"

namespace alphaline::thai {

namespace {

// The slash, which may join two word characters.
constexpr std::uint16_t kSlashClass = 91;

bool isWordRecord(const ComponentRecord* r) {
    return !r->space && !IsPunctuationClass(r->candidates[0]);
}

}  // namespace

// Any other sub-language counts as success with no list loaded, so a return of 1 doesn't prove
// that there are words to look up.
int LoadLexicon(std::uint16_t subLanguage) {
    if (subLanguage != kThaiSubLanguage) return 1;
    return LoadWideWordList(&State().words, "dict_th.dat", "VIE10", kShortestWord, kLongestWord, subLanguage);
}

int UnloadLexicon() {
    UnloadWideWordList(&State().words);
    return 1;
}

std::int32_t LookupLexiconWordWide(const std::uint16_t* word) {
    return LookupWideWord(State().words, word, kShortestWord, kLongestWord, &CompareWideWordFolded);
}

// Skips to the first word record, then collects units until a space, a punctuation mark that
// doesn't join, or the end of the line. `word` needs room for kLongestWord + 1 units because of
// the closing zero. `*next` is the record after the separator, null at the line's end. The result
// counts records, not units: a consonant with two marks adds 1 to the count but 3 units to `word`.
int ExtractNextWord(ComponentRecord* start, ComponentRecord** first, ComponentRecord** next,
                    std::uint16_t* word, bool slashJoins) {
    ComponentRecord* r = start;
    while (r && !isWordRecord(r))
        r = r->next;
    *first = r;
    *next = nullptr;
    int count = 0, length = 0;
    for (; r; r = r->next) {
        if (r->space) {
            *next = r->next;
            break;
        }
        if (IsPunctuationClass(r->candidates[0])) {
            const ComponentRecord* after = r->next;
            // A slash joins only when a word record follows directly, and is then stored as a unit
            // itself.
            const bool joins = slashJoins && r->candidates[0] == kSlashClass && after && isWordRecord(after);
            if (!joins) {
                *next = r->next;
                break;
            }
        }
        std::uint16_t n = 0;
        const std::uint16_t* codes = ExpandThaiClass(r->candidates[0], &n);
        if (!codes || length + n > kLongestWord) continue;
        for (int i = 0; i < n; ++i)
            word[length++] = FoldLatinCapital(codes[i]);
        ++count;
    }
    word[length] = 0;
    return count;
}

}  // namespace alphaline::thai
