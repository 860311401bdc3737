// Word suggestions from typical misreadings: rewrites of two glyphs for one letter or one for two, and up to
// two look-alike substitutions, ranked; the best listed spelling is applied to the glyphs.
#include "alphaline/word_suggestions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "line_words.h"
#include "suggestion_search.h"

namespace alphaline {

namespace {

// Size of the suggestion list ApplyWordSuggestions allocates and of the stem array in
// SuggestWords; RepairMisreadSuffix keeps no stem beyond it.
constexpr int kListSize = 20;
// Caps the rewrites kept for one position, which bounds the search: with 16 positions there are
// 120 pairs, and 19 * 19 choices for a pair give at most 43320 spellings.
constexpr int kPerPosition = 19;
// The shortest word (letters) whose suggestion may both substitute a letter and rewrite glyphs: a shorter
// one takes one edit at most ("(if" was read "lift": an l for its parenthesis and ft for its f).
constexpr int kShortestTwiceRewritten = 4;

// A table entry that matched at some position; it points into the profile's tables and owns
// nothing. The tens digit of the operation counts the letters written and the units digit the
// glyphs read, so 21 turns one glyph into two letters and 12 does the reverse.
struct Rewrite {
    const MisreadEntry* entry;
    std::uint16_t operation;
};

// Picks one word source by profile: the flagged dictionary for alphanumeric profiles, else the
// profile's own isListed hook, else the lexicon for sub. The mask matters to the flagged
// dictionary alone. Without state, and for empty texts or texts over 25 characters, the answer is
// false.
bool listedWord(const LineRecognitionContext* context, std::uint16_t sub, const std::string& text,
                std::uint32_t mask = 65535) {
    if (!context->state || text.empty() || text.size() > 25) return false;
    const WordLists& lists = context->state->lists;
    if (context->profile->alphanumeric) return LookupFlaggedWord(lists, text.c_str(), mask) == 1;
    if (context->profile->words && context->profile->words->isListed)
        return context->profile->words->isListed(context, text.c_str()) == 1;
    return IsLexiconWord(lists, sub, text.c_str()) == 1;
}

// What a search starts from: the text (a word or, in the alphanumeric build, a stem with the tag that
// inflects it back), the score it starts at and the edits that led to it.
struct SearchStart {
    // The high half is the mask for the dictionary lookup, the low half the suffix to put back:
    // 0x50002 means mask 5, suffix 2. The default has all mask bits set and is negative when read
    // as signed, which accept takes as "no suffix".
    std::uint32_t tag = 65535u << 16;
    // Added to the score of whatever the search finds; lower scores are better, so stems of a
    // repaired ending start at 3.
    std::int32_t base = 0;
    // Borrowed from the caller, so the array has to outlive the search.
    const WordSuggestion::Edit* edits = nullptr;
    int editCount = 0;
};

std::int32_t generate(const LineRecognitionContext* context, std::uint16_t sub, const char* word,
                      WordSuggestion* list, std::int32_t* count, const SearchStart& from);

bool listsMapped(const LineRecognitionContext* context) {
    return context->state && context->state->lists.flagged.mapped();
}

}  // namespace

// Both overloads hand over to the same insertion code, so narrow and wide lists are ranked by the
// same rules.
void InsertSuggestion(WordSuggestion* list, std::int32_t* count, const char* text, std::int32_t score,
                      const WordSuggestion::Edit* edits, std::int16_t editCount) {
    suggestions::insert(list, count, text, score, edits, editCount);
}

void InsertSuggestion(WideWordSuggestion* list, std::int32_t* count, const char16_t* text, std::int32_t score,
                      const SuggestionEdit* edits, std::int16_t editCount) {
    suggestions::insert(list, count, text, score, edits, editCount);
}

// Searches from the word itself, with no stem, no base score and no earlier edits. The return
// value is 1 when a glyph rewrite alone gave a listed word, else 0, even if substitutions filled
// the list; callers read count for that.
std::int32_t GenerateWordSuggestions(const LineRecognitionContext* context, std::uint16_t sub,
                                     const char* word, WordSuggestion* list, std::int32_t* count) {
    return generate(context, sub, word, list, count, SearchStart{});
}

namespace {

// Runs in two stages. Glyph rewrites come first, cost nothing and end the search at the first
// listed result. Then come look-alike substitutions at 3 points each, alone or with one glyph
// rewrite added, and these run through to the end so that the list can rank them.
std::int32_t generate(const LineRecognitionContext* context, std::uint16_t sub, const char* word,
                      WordSuggestion* list, std::int32_t* count, const SearchStart& from) {
    const PassTables* t = context->profile->passes;
    const bool alnum = context->profile->alphanumeric;
    const std::uint32_t mask = from.tag >> 16;
    // An accepted text, inflected back when it is a stem, with the given edits before its own.
    auto accept = [&](std::string text, std::int32_t score, const WordSuggestion::Edit* own, int ownCount) {
        // The bare stem is looked up, before any suffix goes back on, because the mask in the tag
        // applies to the stem's dictionary entry.
        if (!listedWord(context, sub, text, mask)) return false;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
        if (alnum && static_cast<std::int32_t>(from.tag) > 0) ApplyEnglishSuffix(buffer, from.tag & 0xFFFF);
        // Five is enough: a repaired ending brings at most two edits, and the search adds at most
        // two substitutions and one glyph rewrite. Inherited edits are copied first.
        WordSuggestion::Edit edits[5];
        int n = 0;
        for (int i = 0; i < from.editCount && n < 5; ++i)
            edits[n++] = from.edits[i];
        for (int i = 0; i < ownCount && n < 5; ++i)
            edits[n++] = own[i];
        InsertSuggestion(list, count, buffer, from.base + score, edits, static_cast<std::int16_t>(n));
        return true;
    };
    const std::string w = word;
    const int n = static_cast<int>(w.size());
    // One-letter words and words over 30 letters are not searched, nor is anything when the
    // profile has no misreading tables.
    if (n < 2 || n > 30 || !t) return 0;
    std::vector<std::vector<Rewrite>> multi(static_cast<std::size_t>(n)), subst(static_cast<std::size_t>(n));
    // The order counts: at one position the first listed rewrite wins, so one-for-two readings are
    // tried before the tables that read several glyphs.
    const std::pair<const MisreadEntry*, std::uint16_t> multiTables[] = {
        {t->misread21, 21}, {t->misread12, 12}, {t->misread13, 13}, {t->misread22, 22}};
    for (int i = 0; i < n; ++i) {
        // A null replacement ends a table. Near the end of the word compare sees a shorter piece,
        // which differs from a longer pattern, so a match never runs past the word.
        for (const auto& [table, op] : multiTables)
            for (const MisreadEntry* e = table; e && e->replacement; ++e)
                if (w.compare(static_cast<std::size_t>(i), std::strlen(e->pattern), e->pattern) == 0 &&
                    multi[i].size() < kPerPosition)
                    multi[i].push_back({e, op});
        // Substitutions go by the first character of pattern and replacement, so the word keeps
        // its length and later positions stay valid.
        for (const MisreadEntry* e = t->misread11; e && e->replacement; ++e)
            if (e->pattern[0] == w[i] && subst[i].size() < kPerPosition) subst[i].push_back({e, 11});
    }
    auto rewrite = [](const std::string& s, int at, const Rewrite& r) {
        return s.substr(0, static_cast<std::size_t>(at)) + r.entry->replacement +
               s.substr(static_cast<std::size_t>(at) + std::strlen(r.entry->pattern));
    };
    // Needs room for one more edit. Positions go left to right, and the first listed result
    // returns at once with no points added to the base.
    for (int i = 0; i < n && from.editCount < 5; ++i)
        for (const Rewrite& r : multi[i]) {
            const WordSuggestion::Edit edit{static_cast<std::uint16_t>(i), r.operation};
            if (accept(rewrite(w, i, r), 0, &edit, 1)) return 1;
        }
    std::vector<int> P;
    // At most 16 positions take part, the leftmost that have substitutes, which keeps the subset
    // loop below at 65535 masks or fewer.
    for (int i = 0; i < n && P.size() < 16; ++i)
        if (!subst[i].empty()) P.push_back(i);
    // Words of up to seven letters get one substitution, longer ones two; short words would turn
    // into too many unrelated ones.
    const int most = n <= 7 ? 1 : 2;
    const int np = static_cast<int>(P.size());
    // Each bit of this mask stands for an entry of P, and only masks with e bits are used. With
    // three positions and e = 2 these are 3, 5 and 6. It hides the dictionary mask of the same
    // name, which accept has already captured.
    for (int e = 1; e <= most; ++e)
        for (std::uint32_t mask = 1; mask < (1u << np); ++mask) {
            if (__builtin_popcount(mask) != e) continue;
            std::vector<int> chosen;
            for (int b = 0; b < np; ++b)
                if (mask & (1u << b)) chosen.push_back(P[b]);
            // Holds one index into the substitutes of each chosen position; together the indices
            // name one spelling.
            std::vector<std::size_t> odometer(chosen.size(), 0);
            for (;;) {
                std::string c = w;
                WordSuggestion::Edit edits[5];
                for (std::size_t k = 0; k < chosen.size(); ++k) {
                    c[chosen[k]] = subst[chosen[k]][odometer[k]].entry->replacement[0];
                    edits[k] = {static_cast<std::uint16_t>(chosen[k]), 11};
                }
                // A glyph rewrite is added only when the substitutions alone do not give a listed
                // word. It adds nothing to the score, which stays 3 for one substitution and 6 for
                // two.
                if (!accept(c, 3 * e, edits, e)) {
                    for (int j = 0; j < n; ++j)
                        for (const Rewrite& r : multi[j]) {
                            const int reads = static_cast<int>(std::strlen(r.entry->pattern));
                            // The touched glyphs may make up at most half the word, rounded up.
                            // With one substitution and a two-glyph pattern, a word of 4 is
                            // refused (6 > 5) and a word of 5 passes (6 > 6 is false).
                            if ((reads + e) * 2 > n + 1 || n < kShortestTwiceRewritten) continue;
                            bool overlaps = false;
                            for (int p : chosen)
                                if (p >= j && p < j + reads) overlaps = true;
                            // The patterns were matched against the original word, so one that
                            // covers a substituted letter may no longer be there.
                            if (overlaps) continue;
                            edits[e] = {static_cast<std::uint16_t>(j), r.operation};
                            accept(rewrite(c, j, r), 3 * e, edits, e + 1);
                        }
                }
                // Advances the indices like a counter, the last one fastest. With 2 and 3
                // substitutes it visits 6 spellings, and k drops below zero once the first index
                // wraps.
                int k = static_cast<int>(chosen.size()) - 1;
                while (k >= 0 && ++odometer[k] == subst[chosen[k]].size()) {
                    odometer[k] = 0;
                    --k;
                }
                if (k < 0) break;
            }
        }
    return 0;
}

}  // namespace

// Repairs an inflected ending that was misread. It returns 1 with the whole corrected word in
// repaired when the stem is in the dictionary. Otherwise it returns 0 and leaves the stems it
// tried in the stems array, so that SuggestWords can search for misreadings in them too. Stems are
// appended, so the caller must set stemCount first.
std::int32_t RepairMisreadSuffix(const LineRecognitionContext* context, const char* word,
                                 WordSuggestion* stems, std::int32_t* stemCount, WordSuggestion* repaired) {
    const std::string w = word;
    const int n = static_cast<int>(w.size());
    if (n < 2 || !context->state) return 0;
    const WordLists& lists = context->state->lists;
    auto ends = [&](const char* e) {
        const std::size_t k = std::strlen(e);
        return w.size() >= k && w.compare(w.size() - k, k, e) == 0;
    };
    using Edit = WordSuggestion::Edit;
    // Tries one stem: true when listed (the repair is written), else it is kept as a stem record.
    auto tryStem = [&](const std::string& stem, std::uint32_t mask, std::uint32_t tag,
                       const std::string& fixed, std::initializer_list<Edit> edits) {
        // The mask equals the high half of the tag passed with it, so a later search from the kept
        // stem asks the dictionary the same question.
        if (LookupFlaggedWord(lists, stem.c_str(), mask) == 1) {
            std::memset(repaired, 0, sizeof *repaired);
            std::snprintf(repaired->text, sizeof repaired->text, "%s", fixed.c_str());
            for (const Edit& e : edits)
                repaired->edits[repaired->editCount++] = e;
            return true;
        }
        if (*stemCount < kListSize) {
            WordSuggestion& r = stems[(*stemCount)++];
            std::memset(&r, 0, sizeof r);
            std::snprintf(r.text, sizeof r.text, "%s", stem.c_str());
            // In a stem record the score field carries the tag, not a rank; SuggestWords moves it
            // into SearchStart::tag.
            r.score = tag;
            for (const Edit& e : edits)
                r.edits[r.editCount++] = e;
        }
        return false;
    };
    auto at = [](int i, int op) {
        return Edit{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(op)};
    };
    // The endings s, d, r read with c for e, or with h for fi: -es/-ed/-er and -fies/-fied/-fier.
    struct Ending {
        char letter;
        // tag1 goes with a stem that takes the ending directly, tag2 with a stem in y whose ending
        // is written with i.
        std::uint32_t mask, tag1, tag2;
        const char* fi;
    };
    const Ending endings[3] = {{'s', 5, 0x50002, 0x50003, "fies"},
                               {'d', 4, 0x40005, 0x40006, "fied"},
                               {'r', 2, 0x20008, 0x20009, "fier"}};
    for (const Ending& e : endings) {
        if (e.letter == 'r' && n == 2 && w == "er") return 0;
        const std::string c = std::string("c") + e.letter, h = std::string("he") + e.letter;
        // Takes c for e before the final letter, or an e read correctly after h, where the h may
        // stand for fi.
        if (!(ends(c.c_str()) || (n >= 3 && ends(h.c_str())))) continue;
        std::string fixed = w;
        fixed[n - 2] = 'e';
        // For "boxcs" the stem is "box", the repaired word "boxes" and the edit a substitution at
        // position 3.
        if (tryStem(w.substr(0, n - 2), e.mask, e.tag1, fixed, {at(n - 2, 11)})) return 1;
        if (n >= 3 && (w[n - 3] == 'h' || w[n - 3] == 'i')) {
            const bool hCase = w[n - 3] == 'h';
            // With i, "flics" gives the stem "fly" and the word "flies". With h for fi, "satishes"
            // gives the stem "satisfy" and the word "satisfies", through a one-for-two edit at
            // position 5.
            const std::string stem = w.substr(0, n - 3) + (hCase ? "fy" : "y");
            if (hCase) {
                std::vector<Edit> edits = {at(n - 3, 21)};
                const std::string repairedText = w.substr(0, n - 3) + e.fi;
                // Here both the h and the c were misread, so the repair carries two edits, left
                // one first.
                if (w[n - 2] == 'c')
                    return tryStem(stem, e.mask, e.tag2, repairedText, {at(n - 3, 21), at(n - 2, 11)}) ? 1
                                                                                                       : 0;
                return tryStem(stem, e.mask, e.tag2, repairedText, {at(n - 3, 21)}) ? 1 : 0;
            }
            return tryStem(stem, e.mask, e.tag2, fixed, {at(n - 2, 11)}) ? 1 : 0;
        }
        // The first ending that matches settles the outcome; the endings further down are not
        // tried.
        return 0;
    }
    // The superlative follows the same pattern one letter further from the end: "tallcst" gives
    // "tall" and "tallest", "happicst" gives "happy" and "happiest".
    if (n >= 3 && (ends("cst") || (n >= 4 && ends("hest")))) {
        std::string fixed = w;
        fixed[n - 3] = 'e';
        if (tryStem(w.substr(0, n - 3), 2, 0x2000b, fixed, {at(n - 3, 11)})) return 1;
        if (n >= 4 && (w[n - 4] == 'h' || w[n - 4] == 'i')) {
            const bool hCase = w[n - 4] == 'h';
            const std::string stem = w.substr(0, n - 4) + (hCase ? "fy" : "y");
            if (!hCase) return tryStem(stem, 2, 0x2000c, fixed, {at(n - 3, 11)}) ? 1 : 0;
            const std::string repairedText = w.substr(0, n - 4) + "fiest";
            if (w[n - 3] == 'c')
                return tryStem(stem, 2, 0x2000c, repairedText, {at(n - 4, 21), at(n - 3, 11)}) ? 1 : 0;
            return tryStem(stem, 2, 0x2000c, repairedText, {at(n - 4, 21)}) ? 1 : 0;
        }
        return 0;
    }
    // Readings of "ing" with one or two glyphs wrong. In the two that begin with h, that glyph
    // stands for fi, so the f goes back to the stem.
    const char* const ingEndings[] = {"iny", "lng", "hny", "hng", "iog", "mg"};
    for (const char* e : ingEndings) {
        if (n < 3 || !ends(e)) continue;
        const std::string ending = e;
        const std::string s0 = w.substr(0, n - ending.size());
        const bool fEnding = ending == "hny" || ending == "hng";
        const std::string stem = fEnding ? s0 + "f" : s0;
        std::vector<Edit> edits;
        if (ending == "lng") edits = {at(n - 3, 11)};
        if (ending == "iog") edits = {at(n - 2, 11)};
        if (ending == "mg") edits = {at(n - 2, 21)};
        if (fEnding) edits = {at(n - 3, 21)};
        if (ending == "iny" || ending == "hny") edits.push_back(at(n - 1, 11));
        auto attempt = [&](const std::string& st, std::uint32_t tag, const std::string& fixed) {
            // Every ending in the table yields one or two edits, and tryStem takes an initializer
            // list, which cannot be built from the vector, hence the two calls.
            if (edits.size() == 2) return tryStem(st, 4, tag, fixed, {edits[0], edits[1]});
            return tryStem(st, 4, tag, fixed, {edits[0]});
        };
        // Tries the stem as it is, then with a dropped e restored, then with a doubled consonant
        // undone. For "runnmg", "runn" and "runne" fail and are kept as stems, and "run" yields
        // "running" with a one-for-two edit at position 4.
        if (attempt(stem, 0x4000d, stem + "ing")) return 1;
        if (attempt(stem + "e", 0x4000e, stem + "ing")) return 1;
        if (n >= 5 && s0.size() >= 2 && s0[s0.size() - 1] == s0[s0.size() - 2] &&
            attempt(s0.substr(0, s0.size() - 1), 0x4000f, s0 + "ing"))
            return 1;
        return 0;
    }
    return 0;
}

// Returns 0 when the word is already accepted, 1 when the single suggestion has score 0, 2 for any
// other non-empty list and -1 when there is nothing to offer or no search is possible. It goes
// from cheap to costly: the word, its stems, then repaired endings.
std::int32_t SuggestWords(const LineRecognitionContext* context, std::uint16_t sub, const char* word,
                          WordSuggestion* list, std::int32_t* count) {
    *count = 0;
    if (!listsMapped(context) || std::strlen(word) > 29) return -1;
    if (listedWord(context, sub, word)) {
        InsertSuggestion(list, count, word, 0, nullptr, 0);
        return 0;
    }
    if (!context->profile->alphanumeric) {
        GenerateWordSuggestions(context, sub, word, list, count);
        if (*count == 1 && list[0].score == 0) return 1;
        return *count > 0 ? 2 : -1;
    }
    // The alphanumeric build also searches from the word's stems and repairs misread endings.
    WordSuggestion stems[kListSize];
    std::int32_t stemCount = 0;
    // An answer of 1 here counts the inflected word as listed, so it is returned unchanged;
    // otherwise the stems collected are searched below.
    if (StripFlaggedSuffixes(context->state->lists, word, stems, &stemCount) == 1) {
        InsertSuggestion(list, count, word, 0, nullptr, 0);
        return 0;
    }
    auto single = [&]() { return *count == 1 && list[0].score == 0; };
    generate(context, sub, word, list, count, SearchStart{});
    if (single()) return 1;
    for (int i = 0; i < stemCount; ++i) {
        SearchStart from;
        from.tag = stems[i].score;
        generate(context, sub, stems[i].text, list, count, from);
        if (single()) return 1;
    }
    // One substitution (3) or better is good enough to stop. A best score of 6, or an empty list,
    // goes on to the endings.
    if (*count > 0 && list[0].score < 4) return 2;
    // The array is reused, so the stems of the first search must be dropped before the repair
    // appends its own.
    stemCount = 0;
    WordSuggestion repaired{};
    if (RepairMisreadSuffix(context, word, stems, &stemCount, &repaired)) {
        InsertSuggestion(list, count, repaired.text, 3, repaired.edits,
                         static_cast<std::int16_t>(repaired.editCount));
    } else {
        for (int i = 0; i < stemCount; ++i) {
            SearchStart from;
            from.tag = stems[i].score;
            // The misread ending already counts as one error: a further glyph rewrite keeps the
            // score at 3, one substitution makes it 6.
            from.base = 3;
            from.edits = stems[i].edits;
            from.editCount = stems[i].editCount;
            generate(context, sub, stems[i].text, list, count, from);
        }
    }
    return *count > 0 ? 2 : -1;
}

namespace {

// A margin of 0 accepts the candidate at any distance. Otherwise it must lie closer than the
// margin to the best one: with margin 10 and a best distance of 12, a candidate at 20 passes and
// one at 22 does not.
bool heldAmongCandidates(const ComponentRecord* g, std::uint16_t k, std::uint16_t margin) {
    for (int i = 0; i < g->candidateCount && i < kCandidateLimit; ++i)
        if (g->candidates[i] == k) return margin == 0 || g->distances[i] - g->distances[0] < margin;
    return false;
}

// Candidates are compared as classes when classesOf is set and as character codes otherwise. A
// code beyond the class table becomes 0xFF.
std::uint16_t candidateOf(const GlyphCheck& check, char letter) {
    const auto code = static_cast<std::uint8_t>(letter);
    if (!check.classesOf) return code;
    const Profile& p = *check.classesOf->profile;
    return code < p.codeToClassSize ? p.codeToClass[code] : 0xFF;
}

}  // namespace

// Vetoes a suggestion that contradicts a clearly read glyph. Poorly read glyphs, glyphs without
// candidates and edits that read several glyphs cannot veto, and a poorlyReadDistance of 0 turns
// the check off.
bool GlyphsAllowSuggestion(const ComponentRecord* first, int length, const WordSuggestion& s,
                           const GlyphCheck& check) {
    if (check.poorlyReadDistance == 0) return true;
    // Turns a glyph position into a letter position by summing the length changes of earlier
    // edits. After a one-for-two edit at 2, the edit at glyph 5 finds its letter at index 6.
    int shift = 0;
    for (int e = 0; e < s.editCount && e < 5; ++e) {
        const int p = s.edits[e].position, reads = s.edits[e].operation % 10,
                  writes = s.edits[e].operation / 10;
        if (p < 0 || p >= length) return true;
        const ComponentRecord* g = first;
        for (int k = 0; k < p && g; ++k)
            g = g->next;
        const int at = p + shift;
        shift += writes - reads;
        if (!g || reads != 1 || g->candidateCount == 0 || g->distances[0] >= check.poorlyReadDistance)
            continue;
        if (at < 0 || at >= static_cast<int>(sizeof s.text)) return true;
        const char letter = s.text[at];
        if (writes == 1 && !heldAmongCandidates(g, candidateOf(check, letter), check.candidateMargin))
            return false;
        // When ligatureFirst is set, a clearly read glyph may become several letters only if the
        // first of them is that letter.
        if (writes >= 2 && check.ligatureFirst != 0 && letter != check.ligatureFirst) return false;
    }
    return true;
}

namespace {

// The most glyphs read as word breaks that one run of letters may hold to be joined.
constexpr std::size_t kMostJoinedBreaks = 2;

bool isAsciiLetter(std::uint16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The letters the one-for-one and one-for-two tables give a glyph read as `code`, in table order.
std::vector<const char*> readingsOf(const PassTables* t, std::uint16_t code) {
    std::vector<const char*> out;
    // Letters and spaces get no readings. The caller relies on this: a non-empty result marks a
    // glyph as a possible break.
    if (isAsciiLetter(code) || code == ' ') return out;
    for (const MisreadEntry* table : {t->misread11, t->misread21})
        for (const MisreadEntry* e = table; e && e->replacement; ++e)
            if (static_cast<std::uint8_t>(e->pattern[0]) == code && e->pattern[1] == 0)
                out.push_back(e->replacement);
    return out;
}

// Rewrites glyph `x` as `letters` (one or two), a second letter in a glyph cut off its right half.
bool respell(ComponentPool* pool, ComponentRecord* x, const char* letters) {
    // Going through an unsigned byte keeps characters above 127 from being sign-extended into
    // large codes.
    const auto code = [](char c) { return static_cast<std::uint16_t>(static_cast<std::uint8_t>(c)); };
    if (letters[1] == 0) {
        x->candidates[0] = code(letters[0]);
        return true;
    }
    const std::int16_t m = static_cast<std::int16_t>((x->xMin + x->xMax) / 2);
    Box box{m, x->yMax, x->xMax, x->yMin};
    // The new glyph is added before x is changed, so a failed allocation leaves x as it was. A box
    // from 10 to 21 is cut at 15, and the two halves share that edge.
    ComponentRecord* y = AddComponent(pool, x->parent, x, x->next, box);
    if (!y) return false;
    x->candidates[0] = code(letters[0]);
    x->xMax = m;
    y->candidateCount = 1;
    y->candidates[0] = code(letters[1]);
    return true;
}

}  // namespace

// Joins words that a misread glyph split, by giving that glyph letters that make the whole run a
// listed word. If a table reads "1" as "l" and then "i", "f1ne" is tried as "flne" and then
// accepted as "fine".
void JoinWordsAcrossMisreadBreaks(const LineRecognitionContext* context, ComponentRecord* group,
                                  ComponentPool* pool, std::uint16_t sub) {
    const PassTables* t = context->profile->passes;
    if (!t || !listsMapped(context)) return;
    for (ComponentRecord* g = group->firstChild; g;) {
        // A run of letters and of glyphs the tables read as letters, up to a space or another glyph.
        std::vector<ComponentRecord*> run;
        std::vector<std::vector<const char*>> readings;
        std::string text;
        // run, readings and text grow together, so one index names the same glyph in all three.
        for (; g && !g->space; g = g->next) {
            const std::uint16_t c = words::codeOf(g);
            std::vector<const char*> r = readingsOf(t, c);
            if (!isAsciiLetter(c) && r.empty()) break;
            run.push_back(g);
            readings.push_back(std::move(r));
            text += static_cast<char>(c);
        }
        // Steps over the glyph that ended the run; without this the outer loop would not advance.
        if (g) g = g->next;
        // The breaks inside the run: letters on both sides.
        std::size_t first = 0, last = run.size();
        // Marks at either end are trimmed off, so punctuation around a word is neither respelled
        // nor counted as a break.
        while (first < last && !readings[first].empty())
            ++first;
        while (last > first && !readings[last - 1].empty())
            --last;
        std::vector<std::size_t> breaks;
        for (std::size_t i = first; i < last; ++i)
            if (!readings[i].empty()) breaks.push_back(i);
        if (breaks.empty() || breaks.size() > kMostJoinedBreaks) continue;
        // Every choice of readings, the first listed taken.
        std::vector<std::size_t> choice(breaks.size(), 0);
        for (;;) {
            std::string joined;
            for (std::size_t i = first; i < last; ++i) {
                std::size_t b = 0;
                while (b < breaks.size() && breaks[b] != i)
                    ++b;
                joined += b < breaks.size() ? std::string(readings[i][choice[b]]) : std::string(1, text[i]);
            }
            if (listedWord(context, sub, joined)) {
                // run holds pointers, so a glyph inserted by one split does not disturb the
                // remaining breaks. A failed split ends the whole pass.
                for (std::size_t b = breaks.size(); b-- > 0;)
                    if (!respell(pool, run[breaks[b]], readings[breaks[b]][choice[b]])) return;
                break;
            }
            std::size_t k = breaks.size();
            // Moves to the next combination of readings, last break fastest; k reaches 0 when all
            // have been tried without a listed word.
            while (k > 0 && ++choice[k - 1] == readings[breaks[k - 1]].size()) {
                choice[k - 1] = 0;
                --k;
            }
            if (k == 0) break;
        }
    }
}

// Asks SuggestWords about each collected word and carries the edits of the best suggestion that
// the glyphs allow over to the linked glyph list. Words already listed, or without suggestions,
// stay untouched.
void ApplyWordSuggestions(const LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                          std::uint16_t sub, const GlyphCheck& check) {
    const bool alnum = context->profile->alphanumeric;
    for (const words::Word& w : words::collectWords(group, alnum)) {
        if (w.glyphs.size() < 2) continue;
        // Outside the alphanumeric build, a word ending a line with a hyphen is probably just the
        // first part of one, so it is not looked up.
        if (!alnum && w.endsLine && w.text.back() == '-') continue;
        auto* list = static_cast<WordSuggestion*>(std::calloc(kListSize, sizeof(WordSuggestion)));
        if (!list) return;
        std::int32_t count = 0;
        const std::int32_t answer = SuggestWords(context, sub, w.text.c_str(), list, &count);
        const int length = static_cast<int>(w.glyphs.size());
        int allowed = 0;
        // The list is ranked, so the first entry that passes the glyph check is the best usable
        // one.
        while ((answer == 1 || answer == 2) && allowed < count &&
               !GlyphsAllowSuggestion(w.glyphs[0], length, list[allowed], check))
            ++allowed;
        if ((answer == 1 || answer == 2) && allowed < count) {
            const WordSuggestion& best = list[allowed];
            // s is the position of g in the word as first read, t the index of its letter in the
            // new spelling; they drift apart as edits join or split glyphs.
            int s = 0, t = 0;
            ComponentRecord* g = w.glyphs[0];
            for (int e = 0; e < best.editCount && g && s < length; ++e) {
                const int q = best.edits[e].position;
                ComponentRecord* x = g;
                for (int k = s; k < q && x; ++k)
                    x = x->next;
                if (!x || q >= length) break;
                // Unedited glyphs in between stand for one letter each. After a two-for-one edit
                // at 0, s is 2 and t is 1, so an edit at glyph 3 takes letter 2.
                const int r = t + (q - s);
                const auto code = [&](int i) {
                    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(best.text[i]));
                };
                auto absorb = [&](int pieces) {
                    // Stops early at the end of the list, where there is nothing left to merge.
                    for (int k = 0; k < pieces && x->next; ++k)
                        suggestions::absorbNext(pool, x);
                };
                const std::uint16_t op = best.edits[e].operation;
                if (op == 11) {
                    x->candidates[0] = code(r);
                    s = q + 1;
                    t = r + 1;
                } else if (op == 12 || op == 13) {
                    x->candidates[0] = code(r);
                    absorb(op == 12 ? 1 : 2);
                    s = q + (op == 12 ? 2 : 3);
                    t = r + 1;
                } else if (op == 21) {
                    const std::int16_t m = static_cast<std::int16_t>((x->xMin + x->xMax) / 2);
                    Box box{m, x->yMax, x->xMax, x->yMin};
                    ComponentRecord* y = AddComponent(pool, x->parent, x, x->next, box);
                    // Without a new glyph the word's remaining edits are dropped; those already
                    // applied stay.
                    if (!y) break;
                    x->candidates[0] = code(r);
                    x->xMax = m;
                    y->candidateCount = 1;
                    y->candidates[0] = code(r + 1);
                    s = q + 1;
                    t = r + 2;
                } else if (op == 22) {
                    x->candidates[0] = code(r);
                    // Two glyphs become two other letters, so only their codes change and the
                    // boxes stay.
                    if (x->next) x->next->candidates[0] = code(r + 1);
                    s = q + 2;
                    t = r + 2;
                } else {
                    s = q;
                    t = r;
                }
                // On to the glyph at position s: past x, the glyph a split added and the glyph recoded beside
                // x.
                const int steps = (op == 11 || op == 12 || op == 13) ? 1 : (op == 21 || op == 22) ? 2 : 0;
                // Merged glyphs are already gone from the list, so one step is enough after 12 and
                // 13, while 21 and 22 leave two glyphs to pass.
                g = x;
                for (int k = 0; k < steps && g; ++k)
                    g = g->next;
            }
        }
        std::free(list);
    }
}

}  // namespace alphaline
