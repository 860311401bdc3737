// The Cyrillic word check, the script maps and the build's suggestion settings.
#include "alphaline_cyrillic/cyrillic_words.h"

#include <cstring>

#include "alphaline/word_list_file.h"
#include "alphaline/word_suggestions.h"

namespace alphaline::cyrillic {

namespace {

// Ties word-list lookup, letter-case folding, script conversion and misreading tables together for
// a recogniser of mixed Cyrillic and Latin text in one-byte codes. The lookups behind kWordHooks
// and WordSpec search the one slot that BuildWordList hands out, so a word list has to be in that
// slot before their answers mean anything. WordSpec bundles the tables, the suggestion lookup, the
// special cases and both script maps into one settings object that the suggestion and correction
// passes take. In the tables the intended letters come first and the misread letters second, and a
// null pair ends each one.
constexpr MisreadEntry kCode21[] = {{"AA", "M"},
                                    {"LU", "W"},
                                    {"LU", "w"},
                                    {"TT", "n"},
                                    {"cl", "d"},
                                    {"ct", "a"},
                                    {"ct", "d"},
                                    {"ff", "H"},
                                    {"fi", "6"},
                                    {"fi", "A"},
                                    {"fi", "h"},
                                    {"fl", "A"},
                                    {"fl", "H"},
                                    {"fr", "h"},
                                    {"ft", "h"},
                                    {"ft", "A"},
                                    {"in", "m"},
                                    {"ir", "u"},
                                    {"le", "k"},
                                    {"li", "U"},
                                    {"ll", "D"},
                                    {"ll", "n"},
                                    {"il", "U"},
                                    {"lj", "U"},
                                    {"ll", "U"},
                                    {"ln", "m"},
                                    {"ni", "m"},
                                    {"nn", "m"},
                                    {"re", "m"},
                                    {"ri", "n"},
                                    {"rn", "m"},
                                    {"ro", "m"},
                                    {"rt", "n"},
                                    {"ru", "m"},
                                    {"ti", "U"},
                                    {"tl", "d"},
                                    {"tt", "u"},
                                    {"ur", "w"},
                                    {"\xCB"
                                     "\xC0",
                                     "\xCC"},
                                    {"\xD2"
                                     "\xCE",
                                     "\xDE"},
                                    {"\xD2"
                                     "\xD2",
                                     "\xCF"},
                                    {"\xE0"
                                     "\xEB",
                                     "\xCC"},
                                    {"\xE0"
                                     "\xEB",
                                     "\xEC"},
                                    {"\xE5"
                                     "\xF0",
                                     "\xF4"},
                                    {"\xE8"
                                     "\xF1",
                                     "\xF8"},
                                    {"\xEA"
                                     "\xF2",
                                     "\xFE"},
                                    {"\xF2"
                                     "\xEE",
                                     "\xFE"},
                                    {"\xF2"
                                     "\xF2",
                                     "\xEF"},
                                    {nullptr, nullptr}};  // 48 entries

// Here one intended letter was read as two, so a correction shortens the word: with {"d", "cl"}, a
// read "cl" can go back to "d". The same reading may stand in several rows, as "ll" does for both
// "h" and 0xE8, so a row offers a candidate and does not settle the answer. The null pair has to
// stay last, and it is left out of the entry count.
constexpr MisreadEntry kCode12[] = {{"N", "IV"},
                                    {"N", "lv"},
                                    {"d", "ci"},
                                    {"d", "cl"},
                                    {"h", "ll"},
                                    {"h", "lr"},
                                    {"m", "in"},
                                    {"m", "ln"},
                                    {"m", "nr"},
                                    {"m", "nz"},
                                    {"m", "rn"},
                                    {"n", "ii"},
                                    {"n", "ri"},
                                    {"n", "lt"},
                                    {"v",
                                     "\x5C"
                                     "/"},
                                    {"w", "vv"},
                                    {"\xD4", "I\xC4"},
                                    {"\xD8", "LU"},
                                    {"\xD8", "UI"},
                                    {"\xD8", "I\xEE"},
                                    {"\xE6",
                                     "\xFD"
                                     "\xEA"},
                                    {"\xE6", ")\xEA"},
                                    {"\xE8", "ll"},
                                    {"\xEB", "JI"},
                                    {"\xEB", "J\xD2"},
                                    {"\xEB", "J\xF2"},
                                    {"\xF2",
                                     "\xE3"
                                     "\xEF"},
                                    {"\xF4",
                                     "\xF1"
                                     "\xF0"},
                                    {"\xF8",
                                     "\xE3"
                                     "\xE8"},
                                    {nullptr, nullptr}};  // 29 entries

// Three read letters stand for one intended letter, so "iii" can shrink to "m".
constexpr MisreadEntry kCode13[] = {{"m", "iii"}, {nullptr, nullptr}};  // 1 entries

// This is the reverse direction, where one read letter grows to three. A read "om" becomes "offi"
// when that word is listed, and the image of the m is then cut into three equal parts, one for
// each new letter.
constexpr MisreadEntry kCode31[] = {{"ffi", "m"}, {nullptr, nullptr}};  // 1 entries

// Both sides have two letters, so the word keeps its length while two neighbours change together,
// as when a read "cm" becomes "on".
constexpr MisreadEntry kCode22[] = {{"Li", "Ij"},
                                    {"on", "(m"},
                                    {"on", "cm"},
                                    {"on", "rm"},
                                    {"fu", "hl"},
                                    {"fu", "ht"},
                                    {"fu", "hJ"},
                                    {"kl", "ld"},
                                    {"kt", "ld"},
                                    {"rm", "nn"},
                                    {"ur", "lu"},
                                    {"\xEA"
                                     "\xF2",
                                     "l\xE0"},
                                    {"\xEB"
                                     "\xEE",
                                     "\xF2"
                                     "\xFE"},
                                    {nullptr, nullptr}};  // 13 entries

constexpr MisreadEntry kCode23[] = {{"ww", "vwv"}, {nullptr, nullptr}};  // 1 entries

// The last entry: a small е read as С while the word's case is open (the case pass lowers the capitals
// after).
constexpr MisreadEntry kCode11[] = {
    {"A", "R"},       {"F", "E"},        {"G", "a"},       {"H", "M"},       {"I", "l"},
    {"a", "o"},       {"a", "O"},        {"b", "h"},       {"c", "o"},       {"e", "c"},
    {"e", "o"},       {"f", "E"},        {"f", "l"},       {"f", "t"},       {"g", "y"},
    {"g", "9"},       {"i", "J"},        {"i", "j"},       {"i", "l"},       {"j", "i"},
    {"l", "I"},       {"l", "J"},        {"l", "i"},       {"l", "j"},       {"l", "1"},
    {"n", "o"},       {"o", "n"},        {"o", "u"},       {"o", "v"},       {"r", "l"},
    {"s", "5"},       {"t", "f"},        {"t", "r"},       {"u", "v"},       {"u", "o"},
    {"v", "y"},       {"y", "v"},        {"\xC0", "\xCB"}, {"\xC4", "\xC0"}, {"\xC4", "\xCB"},
    {"\xC7", "\xDD"}, {"\xC8", "U"},     {"\xC8", "\xCD"}, {"\xC9", "\xC8"}, {"\xCB", "\xCF"},
    {"\xCD", "\xC8"}, {"\xE0", "\xCE"},  {"\xE0", "\xEE"}, {"\xE1", "\xFC"}, {"\xE3", "\xF6"},
    {"\xE4", "d"},    {"\xE4", "\xEB"},  {"\xE4", "\xFC"}, {"\xE6", "\xEA"}, {"\xE7", "\xFD"},
    {"\xE8", "\xED"}, {"\xE8", "\xEF"},  {"\xE9", "\xE8"}, {"\xEB", "\xEF"}, {"\xED", "\xE8"},
    {"\xE5", "\xF1"}, {"\xEE", "q"},     {"\xF1", "\xEE"}, {"\xF2", "\xE3"}, {"\xFC", "\xFA"},
    {"\xE5", "\xD1"}, {nullptr, nullptr}};  // 66 entries

// The number beside each table gives the lengths of its two sides: the tens digit counts the
// intended letters and the units digit the read ones. So 21 means two letters read as one, and 12
// means one letter read as two. A row put under the wrong number would contradict the length its
// table announces.
constexpr ConfusionTable kMultiTables[] = {{21, kCode21}, {12, kCode12}, {13, kCode13},
                                           {31, kCode31}, {22, kCode22}, {23, kCode23}};

// The context is ignored because the list belongs to the whole build and not to one line. The
// result code is passed on unchanged, so a caller can tell other outcomes apart from a plain 1.
std::int32_t lookup(const LineRecognitionContext*, const char* word) {
    return LookupLexiconWord(BuildWordList(), word);
}
// Reduces the codes of lookup to yes or no. Negative codes are nonzero and would read as true in a
// bare condition, hence the comparison with 1.
std::int32_t isListed(const LineRecognitionContext* context, const char* word) {
    return lookup(context, word) == 1 ? 1 : 0;
}
// Goes through the suggestion lookup with its shorter length limit, so it can disagree with
// isListed: a listed word of 22 letters gives 1 there and 0 here.
std::int32_t suggestionListed(const LineRecognitionContext*, const char* word) {
    return LookupSuggestionWord(BuildWordList(), word) == 1 ? 1 : 0;
}
// Lets the suggestion code ask whether a list is present without knowing where the slot lives.
bool listMapped() {
    return BuildWordList().mapped();
}
// Drops the constant return value of the map so that the function fits the forms slots in
// WordSpec; toLatin does the same for the other direction.
void toCyrillic(const char* s, char* d) {
    MapLatinToCyrillic(s, d);
}
void toLatin(const char* s, char* d) {
    MapCyrillicToLatin(s, d);
}

}  // namespace

// Works on single Windows-1251 bytes, where A to Z and 0xC0 to 0xDF lie 0x20 below their small
// letters: 0xCA becomes 0xEA. The pair 0xA8 and 0xB8 lies only 0x10 apart and needs its own case.
// Any other byte, small letters included, comes back unchanged, so folding twice gives the same
// result as folding once.
std::uint8_t FoldCase1251(std::uint8_t b) {
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF)) return static_cast<std::uint8_t>(b + 0x20);
    return b == 0xA8 ? 0xB8 : b;
}

