// The Western European suggestion pass and the split at a change of letter case, on character codes.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/line_geometry.h"
#include "alphaline/word_suggestions.h"
#include "alphaline_we/we_post_correction.h"
#include "alphaline_we/we_words.h"
#include "we_word_cutting.h"

namespace alphaline::we {

using namespace cutting;

namespace {

constexpr int kLongestSuggested = 40;
// A glyph whose best distance (the classifier's units, right matches near 1060) is at least this reads
// poorly, and a suggestion may rewrite it as its tables say.
constexpr std::uint16_t kPoorlyReadDistance = 1900;
// The first letter of every ligature the tables teach as one letter (fi, fl, ff, ft).
constexpr std::uint8_t kLigatureFirstLetter = 'f';

bool isLetter(std::uint16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xFF);
}

// A word of a pass: its components (one a stored character) and its text.
struct CodeWord {
    std::vector<ComponentRecord*> glyphs;
    std::string text;
    void add(ComponentRecord* g, std::uint16_t c) {
        if (static_cast<int>(text.size()) >= kWordLimit) return;
        glyphs.push_back(g);
        text += static_cast<char>(c);
    }
};

bool heldAmongCandidates(const ComponentRecord* g, std::uint16_t code) {
    for (int i = 0; i < g->candidateCount && i < kCandidateLimit; ++i)
        if (g->candidates[i] == code) return true;
    return false;
}

// The plain small letter of a small letter with an accent or tilde above it (à-ã, è-ê, ò-õ, ù-û, ñ), else
// 0. The diaeresis and the ring stay out: their dots and ring are parts of their own that a page loses.
std::uint8_t plainOfAccented(std::uint8_t c) {
    if (c >= 0xE0 && c <= 0xE3) return 'a';
    if (c >= 0xE8 && c <= 0xEA) return 'e';
    if (c >= 0xF2 && c <= 0xF5) return 'o';
    if (c >= 0xF9 && c <= 0xFB) return 'u';
    return c == 0xF1 ? 'n' : 0;
}

// Whether a well-read glyph's ink above the x-height allows rewriting `read` as `written`: a plain letter
// without ink above is not given an accent (clusters read clústers, Cagayan read Cagayán: 15 times on the
// Spanish dev pages).
bool accentAllowed(const ComponentRecord* g, std::uint8_t read, std::uint8_t written) {
    return plainOfAccented(written) != read || (g->zoneFlags & kTopZone) != 0;
}

// Whether the glyphs a suggestion rewrites could be what it spells. A glyph read better than
// kPoorlyReadDistance is changed into another letter only when that letter is among its own candidates, and
// is cut into two letters only when they spell a ligature the tables teach as one letter (fi read h, fl read
// A): the tables alone do not make an unlisted word (a name, a word the list lacks) into a listed look-alike
// (mens read meris, Helena read Heleria). Edits that join glyphs into one letter are not checked.
bool glyphsAllowEdits(const CodeWord& w, const WordSuggestion& s) {
    int shift = 0;
    for (int e = 0; e < s.editCount && e < 5; ++e) {
        const int p = s.edits[e].position, reads = s.edits[e].operation % 10,
                  writes = s.edits[e].operation / 10;
        if (p < 0 || p >= static_cast<int>(w.glyphs.size())) return true;
        const ComponentRecord* g = w.glyphs[static_cast<std::size_t>(p)];
        const int at = p + shift;
        shift += writes - reads;
        if (reads != 1 || g->candidateCount == 0 || g->distances[0] >= kPoorlyReadDistance) continue;
        const auto first = static_cast<std::uint8_t>(s.text[at]);
        if (writes == 1 && !heldAmongCandidates(g, first)) return false;
        if (writes == 1 && !accentAllowed(g, static_cast<std::uint8_t>(g->candidates[0] & 0xFF), first))
            return false;
        if (writes >= 2 && first != kLigatureFirstLetter) return false;
    }
    return true;
}

void correct(const CodeWord& w, ComponentPool* pool, std::uint16_t s) {
    auto* list = static_cast<WordSuggestion*>(std::calloc(kMaxSuggestions, sizeof(WordSuggestion)));
    if (!list) return;
    std::int32_t count = 0;
    const std::int32_t answer = SuggestWords(s, w.text.c_str(), list, &count);
    if ((answer == 1 || answer == 2) && count > 0) {
        int k = 0;
        while (k < count && !glyphsAllowEdits(w, list[k]))
            ++k;
        if (k < count)
            ApplySuggestionEdits(nullptr, pool, w.glyphs.front(), static_cast<int>(w.glyphs.size()), list[k],
                                 true);
    }
    std::free(list);
}

// Space records where a small letter is followed by a capital across a word gap; never at `stop`.
void splitAtCapitals(const CodeWord& w, const ComponentRecord* stop, ComponentPool* pool, std::uint8_t italic,
                     std::uint16_t threshold) {
    const float G = threshold;
    const float t = italic ? 2.0f * G / 3.0f : 4.0f * G / 5.0f + 0.5f;
    const std::size_t n = w.text.size();
    for (std::size_t i = 1; i < n && i < w.glyphs.size(); ++i) {
        ComponentRecord* C = w.glyphs[i];
        if (C == stop) break;
        const char a = w.text[i - 1], b = w.text[i];
        if (!(a >= 'a' && a <= 'z' && b >= 'A' && b <= 'Z')) continue;
        ComponentRecord* B = C->previous;
        if (!B) continue;
        const float g = static_cast<float>(C->xMin - B->xMax);
        if (!(g > t || std::fabs(g - t) <= 0.000001f)) continue;
        if (!insertSpaceBefore(pool, C, static_cast<std::int16_t>(B->xMax + 1))) return;
    }
}

}  // namespace

