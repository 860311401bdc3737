// Word correction: a word the list does not hold may read as a listed word when one doubtful glyph takes
// one of its own lower candidates; listed words get one letter case.
#include <cstdio>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/glyph_merging.h"
#include "alphaline/line_geometry.h"
#include "alphaline/word_lists.h"
#include "alphaline/word_passes.h"

namespace alphaline {

namespace {

// Walks the words of a line and compares their text with the word list. extractWord marks off a
// run of glyphs and writes its text in lower case, so lookups do not depend on the case that was
// read. CorrectWordsByLexicon picks the doubtful glyphs of an unlisted word and
// CorrectWordByCandidates tries their other readings, changing a glyph only once the list confirms
// the new text. UnifyWordCase works on words that are listed and follows the majority of their
// letters. Both passes leave the line untouched when the context has no state.
constexpr std::uint8_t kLowerType = 3, kUpperType = 5, kSymbolType = 16;

std::uint16_t bestClass(const ComponentRecord* g) {
    return g->candidates[0];
}

// A class out of range, or a context without state, gives 0, which counts as neither letter nor
// symbol.
std::uint8_t typeOf(const LineRecognitionContext* context, std::uint16_t k) {
    return k < context->profile->classCount && k < kMaxClasses && context->state
               ? context->state->classType[k]
               : 0;
}

bool isSymbol(const LineRecognitionContext* context, std::uint16_t k) {
    return typeOf(context, k) == kSymbolType;
}

// Both letter types, 3 and 5, are odd, while the symbol type 16 is even.
bool isLetter(const LineRecognitionContext* context, std::uint16_t k) {
    return (typeOf(context, k) & 1) != 0;
}

bool isLetterOrDigit(const LineRecognitionContext* context, std::uint16_t k) {
    std::uint8_t t = typeOf(context, k);
    return (t & 1) || t == 8;
}

// A build's own fold takes precedence over the A to Z rule, and a class out of range reads as "?".
char lowerCode(const Profile& p, std::uint16_t k) {
    if (p.words && p.words->fold)
        return k < p.classCount ? static_cast<char>(p.words->fold(p.classToCode[k] & 0xFF)) : '?';
    char c = k < p.classCount ? static_cast<char>(p.classToCode[k] & 0xFF) : '?';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is(const Profile& p, std::uint16_t k, char c) {
    return k == ClassOfCode(p, static_cast<std::uint8_t>(c));
}

// Per-class tables hold one entry a class of the build.
bool listedIn(const Profile& p, const std::uint8_t* table, std::uint16_t k) {
    return table && k < p.classCount && table[k] != 0;
}

// A glyph that ends a word: a space entry, or in the English build a symbol, except a solidus between a
// letter or digit and what follows on an italic line.
bool endsWord(const LineRecognitionContext* context, const ComponentRecord* g, std::uint8_t italic) {
    if (g->space) return true;
    if (context->profile->alphanumeric) return false;
    const std::uint16_t k = bestClass(g);
    if (!isSymbol(context, k)) return false;
    if (italic && is(*context->profile, k, '/')) {
        const ComponentRecord* n = g->next;
        if (n && !n->space && isLetterOrDigit(context, bestClass(n))) return false;
    }
    return true;
}

// Makes no exception for the italic solidus, unlike endsWord: a solidus can continue a word but
// not begin one.
bool skippedBeforeWord(const LineRecognitionContext* context, const ComponentRecord* g) {
    return g->space || (!context->profile->alphanumeric && isSymbol(context, bestClass(g)));
}

// The word's glyphs run from `first` to the glyph before `stop` (null: to the line's end).
ComponentRecord* extractWord(const LineRecognitionContext* context, ComponentRecord* start,
                             ComponentRecord** first, ComponentRecord** stop, char* text,
                             std::uint8_t italic) {
    // The text buffer needs one byte more than this limit; the passes below hold 32, so a limit
    // above 31 would overrun them.
    const int limit = context->profile->passes ? context->profile->passes->wordTextLimit : 25;
    ComponentRecord* g = start;
    while (g && skippedBeforeWord(context, g))
        g = g->next;
    *first = g;
    *stop = nullptr;
    text[0] = 0;
    if (!g) return nullptr;
    int n = 0;
    // Glyphs beyond the limit still belong to the word but leave no text, so the text can be
    // shorter than the run of glyphs.
    for (; g && !endsWord(context, g, italic); g = g->next)
        if (n < limit) text[n++] = lowerCode(*context->profile, bestClass(g));
    text[n] = 0;
    *stop = g;
    // Steps over the glyph that ended the word, so the next search starts behind it.
    return g ? g->next : nullptr;
}

// The default of 24 is one below the default text limit of 25, so a word whose text was cut off
// counts as too long and is not corrected from half its letters.
int lengthOfPasses(const LineRecognitionContext* context) {
    return context->profile->passes ? context->profile->passes->correctableLength : 24;
}

// Reads the state without a test, so the caller must have made sure there is one.
std::uint16_t margin(const LineRecognitionContext* context, const ComponentRecord* g) {
    const LineRecognizerState* s = context->state;
    return ConfusionMargin(g->candidates, g->distances, g->candidateCount, s->alternates, s->alternateCounts);
}

// Glyphs that pass here get a wider margin and a higher distance limit in the correction. Without
// a relaxed table the ambiguous shapes serve instead.
bool doubtfulShape(const Profile& p, const ComponentRecord* g, std::uint16_t k) {
    const std::uint8_t* relaxed =
        p.passes && p.passes->relaxedCorrection ? p.passes->relaxedCorrection : p.ambiguousShape;
    return (k < p.classCount && relaxed[k]) || (g->zoneFlags & 0x40) || is(p, k, '5') || is(p, k, '6') ||
           is(p, k, '8');
}

}  // namespace

// Two hyphens directly before the word, as in "--verbose"; a space between them or after them
// rules it out.
bool IsOptionName(const LineRecognitionContext* context, const ComponentRecord* first) {
    const Profile& p = *context->profile;
    const ComponentRecord* dash = first->previous;
    if (!dash || dash->space || !is(p, bestClass(dash), '-')) return false;
    const ComponentRecord* before = dash->previous;
    return before && !before->space && is(p, bestClass(before), '-');
}

// A build's own test comes first, then the plain list of an alphanumeric build, then the lexicon.
// Results other than 1 count as not listed.
bool IsListedWord(const LineRecognitionContext* context, const char* word, std::uint16_t subLanguage) {
    if (!context->state) return false;
    if (context->profile->words && context->profile->words->isListed)
        return context->profile->words->isListed(context, word) == 1;
    const WordLists& lists = context->state->lists;
    if (context->profile->alphanumeric) return LookupPlainWord(lists, word, 0) == 1;
    return IsLexiconWord(lists, subLanguage, word) == 1;
}

// The return value is 1 even at the line's end; a null *first tells that no word was left.
std::int32_t ExtractNextWord(const LineRecognitionContext* context, ComponentRecord* start,
                             ComponentRecord** first, ComponentRecord** next, char* text,
                             std::uint8_t italic) {
    ComponentRecord* stop = nullptr;
    *next = extractWord(context, start, first, &stop, text, italic);
    return 1;
}

// Puts the glyph's lower candidates one after another at this position of the word and promotes
// the first that gives a listed word. On a return of 0 the glyph's candidates have not been
// touched.
std::int32_t CorrectWordByCandidates(const LineRecognitionContext* context, ComponentRecord* g,
                                     const char* word, std::int32_t position, std::uint8_t italic,
                                     std::uint16_t subLanguage) {
    const Profile& p = *context->profile;
    // Works on a copy, and the length check below refuses a position that a cut-off copy no longer
    // holds.
    char text[64];
    std::snprintf(text, sizeof text, "%s", word);
    const int n = static_cast<int>(std::strlen(text));
    if (position < 0 || position >= n) return 0;
    const std::uint16_t c0 = bestClass(g);
    const std::uint32_t d0 = g->distances[0];
    std::uint32_t T;
    if (text[position] == '/' && !p.alphanumeric) {
        // A solidus gets a fixed limit, whatever its own distance and the length of the word.
        T = 2300;
    } else {
        std::uint32_t D = d0;
        // Classes 26 apart below 52 are the two cases of one letter, so the better distance of the
        // two stands for the letter.
        if (g->candidateCount >= 2 && c0 < 52 && g->candidates[1] < 52 &&
            (c0 + 26 == g->candidates[1] || g->candidates[1] + 26 == c0) && g->distances[1] < D)
            D = g->distances[1];
        const bool slash = italic && !p.alphanumeric && is(p, c0, '/');
        // The limit grows with the word, since a longer match is less likely to be chance. With n
        // = 6 and D = 1000 the factor is 170 and the limit 1328; for a doubtful shape they are 182
        // and 1421.
        const std::uint32_t factor =
            (doubtfulShape(p, g, c0) || slash) ? 9 * n + 128 : 7 * static_cast<std::uint32_t>(n) + 128;
        T = (factor * D) >> 7;
    }
    if (g->candidateCount < 2) return 0;
    const PassTables* passes = p.passes;
    const std::uint32_t bound = passes ? passes->zoneDistanceBound : 3300;
    const bool punctuationExempt = (!passes || passes->punctuationTriesMisfits) && isSymbol(context, c0);
    for (int k = 1; k < g->candidateCount && k < kCandidateLimit; ++k) {
        const std::uint16_t ck = g->candidates[k];
        const std::uint32_t dk = g->distances[k];
        // The raised limit also holds for the candidates that come after the "e".
        if (is(p, c0, 'c') && is(p, ck, 'e')) T = T * 11 / 10;
        // A candidate that misfits the zones is still tried if it is clearly closer than the best
        // one, if the exemption for symbols holds, or if both are among "t", "r" and "c".
        if (g->zoneState >= 2 && !ClassFitsZoneFlags(p, ck, g->zoneFlags)) {
            // Closer means below nine tenths of the best distance: under 1800 for 2000.
            const bool closer =
                dk * 10 < d0 * 9 && (d0 > bound || !listedIn(p, passes ? passes->caseAlike : nullptr, ck));
            const bool strokePair = (is(p, c0, 't') && (is(p, ck, 'r') || is(p, ck, 'c'))) ||
                                    (is(p, c0, 'r') && (is(p, ck, 't') || is(p, ck, 'c'))) ||
                                    (is(p, c0, 'c') && (is(p, ck, 'r') || is(p, ck, 't')));
            if (!closer && !strokePair && !punctuationExempt) continue;
        }
        // Goes on rather than stopping at a distance over the limit, because a later "e" can still
        // raise it.
        if (!isLetter(context, ck) || dk >= T) continue;
        // Overwrites the letter tried before, so the text differs from the word in this one
        // position.
        text[position] = lowerCode(p, ck);
        if (IsListedWord(context, text, subLanguage)) {
            PromoteCandidate(g->candidates, g->distances, k);
            return 1;
        }
    }
    return 0;
}

// Tries to repair each unlisted word from within, and failing that through the symbol that ended
// it.
void CorrectWordsByLexicon(ComponentRecord* line, ComponentPool*, LineRecognitionContext* context,
                           std::uint8_t italic, std::uint16_t subLanguage) {
    const Profile& p = *context->profile;
    if (!context->state) return;
    const bool alnum = p.alphanumeric;
    const int longest = lengthOfPasses(context);
    char word[32], second[32], joined[64];
    ComponentRecord* start = line->firstChild;
    while (start) {
        ComponentRecord *first = nullptr, *stop = nullptr;
        ComponentRecord* next = extractWord(context, start, &first, &stop, word, italic);
        if (!first) break;
        // Set before the tests below, so that a skipped word still moves the walk forward.
        start = next;
        const int n = static_cast<int>(std::strlen(word));
        // Single characters, overlong words, words with two or more digits and option names are
        // left as read.
        if (n < 2 || n > longest || CountDigits(word) > 1 || IsOptionName(context, first)) continue;
        // Just a clear miss goes on to correction: -1 from a lookup, 0 from a listed test. Another
        // result, such as a failed lookup, leaves the word alone.
        if (p.words && p.words->lookup) {
            if (p.words->lookup(context, word) != -1) continue;
        } else if (p.words && p.words->isListed ? p.words->isListed(context, word) != 0
                   : alnum                      ? LookupPlainWord(context->state->lists, word, 0) != -1
                           : IsLexiconWord(context->state->lists, subLanguage, word) != 0)
            continue;
        bool corrected = false;
        ComponentRecord* g = first;
        // Text and glyphs advance together, so i is the place of g's letter in the word.
        for (int i = 0; i < n && g; ++i, g = g->next) {
            const std::uint16_t c = bestClass(g);
            // The margin below which a glyph counts as doubtful: 120 as a rule, 160 for shapes
            // that are easily confused, 180 for a solidus on an italic line.
            std::uint16_t threshold = 120;
            if (italic && !alnum && is(p, c, '/'))
                threshold = 180;
            else if (doubtfulShape(p, g, c) || (c < p.classCount && (p.shapeFlags[c] & 0x40)))
                threshold = 160;
            if (margin(context, g) < threshold &&
                CorrectWordByCandidates(context, g, word, i, italic, subLanguage)) {
                corrected = true;
                // One changed glyph makes the word listed, so the rest stay as read.
                break;
            }
        }
        // The joins below must leave room for the mark's letter within the longest word taken.
        if (alnum || corrected || n > longest - 1) continue;
        // A symbol right after the word may be a misread last letter, or a misread letter inside a longer
        // word that it broke in two.
        ComponentRecord* t = stop;
        if (!t || t->space) continue;
        const std::uint16_t tc = bestClass(t);
        // Without a trailingSymbol table no mark qualifies and the word is finished here.
        if (!listedIn(p, p.passes ? p.passes->trailingSymbol : nullptr, tc)) continue;
        // A solidus is tried however clear its margin; other marks must be doubtful.
        if (!is(p, tc, '/') && margin(context, t) > 119) continue;
        const char code = lowerCode(p, tc);
        ComponentRecord* after = t->next;
        if (after && !after->space && isLetterOrDigit(context, bestClass(after))) {
            ComponentRecord *first2 = nullptr, *stop2 = nullptr;
            ComponentRecord* next2 = extractWord(context, after, &first2, &stop2, second, italic);
            // Both parts and the mark must fit the longest word: with 24, parts of 10 and 13
            // letters pass, and 10 and 14 do not.
            if (n + static_cast<int>(std::strlen(second)) > longest - 1 || CountDigits(second) > 0) continue;
            std::snprintf(joined, sizeof joined, "%s%c%s", word, code, second);
            // On success the walk jumps behind the second part, now a piece of this word.
            // Otherwise the second part is examined as a word of its own in the next round.
            if (CorrectWordByCandidates(context, t, joined, n, italic, subLanguage)) start = next2;
        } else {
            // The mark takes the place of the terminator; the earlier test on n leaves room for it
            // and the new terminator.
            word[n] = code;
            word[n + 1] = 0;
            CorrectWordByCandidates(context, t, word, n, italic, subLanguage);
        }
    }
}

// Gives the minority letters of a listed word the majority's case, without changing which letters
// they are.
void UnifyWordCase(const LineRecognitionContext* context, ComponentRecord* line, ComponentPool*,
                   std::uint8_t italic, std::uint16_t subLanguage) {
    if (!context->state) return;
    char word[32];
    ComponentRecord* start = line->firstChild;
    while (start) {
        ComponentRecord *first = nullptr, *stop = nullptr;
        ComponentRecord* next = extractWord(context, start, &first, &stop, word, italic);
        if (!first) break;
        start = next;
        // Words under four letters are passed over, as they leave too few letters for a majority.
        if (std::strlen(word) < 4 || !IsListedWord(context, word, subLanguage)) continue;
        int upper = 0, lower = 0;
        // The first letter has no vote, since a capital there is normal in a lower-case word. The
        // loop also ends rightly at the line's end, where stop is null.
        for (ComponentRecord* g = first->next; g != stop; g = g->next) {
            const std::uint8_t t = typeOf(context, bestClass(g));
            upper += t == kUpperType;
            lower += t == kLowerType;
        }
        // With equal counts there is no majority, and the word keeps its case.
        if (upper == lower) continue;
        for (ComponentRecord* g = first; g != stop; g = g->next) {
            const std::uint16_t c = bestClass(g);
            const std::uint8_t t = typeOf(context, c);
            // "HeLlo" has one upper and three lower votes, so the L is lowered and the H stays;
            // "wORD" has three upper votes, so its first letter is raised too. The step of 26
            // relies on the upper-case class lying 26 above its lower-case one.
            if (upper < lower && g != first && t == kUpperType)
                SetClassOnTop(g, static_cast<std::uint16_t>(c - 26));
            else if (upper > lower && t == kLowerType)
                SetClassOnTop(g, static_cast<std::uint16_t>(c + 26));
        }
    }
}

}  // namespace alphaline