// Accepts words of 2 to 25 letters and folds case, so a word in capitals matches a small-letter
// entry.
std::int16_t LookupLexiconWord(const langres::MappedSlot& list, const char* word) {
    const std::int16_t r = SearchWordList(list, word, 2, 25, &FoldCase1251, &AsciiLower);
    // Callers test for exactly 1, so a search result of 0 is turned into 1 and counts as listed.
    // Other codes pass through untouched.
    return r == 0 ? 1 : r;
}

// Differs from LookupLexiconWord only in the upper limit of 21. A listed word of 22 letters gives
// 1 there but -2 here, which is why a long run-together word can count as unlisted and still be
// split into its listed parts.
std::int16_t LookupSuggestionWord(const langres::MappedSlot& list, const char* word) {
    const std::int16_t r = SearchWordList(list, word, 2, 21, &FoldCase1251, &AsciiLower);
    return r == 0 ? 1 : r;
}

bool HasCyrillicLookAlike(std::uint8_t c) {
    static constexpr char kAlike[] =
        "036ABCDEHKMOPTXabcekmnopruxy"
        "\xC0\xC2\xC3\xC4\xC5\xC7\xC8\xCA\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD5\xDC"
        "\xE0\xE1\xE2\xE3\xE4\xE5\xE7\xE8\xEA\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF5\xFC";
    // The test for zero has to come first, because strchr also finds the terminating zero of the
    // string and would report a match for it. The ASCII part of the set holds the same characters
    // that MapLatinToCyrillic converts. The upper half also holds 0xC3 and 0xE4, which
    // MapCyrillicToLatin copies unchanged.
    return c && std::strchr(kAlike, static_cast<char>(c));
}