std::int32_t IsWordBreakChar(std::uint16_t s, std::uint16_t p, std::uint16_t c, std::uint16_t n) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        (c >= 0xC0 && c <= 0xFF))
        return 0;
    if (c == '(' || c == '/' || c == '\\') return 0;
    if (s == 2 && c == '\'' && p && n) {
        if (!isLetter(p)) return 1;
        return isLetter(n) ? 0 : 1;
    }
    return 1;
}

std::int32_t SuggestFuer(std::uint16_t s, const char* word, WordSuggestion* list, std::int32_t* count) {
    if (s != 3 || (std::strcmp(word, "fiir") != 0 && std::strcmp(word, "Fiir") != 0)) return 0;
    const WordSuggestion::Edit join{1, 12};
    InsertSuggestion(list, count, "f\xFCr", 0, &join, 1);
    return 1;
}

std::int32_t SuggestWords(std::uint16_t s, const char* word, WordSuggestion* list, std::int32_t* count) {
    *count = 0;
    const WesternWordLists& lists = BuildWordLists();
    if (!lists.words.mapped() || std::strlen(word) > static_cast<std::size_t>(kLongestSuggested)) return -1;
    if (SuggestFuer(s, word, list, count)) return 1;
    if (CheckWesternWord(lists, s, word) == 1) {
        InsertSuggestion(list, count, word, 0, nullptr, 0);
        return 0;
    }
    SuggestWordsByConfusion(nullptr, WordSpec(s), word, list, count);
    if (*count == 1 && list[0].score == 0) return 1;
    return *count > 0 ? 2 : -1;
}

void CorrectWordsBySuggestions(ComponentRecord* group, ComponentPool* pool, std::uint16_t s) {
    CodeWord word;
    bool breakSeen = false;
    for (ComponentRecord* r = group->firstChild; r;) {
        ComponentRecord* next = r->next;
        const std::uint16_t c = charOf(r);
        std::uint16_t p, n;
        neighboursOf(r, &p, &n);
        if ((s == 2 || s == 5) && n && c == 'I' && n == '\'') r->candidates[0] = 'l';
        if (IsWordBreakChar(s, p, c, n) == 1) {
            if (c == '-' && !next) return;
            if (!(!breakSeen && word.text.size() <= 3) && word.text.size() >= 2) correct(word, pool, s);
            breakSeen = true;
            word = CodeWord{};
        } else {
            word.add(r, c);
            if (!next && word.text.size() >= 2) correct(word, pool, s);
        }
        r = next;
    }
}

void SplitWordsAtCaseChange(ComponentRecord* group, ComponentPool* pool, std::uint8_t italic, std::uint16_t s,
                            std::uint16_t wordGapThreshold) {
    CodeWord word;
    for (ComponentRecord* r = group->firstChild; r;) {
        ComponentRecord* next = r->next;
        const std::uint16_t c = charOf(r);
        std::uint16_t p, n;
        neighboursOf(r, &p, &n);
        if (IsWordBreakChar(s, p, c, n) == 1) {
            if (word.text.size() <= 1) {
                word.add(r, c);
            } else {
                splitAtCapitals(word, r, pool, italic, wordGapThreshold);
                word = CodeWord{};
            }
        } else {
            word.add(r, c);
            if (!next && word.text.size() >= 2) splitAtCapitals(word, r, pool, italic, wordGapThreshold);
        }
        r = next;
    }
}

}  // namespace alphaline::we
