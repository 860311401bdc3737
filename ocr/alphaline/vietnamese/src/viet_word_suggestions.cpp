// Word suggestions of the Vietnamese build: its six tables of typical misreadings (one glyph read as two,
// two as one, one letter for another) searched by the engine over 16-bit words, and the walk that hands
// each unlisted word of a line to them and writes the best spelling back into its records.
#include <cstdlib>
#include <string>

#include "alphaline/wide_word_suggestions.h"
#include "alphaline/word_suggestions.h"
#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_post_correction.h"

namespace alphaline::vietnamese {

namespace {

// Each row is {replacement, pattern}; within a table the rows are tried in order.
constexpr WideMisreadEntry kOneForTwo[] = {  // one code read as two (kind 21)
    {u"LI", u"U"},      {u"LU", u"W"},      {u"LU", u"w"},      {u"ff", u"H"},      {u"fl", u"A"},
    {u"fl", u"H"},      {u"fl", u"n"},      {u"le", u"k"},      {u"li", u"b"},      {u"ri", u"n"},
    {u"in", u"m"},      {u"ni", u"m"},      {u"re", u"m"},      {u"rn", u"m"},      {u"ro", u"m"},
    {u"ru", u"m"},      {u"ti", u"U"},      {u"li", u"U"},      {u"tr", u"\u1EED"}, {u"tr", u"\u1EEC"},
    {u"tr", u"\u1EEE"}, {u"tr", u"\u1EEF"}, {u"tr", u"\u1EEA"}, {u"tr", u"\u1EEB"}, {u"tr", u"\u1EE8"},
    {u"tr", u"\u1EE9"}, {u"th", u"\u00E1"}, {nullptr, nullptr}};
constexpr WideMisreadEntry kTwoForOne[] = {  // two codes read as one (kind 12)
    {u"H", u"fl"}, {u"M", u"NI"}, {u"N", u"IV"}, {u"N", u"lv"},     {u"d", u"ci"}, {u"d", u"cl"},
    {u"h", u"ll"}, {u"h", u"lr"}, {u"k", u"lc"}, {u"m", u"in"},     {u"m", u"ln"}, {u"m", u"nz"},
    {u"m", u"nl"}, {u"m", u"rn"}, {u"m", u"rr"}, {u"m", u"zn"},     {u"m", u"xn"}, {u"n", u"ii"},
    {u"n", u"lt"}, {u"n", u"ri"}, {u"w", u"vv"}, {nullptr, nullptr}};
constexpr WideMisreadEntry kThreeForOne[] = {{u"m", u"iii"}, {nullptr, nullptr}};  // kind 13
constexpr WideMisreadEntry kTwoForTwo[] = {                                        // kind 22
    {u"Li", u"Ij"}, {u"Pa", u"Fb"},           {u"ki", u"ld"},    {u"on", u"(m"},
    {u"on", u"cm"}, {u"on", u"rm"},           {u"ru", u"nJ"},    {u"ch", u"dz"},
    {u"ma", u"nu"}, {u"\u1EDDi", u"\u1EDDa"}, {nullptr, nullptr}};
constexpr WideMisreadEntry kThreeForTwo[] = {{u"ww", u"vwv"}, {nullptr, nullptr}};  // kind 23
constexpr WideMisreadEntry kOneForOne[] = {                                         // kind 11
    {u"A", u"R"},           {u"C", u"G"},           {u"C", u"O"},           {u"F", u"E"},
    {u"G", u"C"},           {u"G", u"a"},           {u"H", u"M"},           {u"I", u"l"},
    {u"a", u"o"},           {u"b", u"h"},           {u"c", u"o"},           {u"e", u"c"},
    {u"g", u"9"},           {u"g", u"y"},           {u"h", u"b"},           {u"i", u"J"},
    {u"i", u"j"},           {u"i", u"l"},           {u"j", u"i"},           {u"l", u"1"},
    {u"l", u"I"},           {u"l", u"J"},           {u"l", u"i"},           {u"l", u"j"},
    {u"n", u"o"},           {u"o", u"n"},           {u"o", u"u"},           {u"o", u"v"},
    {u"r", u"l"},           {u"r", u"f"},           {u"s", u"5"},           {u"t", u"f"},
    {u"t", u"r"},           {u"u", u"o"},           {u"u", u"v"},           {u"v", u"y"},
    {u"y", u"v"},           {u"\u1EA3", u"\u00E2"}, {u"\u1EA3", u"\u00E1"}, {u"\u1EBF", u"\u1EC3"},
    {u"\u1EBF", u"\u1EC5"}, {u"\u1EEF", u"\u0169"}, {u"\u1EDB", u"\u00F3"}, {u"\u1EDD", u"\u00F2"},
    {u"\u00E2", u"\u0103"}, {u"\u1EA3", u"\u0103"}, {u"\u1EE3", u"\u1ECD"}, {u"\u00ED", u"("},
    {u"\u01A1", u"o"},      {u"\u01B0", u"u"},      {u"\u1ECB", u"j"},      {u"\u1ECB", u"f"},
    {u"\u1EED", u"\u1EE7"}, {u"d", u"\u01A1"},      {nullptr, nullptr}};
constexpr WideConfusionTable kMultiTables[] = {
    {21, kOneForTwo}, {12, kTwoForOne}, {13, kThreeForOne}, {22, kTwoForTwo}, {23, kThreeForTwo}};

constexpr int kCollectedCodes = 61;

bool listed(const char16_t* word) {
    std::uint16_t units[kLongestWord + 2];
    int n = 0;
    for (; word[n]; ++n) {
        // Longer than any listed word.
        if (n > kLongestWord) return false;
        units[n] = word[n];
    }
    units[n] = 0;
    return LookupLexiconWordWide(units) == 0;
}

bool listMapped() {
    return State().words.slot.mapped();
}

const WideSuggestionSpec& spec() {
    static const WideSuggestionSpec s = [] {
        WideSuggestionSpec t;
        t.multiTables = kMultiTables;
        t.multiTableCount = 5;
        t.singleTable = kOneForOne;
        t.suggestLongest = kLongestWord;
        // One substitution in words below 8 codes, two from 8 on.
        t.maxChanges = 2;
        t.listed = &listed;
        t.listMapped = &listMapped;
        return t;
    }();
    return s;
}

// The code a record reads as in a word text; a space entry reads as a space.
std::uint16_t recordCode(const ComponentRecord* r) {
    return r->space || r->candidateCount == 0 ? 32 : r->candidates[0];
}

void suggestFor(ComponentPool* pool, ComponentRecord* first, const std::u16string& word) {
    auto* list = static_cast<WideWordSuggestion*>(std::calloc(kMaxSuggestions, sizeof(WideWordSuggestion)));
    // Out of memory: the word stays as it is.
    if (!list) return;
    std::int32_t count = 0;
    const std::int32_t answer = SuggestWords(word.c_str(), list, &count);
    if (answer == 1 || answer == 2)
        ApplyWideSuggestionEdits(pool, first, static_cast<int>(word.size()), list[0]);
    std::free(list);
}

}  // namespace

void AddSuggestion(WideWordSuggestion* list, std::int32_t* count, const char16_t* word, std::int32_t score,
                   const SuggestionEdit* edits, std::int16_t editCount) {
    InsertSuggestion(list, count, word, score, edits, editCount);
}

std::int32_t GenerateSuggestions(const char16_t* word, WideWordSuggestion* list, std::int32_t* count) {
    return GenerateWideSuggestions(spec(), word, list, count);
}

std::int32_t SuggestWords(const char16_t* word, WideWordSuggestion* list, std::int32_t* count) {
    return SuggestWideWords(spec(), word, list, count);
}

void ApplyWordSuggestions(ComponentRecord* group, ComponentPool* pool, std::uint16_t) {
    std::u16string word;
    ComponentRecord* first = nullptr;
    bool firstSeparator = true;
    for (ComponentRecord* r = group->firstChild; r;) {
        const std::uint16_t code = recordCode(r);
        if (!IsWordSeparatorCode(code)) {
            if (word.size() < kCollectedCodes) {
                if (word.empty()) first = r;
                word += static_cast<char16_t>(code);
            }
            if (!r->next) {
                if (word.size() >= 3) suggestFor(pool, first, word);
                return;
            }
            r = r->next;
            continue;
        }
        // A hyphen at the line's end may carry the word on to the next line.
        if (code == '-' && !r->next) return;
        // The first word of a line may be a number or a short label; later only single codes are left.
        const std::size_t shortest = firstSeparator ? 3 : 2;
        firstSeparator = false;
        if (word.size() >= shortest) suggestFor(pool, first, word);
        word.clear();
        first = nullptr;
        r = r->next;
    }
}

}  // namespace alphaline::vietnamese