// Replaces byte for byte, so the length stays the same and d needs room for the text plus its
// terminator. Each byte is read before its place is written, so s and d may be the same buffer. An
// empty string yields just the terminator. A letter is matched by its printed shape and not by its
// sound: "Tom" becomes 0xD2 0xEE 0xD2.
int MapLatinToCyrillic(const char* s, char* d) {
    for (; *s; ++s, ++d) {
        std::uint8_t c;
        switch (*s) {
            // The digit and the capital letter share one target, so the difference between them is
            // lost after mapping.
            case '0':
            case 'O':
                c = 0xCE;
                break;
            case '3':
                c = 0xC7;
                break;
            case '6':
                c = 0xE1;
                break;
            case 'A':
                c = 0xC0;
                break;
            case 'B':
                c = 0xC2;
                break;
            case 'C':
                c = 0xD1;
                break;
            case 'D':
                c = 0xC4;
                break;
            case 'E':
                c = 0xC5;
                break;
            case 'H':
                c = 0xCD;
                break;
            case 'K':
                c = 0xCA;
                break;
            case 'M':
                c = 0xCC;
                break;
            case 'P':
                c = 0xD0;
                break;
            // A small m has the shape of a small Cyrillic letter, yet it gets the capital code
            // 0xD2, just like T. The same happens to b and u below, so the output can mix cases
            // inside a word; the folding in the lookups evens that out.
            case 'T':
            case 'm':
                c = 0xD2;
                break;
            case 'X':
                c = 0xD5;
                break;
            case 'a':
                c = 0xE0;
                break;
            case 'b':
                c = 0xDC;
                break;
            case 'c':
                c = 0xF1;
                break;
            case 'e':
                c = 0xE5;
                break;
            case 'k':
                c = 0xEA;
                break;
            case 'n':
                c = 0xEF;
                break;
            case 'o':
                c = 0xEE;
                break;
            case 'p':
                c = 0xF0;
                break;
            case 'r':
                c = 0xE3;
                break;
            case 'u':
                c = 0xC8;
                break;
            case 'x':
                c = 0xF5;
                break;
            case 'y':
                c = 0xF3;
                break;
            // Characters without a look-alike are copied, so bytes that are already Cyrillic and
            // punctuation survive.
            default:
                c = static_cast<std::uint8_t>(*s);
        }
        *d = static_cast<char>(c);
    }
    *d = 0;
    return 0;
}

