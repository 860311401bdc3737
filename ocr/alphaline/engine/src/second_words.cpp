// Word suggestions of the second-generation builds: per position the confusion-table rewrites that start
// there, one multi-character rewrite tried alone, then up to K one-for-one changes with or without one
// rewrite beside them; the best listed spelling is applied to the glyphs while they hold class numbers.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/second_words.h"
#include "alphaline/word_passes.h"
#include "alphaline/word_suggestions.h"
#include "suggestion_search.h"

namespace alphaline {

namespace {

// Text stops growing at this length while the glyph count goes on, so the two differ for a longer
// word and CorrectWordsBySuggestions leaves it as read.
constexpr int kLongestCollected = 253;

// A build's own lookup replaces the general word list entirely, and its answer counts as listed
// only when it is exactly 1.
bool listedBySpec(const LineRecognitionContext* context, const SecondWordSpec& spec, const std::string& w) {
    if (spec.suggestListed) return spec.suggestListed(context, w.c_str()) == 1;
    return IsListedWord(context, w.c_str(), 0);
}

// The code is made unsigned before it indexes the table, so codes above 127 do not turn negative.
// Codes past the table's end give 0xFF.
std::uint16_t classOf(const LineRecognitionContext* context, char code) {
    const Profile& p = *context->profile;
    const auto c = static_cast<std::uint8_t>(code);
    return c < p.codeToClassSize ? p.codeToClass[c] : 0xFF;
}

// Whether the glyphs from `first` on could be what the suggestion spells (see `poorlyReadDistance`):
// the tables alone do not make an unlisted word (a name, a word the list lacks) a listed look-alike (Moon
// read Maori). Edits that join glyphs into one letter are not checked.
bool glyphsAllowEdits(const LineRecognitionContext* context, const SecondWordSpec& spec,
                      const ComponentRecord* first, int length, const WordSuggestion& s) {
    GlyphCheck check;
    check.poorlyReadDistance = spec.poorlyReadDistance;
    check.ligatureFirst = spec.ligatureFirst;
    check.classesOf = context;
    return GlyphsAllowSuggestion(first, length, s, check);
}

}  // namespace

// Answers 0 for a null glyph, a space, an empty candidate list or a class out of range. The
// context must have its state by the time a real glyph is asked about.
std::uint8_t ClassTypeOf(const LineRecognitionContext* context, const ComponentRecord* g) {
    if (!g || g->space || g->candidateCount == 0 || g->candidates[0] >= context->profile->classCount)
        return 0;
    return context->state->classType[g->candidates[0]];
}

// Brings class k to the front without lengthening the list. A class already among the candidates
// is promoted together with its own distance; otherwise k overwrites the last candidate first: 5,
// 9, 2 with k = 7 becomes 5, 9, 7, and then the 7 is promoted.
void TakeClassFirst(ComponentRecord* g, std::uint16_t k, bool keepDistance) {
    const int n = g->candidateCount < kCandidateLimit ? g->candidateCount : kCandidateLimit;
    if (n == 0) return;
    for (int i = 1; i < n; ++i)
        if (g->candidates[i] == k) {
            PromoteCandidate(g->candidates, g->distances, i);
            return;
        }
    if (g->candidates[0] == k) return;
    g->candidates[n - 1] = k;
    // With keepDistance the new class inherits the distance of the candidate it overwrote; without
    // it the distance becomes 1, close to a perfect reading.
    if (!keepDistance) g->distances[n - 1] = 1;
    // A list of one needs no promotion, since its only slot was just overwritten.
    if (n > 1) PromoteCandidate(g->candidates, g->distances, n - 1);
}

// The search itself is generic over the character type; this binds it to the build's tables and to
// its listed-word test.
std::int32_t SuggestWordsByConfusion(const LineRecognitionContext* context, const SecondWordSpec& spec,
                                     const char* word, WordSuggestion* list, std::int32_t* count) {
    return suggestions::searchByConfusion(
        suggestions::TablesOf<char>(spec), word,
        [&](const std::string& text) { return listedBySpec(context, spec, text); }, list, count);
}

// Answers 0 when the word is listed already, 1 or 2 when there are suggestions to use, and a
// negative number when there is nothing to offer. Central builds tell a word that is too long (-2)
// from a search without result (-3); the others give -1 for both.
std::int32_t SuggestSecondWords(const LineRecognitionContext* context, const SecondWordSpec& spec,
                                const char* word, WordSuggestion* list, std::int32_t* count) {
    *count = 0;
    const bool central = spec.answers == SuggestAnswers::kCentral;
    if (!context->state || (spec.listMapped && !spec.listMapped())) return -1;
    if (static_cast<int>(std::strlen(word)) > spec.suggestLongest) return central ? -2 : -1;
    if (listedBySpec(context, spec, word)) {
        // The listed word goes into the list itself, with score 0 and no edits, so the caller
        // finds one entry even though nothing is to change.
        InsertSuggestion(list, count, word, 0, nullptr, 0);
        return 0;
    }
    SuggestWordsByConfusion(context, spec, word, list, count);
    // A single suggestion with score 0 is the strong answer. It is tested before the Cyrillic
    // special step, which therefore runs only when the search was empty, scored or ambiguous.
    if (*count == 1 && list[0].score == 0) return 1;
    if (spec.answers == SuggestAnswers::kCyrillic && spec.special && spec.special(word, list, count))
        return 1;
    if (*count > 0) return 2;
    return central ? -3 : -1;
}

// The edits carry character codes. They are turned into class numbers unless writeCodes is set,
// which suits glyphs whose candidates already hold codes.
void ApplySuggestionEdits(const LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* first,
                          int length, const WordSuggestion& s, bool writeCodes) {
    suggestions::applyEdits(pool, first, length, s, [&](char code) -> std::uint16_t {
        return writeCodes ? static_cast<std::uint8_t>(code) : classOf(context, code);
    });
}

// Cuts the line into words at the build's separators, searches each word's spelling and applies
// the first suggestion that its glyphs allow. Candidates must still be class numbers, because
// charOf reads them through the class table.
void CorrectWordsBySuggestions(const LineRecognitionContext* context, const SecondWordSpec& spec,
                               ComponentRecord* group, ComponentPool* pool) {
    const Profile& p = *context->profile;
    // A glyph whose class has no code reads as a byte that no table or separator holds.
    auto charOf = [&](const ComponentRecord* g) -> char {
        if (g->space) return ' ';
        if (g->candidates[0] >= p.classCount) return 0x7F;
        return static_cast<char>(p.classToCode[g->candidates[0]] & 0xFF);
    };
    ComponentRecord* g = group->firstChild;
    while (g) {
        ComponentRecord* first = nullptr;
        std::string text;
        int length = 0;
        for (; g; g = g->next) {
            const char c = charOf(g);
            if (c != 0 && std::strchr(spec.separators, c)) break;
            if (!first) first = g;
            if (length < kLongestCollected) text += c;
            ++length;
        }
        // Taken before any edit, so the walk continues behind the separator however the word's own
        // glyphs are changed.
        ComponentRecord* resume = g ? g->next : nullptr;
        if (first && length >= 2 && static_cast<int>(text.size()) == length &&
            !IsOptionName(context, first)) {
            // The spellings searched: the word as read, or its forms in each script.
            std::string forms[2];
            int formCount = 0;
            if (!spec.forms[0]) {
                forms[formCount++] = text;
            } else {
                for (int f = 0; f < 2 && spec.forms[f]; ++f) {
                    // The buffer has room for the word and its terminator, so a form may not be
                    // longer than the word it is made from.
                    std::vector<char> out(text.size() + 1);
                    spec.forms[f](text.c_str(), out.data());
                    forms[formCount++] = out.data();
                }
            }
            // One zeroed block holds the lists of both forms, the second starting kMaxSuggestions
            // entries in; a single free releases them.
            const std::size_t bytes = 2 * kMaxSuggestions * sizeof(WordSuggestion);
            auto* lists = static_cast<WordSuggestion*>(std::calloc(1, bytes));
            if (!lists) return;
            // A form that is not searched keeps -1, so it counts neither as listed nor as a source
            // of suggestions.
            std::int32_t answers[2] = {-1, -1}, counts[2] = {0, 0};
            int chosen = -1;
            for (int f = 0; f < formCount; ++f) {
                WordSuggestion* list = lists + f * kMaxSuggestions;
                answers[f] = SuggestSecondWords(context, spec, forms[f].c_str(), list, &counts[f]);
                // Without eitherListedStops the first form with suggestions wins and the second is
                // not searched.
                if (!spec.eitherListedStops && (answers[f] == 1 || answers[f] == 2)) {
                    chosen = f;
                    break;
                }
            }
            // With eitherListedStops both forms are searched first, and an answer of 0 from either
            // one leaves the word as read, even if the other has suggestions.
            if (spec.eitherListedStops && answers[0] != 0 && answers[1] != 0)
                for (int f = 0; f < formCount && chosen < 0; ++f)
                    if (answers[f] == 1 || answers[f] == 2) chosen = f;
            if (chosen >= 0) {
                const WordSuggestion* list = lists + chosen * kMaxSuggestions;
                int k = 0;
                // Suggestions are tried in list order; when the glyphs rule out all of them, the
                // word stays unchanged.
                while (k < counts[chosen] && !glyphsAllowEdits(context, spec, first, length, list[k]))
                    ++k;
                if (k < counts[chosen]) ApplySuggestionEdits(context, pool, first, length, list[k]);
            }
            std::free(lists);
        }
        g = resume;
    }
}

}  // namespace alphaline
