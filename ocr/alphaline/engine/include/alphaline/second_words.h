// The word passes of the second-generation builds over one engine: word suggestions from each build's
// confusion tables (applied to the glyphs while they still hold class numbers), the majority letter case of
// listed words, the case of words told by their distinct letters, and the split of run-together words.
// A build's folder supplies its tables, lookups and script forms in a `SecondWordSpec`.
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline/word_lists.h"

namespace alphaline {

// One confusion table: the edit code (replacement length x 10 + pattern length) and its entries, ended by
// an entry whose replacement is null.
template <typename Unit>
struct BasicConfusionTable {
    std::uint16_t code;
    const BasicMisreadEntry<Unit>* entries;
};
using ConfusionTable = BasicConfusionTable<char>;
using WideConfusionTable = BasicConfusionTable<char16_t>;

// How `SuggestWords` reports what it found, by build.
enum class SuggestAnswers : std::uint8_t {
    kCentral,   // -1 no list, -2 too long, 0 listed, 1 one rewrite, 2 suggestions, -3 none
    kGreek,     // as Central European, but too long and none give -1
    kCyrillic,  // -1 no list or too long or none, 0, 1 (also a special suggestion), 2
};

// The text of a word in another script's look-alike letters (Greek or Cyrillic to Latin and back).
using ScriptForm = void (*)(const char* source, char* destination);

struct SecondWordSpec {
    // Suggestions: the multi-character tables in search order, then the one-for-one table.
    const ConfusionTable* multiTables = nullptr;
    int multiTableCount = 0;
    const MisreadEntry* singleTable = nullptr;
    int suggestLongest = 36;  // the longest word searched
    int maxChanges = 3;       // one-for-one changes made together at most (n / 4 for words of 4 or more)
    SuggestAnswers answers = SuggestAnswers::kCentral;
    // The lookup the suggestions ask (1 listed); null: the profile's word check.
    std::int32_t (*suggestListed)(const LineRecognitionContext* context, const char* word) = nullptr;
    bool (*listMapped)() = nullptr;
    // Fixed suggestions of words the tables cannot reach (1 when one was added).
    std::int32_t (*special)(const char* word, WordSuggestion* list, std::int32_t* count) = nullptr;
    const char* separators = " ,.:;?-()";
    // Script forms of a word, tried in order; `eitherListedStops`: the forms are all searched and a form
    // that is listed itself leaves the word alone (Cyrillic), else the first form with a rewrite wins.
    ScriptForm forms[2] = {nullptr, nullptr};
    bool eitherListedStops = false;
    // A glyph whose best distance is below this reads well: a suggestion changes it into another letter
    // only when that letter is among its own candidates, and cuts it into two letters only when the first
    // is `ligatureFirst` (a taught ligature; 0: any cut), as `GlyphCheck` holds it; the first suggestion the
    // glyphs allow is taken. 0: the first suggestion, whatever the glyphs.
    std::uint16_t poorlyReadDistance = 0;
    char ligatureFirst = 'f';
};

// The class type of a glyph's best class (3 small letter, 5 capital, 8 digit, 16 symbol); 0 for no glyph,
// a space entry or a glyph without candidates.
std::uint8_t ClassTypeOf(const LineRecognitionContext* context, const ComponentRecord* glyph);

// Takes a class in place of the best one as a suggestion or a case rule does: moved to the front when
// among the candidates, else the last candidate becomes it, at distance 1 or keeping its own distance, and
// moves to the front (a lone candidate is replaced); a glyph without candidates is left alone.
void TakeClassFirst(ComponentRecord* glyph, std::uint16_t classNumber, bool keepDistance = false);

// 1 when a single multi-character rewrite made a listed word (the list then holds it alone), else 0.
std::int32_t SuggestWordsByConfusion(const LineRecognitionContext* context, const SecondWordSpec& spec,
                                     const char* word, WordSuggestion* list, std::int32_t* count);
// The build's answer (see SuggestAnswers); the count is set to 0 first.
std::int32_t SuggestSecondWords(const LineRecognitionContext* context, const SecondWordSpec& spec,
                                const char* word, WordSuggestion* list, std::int32_t* count);
// Applies a suggestion's edits to the glyphs of a word from `first` on (`length` characters), through the
// profile's code-to-class table; stops where the suggestion's stored text ends.
// `writeCodes`: the glyphs hold character codes (after the mapping), and the suggestion's are written as
// they stand.
void ApplySuggestionEdits(const LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* first,
                          int length, const WordSuggestion& suggestion, bool writeCodes = false);
// The suggestion pass over a line whose glyphs hold class numbers.
void CorrectWordsBySuggestions(const LineRecognitionContext* context, const SecondWordSpec& spec,
                               ComponentRecord* group, ComponentPool* pool);

// The case partner of a class, or -1.
using CasePartner = int (*)(const LineRecognitionContext* context, std::uint16_t classNumber);

// Listed words of four letters or more take the case most of their letters after the first have: every
// small letter raised when capitals outnumber them, every capital after the first lowered when small
// letters do.
// `leavesWord`, when given, names listed words (by their lower-case text) whose case is left as read.
void UnifyListedWordCase(const LineRecognitionContext* context, ComponentRecord* group, std::uint8_t italic,
                         CasePartner partner, bool (*leavesWord)(const char* word) = nullptr);

// Letters whose two cases differ by size alone (c o s v w x z and their capitals), which a classifier tells
// by shape alone, take the case whose height is nearer their own on a line whose capitals (its ascenders on
// a line without capitals) stand at least 1.2 x-heights high; one beside a letter of its own case whose
// shape shows that case keeps its case (the S of SMTP, the v of "ve").
void SetCaseByHeight(const LineRecognitionContext* context, ComponentRecord* group, CasePartner partner);
// A glyph read P whose bottom lies at least a quarter of the line's x-height below its baseline takes its
// small letter, which shares its shape set lower.
void LowerDescendingCapitals(const LineRecognitionContext* context, ComponentRecord* group,
                             CasePartner partner);
// The measures SetCaseByHeight takes: the line's x-height and its capitals' height (its ascenders' without
// capitals), each the middle height of reference letters read close to their prototypes; false where there is
// no x-height or the tall height is under 1.2 x-heights.
bool MeasureCaseHeights(const LineRecognitionContext* context, const ComponentRecord* group, int* xHeight,
                        int* tallHeight);
// The line's baseline: the middle bottom row (`yMin`) of the x-height reference letters read close to their
// prototypes; false where there is none.
bool MeasureBaseline(const LineRecognitionContext* context, const ComponentRecord* group, int* baseline);
// The most rows of a glyph's bitmap that hold ink one after another: its body without a mark that stands
// apart above or below it (0 without a bitmap).
int TallestInkRun(const ComponentRecord* glyph);

// The case of words told by their distinct letters (the Greek and Cyrillic word pass): `distinctCapital`
// and `distinctSmall` name letters whose two cases differ in shape, `shared` the letters that take part.
struct WordCaseLetters {
    bool (*distinctCapital)(std::uint8_t code);
    bool (*sharedCapital)(std::uint8_t code);
    bool (*distinctSmall)(std::uint8_t code);
    bool (*takesPart)(const LineRecognitionContext* context, std::uint16_t classNumber, bool capital);
};
// A partner that replaces the last candidate keeps that candidate's distance.
void SetWordCaseByDistinctLetters(const LineRecognitionContext* context, ComponentRecord* group,
                                  std::uint8_t italic, const WordCaseLetters& letters, CasePartner partner);

// The split of unlisted words that read as two listed ones, on character codes.
struct RunTogetherRules {
    const char* separators = " ,.:;?-()";
    int listedLongest = 30;  // listed words up to this length are left alone
    int partLongest = 35;
    bool centralRefusals = true;     // the first-word, hyphen, line-end and word-gap refusals
    bool lastSeparatorJoins = true;  // the line's last glyph belongs to its word even as a separator but '-'
    // A build's own split of a leading letter (Polish "i"): the split position, or 0.
    int (*leadingSplit)(const LineRecognitionContext* context, const char* word, int gapAfterFirst,
                        std::uint8_t italic) = nullptr;
    // 1 listed; null: the profile's word check.
    std::int32_t (*listed)(const LineRecognitionContext* context, const char* word) = nullptr;
};
void SplitSecondRunTogetherWords(const LineRecognitionContext* context, ComponentRecord* group,
                                 ComponentPool* pool, std::uint8_t italic, const RunTogetherRules& rules);

}  // namespace alphaline