// Has the same buffer rules as MapLatinToCyrillic but is not its exact inverse: a 0 goes to 0xCE
// and comes back as O, and an m goes to 0xD2 and comes back as T.
int MapCyrillicToLatin(const char* s, char* d) {
    for (; *s; ++s, ++d) {
        char c;
        // The cast matters where char is signed, since a byte such as 0xC0 would then be negative
        // and match none of the cases.
        switch (static_cast<std::uint8_t>(*s)) {
            case 0xC0:
                c = 'A';
                break;
            // Both cases of this letter look like a capital B, so the small one also becomes a
            // capital. The pairs that give M, H and T below follow the same pattern, while those
            // giving u, n, y and b end up as small letters.
            case 0xC2:
            case 0xE2:
                c = 'B';
                break;
            case 0xC4:
                c = 'D';
                break;
            case 0xC5:
                c = 'E';
                break;
            case 0xC7:
            case 0xE7:
                c = '3';
                break;
            case 0xC8:
            case 0xE8:
                c = 'u';
                break;
            case 0xCA:
                c = 'K';
                break;
            case 0xCC:
            case 0xEC:
                c = 'M';
                break;
            case 0xCD:
            case 0xED:
                c = 'H';
                break;
            case 0xCE:
                c = 'O';
                break;
            case 0xCF:
            case 0xEF:
                c = 'n';
                break;
            case 0xD0:
                c = 'P';
                break;
            case 0xD1:
                c = 'C';
                break;
            case 0xD2:
            case 0xF2:
                c = 'T';
                break;
            case 0xD3:
            case 0xF3:
                c = 'y';
                break;
            case 0xD5:
                c = 'X';
                break;
            case 0xDC:
            case 0xFC:
                c = 'b';
                break;
            case 0xE0:
                c = 'a';
                break;
            case 0xE1:
                c = '6';
                break;
            case 0xE3:
                c = 'r';
                break;
            case 0xE5:
                c = 'e';
                break;
            case 0xEA:
                c = 'k';
                break;
            case 0xEE:
                c = 'o';
                break;
            case 0xF0:
                c = 'p';
                break;
            case 0xF1:
                c = 'c';
                break;
            case 0xF5:
                c = 'x';
                break;
            default:
                c = *s;
        }
        *d = c;
    }
    *d = 0;
    return 0;
}

// Handles two fixed readings by exact byte comparison, so the same word in other letter case does
// not match. On a match it adds one suggestion and returns 1; otherwise it returns 0 and leaves
// the list and count alone.
std::int32_t AddSpecialSuggestions(const char* word, WordSuggestion* list, std::int32_t* count) {
    // Both replacements share this edit, with position 1 and operation 11. Positions count from 0,
    // so it points at the second character: the l that becomes a slash in the first word, and the
    // 0xE3 that becomes r in the second.
    const WordSuggestion::Edit edit{1, 11};
    if (std::strcmp(word, "\xE0l\xFF") == 0) {
        InsertSuggestion(list, count, "\xE0/\xFF", 0, &edit, 1);
        return 1;
    }
    if (std::strcmp(word, "\xEE\xE3") == 0) {
        InsertSuggestion(list, count, "or", 0, &edit, 1);
        return 1;
    }
    return 0;
}

// The slot is created on the first call and lives until the program ends. The reference is not
// const, so a loader fills the same object that the lookups read, and replacing the list changes
// the answers of all of them at once.
langres::MappedSlot& BuildWordList() {
    static langres::MappedSlot slot;
    return slot;
}

// The order matters: isListed and lookup have the same signature, so swapping them would still
// compile but would mix up the yes-or-no answer with the raw code.
const WordHooks kWordHooks = {&FoldCase1251, &isListed, &lookup};

// Built once on first use and shared from then on. It stores pointers to tables and functions that
// last for the whole program, so the returned reference stays valid.
const SecondWordSpec& WordSpec() {
    static const SecondWordSpec spec = [] {
        SecondWordSpec s;
        s.multiTables = kMultiTables;
        // Has to be kept equal to the number of rows in kMultiTables, which has no end marker of
        // its own.
        s.multiTableCount = 6;
        // One-for-one misreadings need no length code, so this table is set apart from the others
        // and found to end by its null pair. Its rows run one way only: a read "o" may be an
        // intended "a", but no row turns a read "a" into "o".
        s.singleTable = kCode11;
        // This limit is separate from the 21 letters in LookupSuggestionWord, which still decides
        // what counts as listed.
        s.suggestLongest = 30;
        s.answers = SuggestAnswers::kCyrillic;
        s.suggestListed = &suggestionListed;
        s.listMapped = &listMapped;
        s.special = &AddSpecialSuggestions;
        s.separators = " ,.:;?-_";
        // Slot 0 is the Cyrillic form and slot 1 the Latin one, which allows a word read with
        // letters of both scripts to be tried wholly in either.
        s.forms[0] = &toCyrillic;
        s.forms[1] = &toLatin;
        s.eitherListedStops = true;
        return s;
    }();
    return spec;
}

// A set of one-byte codes kept as a string, so the order carries no meaning. The Latin letters
// stand in both cases except r, which is present only as a small letter.
const char kRelaxedCorrectionCodes[] = "cgoprsuvwxzCGOPSUVWXZ09-_',.\xC7\xD6\xDA\xDE\xE7\xF6\xFA\xFE";
// Holds letters whose capital and small forms share a shape, so that only height tells them apart:
// a 0xCA of 11 rows beside letters of 10 rows is taken as the small 0xEA. The codes 0xC0, 0xC1 and
// 0xC5 and their small forms are left out, because those small letters are drawn differently.
const char kCaseBySizeCodes[] =
    "ckopsvwxzCKOPSVWXZ"
    "\xC2\xC3\xC4\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC"
    "\xDD\xDE\xDF\xE2\xE3\xE4\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9"
    "\xFA\xFB\xFC\xFD\xFE\xFF";
// The escapes near the end stand for one backslash and one double quote. The full stop, colon and
// hyphen are not in the set.
const char kJoinableMarkCodes[] = "`~!$%^*=[{]};',?/\\\"|";

}  // namespace alphaline::cyrillic
