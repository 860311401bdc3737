// The Greek word check, the script maps and the build's suggestion settings.
#include "alphaline_greek/greek_words.h"

#include <cstring>

#include "alphaline/word_list_file.h"

namespace alphaline::greek {

namespace {

// The digits in a table's name give the lengths of its two strings, here two characters against
// one. The tables carry no length, so the null row has to stay last. A left side may appear in
// several rows.
constexpr MisreadEntry kCode21[] = {{"AA", "M"},
                                    {"LU", "W"},
                                    {"LU", "w"},
                                    {"TT", "n"},
                                    {"cl", "d"},
                                    {"ct", "a"},
                                    {"ct", "d"},
                                    {"CT", "n"},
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
                                    {"\xED"
                                     "\xF4",
                                     "\xF0"},
                                    {nullptr, nullptr}};  // 35 entries

// \x5C is a backslash, so that row pairs v with a backslash and a slash, two characters as in the
// other rows.
constexpr MisreadEntry kCode12[] = {{"N", "IV"},
                                    {"N", "lv"},
                                    {"d", "ci"},
                                    {"d", "cl"},
                                    {"h", "ll"},
                                    {"h", "lr"},
                                    {"m", "in"},
                                    {"m", "ln"},
                                    {"m", "nz"},
                                    {"m", "rn"},
                                    {"n", "ii"},
                                    {"n", "ri"},
                                    {"n", "lt"},
                                    {"v",
                                     "\x5C"
                                     "/"},
                                    {"w", "vv"},
                                    {nullptr, nullptr}};  // 15 entries

constexpr MisreadEntry kCode13[] = {{"m", "iii"}, {nullptr, nullptr}};  // 1 entries

// Two characters on both sides, so replacing one by the other keeps the length of the word.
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
                                    {"\xF4"
                                     "\xDE",
                                     "\xF0"
                                     "j"},
                                    {nullptr, nullptr}};  // 12 entries

constexpr MisreadEntry kCode23[] = {{"ww", "vwv"}, {nullptr, nullptr}};  // 1 entries

// Rows work in one direction as written: a to o is here, o to a is not, while i and l have a row
// each way. A pair wanted both ways needs two rows.
constexpr MisreadEntry kCode11[] = {
    {"A", "R"},        {"F", "E"},       {"G", "a"},       {"H", "M"},       {"I", "l"},
    {"a", "o"},        {"b", "h"},       {"c", "o"},       {"e", "c"},       {"f", "E"},
    {"f", "l"},        {"f", "t"},       {"g", "y"},       {"g", "9"},       {"i", "J"},
    {"i", "j"},        {"i", "l"},       {"j", "i"},       {"l", "I"},       {"l", "J"},
    {"l", "i"},        {"l", "j"},       {"l", "1"},       {"n", "o"},       {"o", "n"},
    {"o", "u"},        {"o", "v"},       {"r", "l"},       {"s", "5"},       {"t", "f"},
    {"t", "r"},        {"u", "v"},       {"u", "o"},       {"v", "y"},       {"y", "v"},
    {"\xDF", "\xE9"},  {"\xE5", "\xE8"}, {"\xE7", "\xF0"}, {"\xF3", "\xEF"}, {"\xF5", "\xED"},
    {nullptr, nullptr}};  // 40 entries

// The number repeats the string lengths of its table and has to agree with them. kCode11 is left
// out because WordSpec hands it over in a field of its own.
constexpr ConfusionTable kMultiTables[] = {
    {21, kCode21}, {12, kCode12}, {13, kCode13}, {22, kCode22}, {23, kCode23}};

// The context is there only to fit the hook's signature, as the word list is shared by the whole
// build.
std::int32_t lookup(const LineRecognitionContext*, const char* word) {
    return LookupLexiconWord(BuildWordList(), word);
}
// Narrows the answer to 1 or 0. Any other result of the search counts as not listed.
std::int32_t isListed(const LineRecognitionContext* context, const char* word) {
    return lookup(context, word) == 1 ? 1 : 0;
}
bool listMapped() {
    return BuildWordList().mapped();
}
// A function returning int does not convert to a pointer to one returning void, hence these two
// thin wrappers around the maps.
void toGreek(const char* s, char* d) {
    MapLatinToGreek(s, d);
}
void toLatin(const char* s, char* d) {
    MapGreekToLatin(s, d);
}

// Compares plain ranges instead of using the locale. Greek bytes fail both tests whether char is
// signed or not.
bool isAsciiSmall(char c) {
    return c >= 'a' && c <= 'z';
}
bool isAsciiCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

}  // namespace

// Adds 0x20 to A to Z and to 0xC1 to 0xDB: 0xC1 becomes 0xE1. The accented capitals at 0xA2 and
// 0xB8 to 0xBF lie outside these ranges and are kept, so they do not compare equal to their small
// letters. The final sigma 0xF2 also stays apart from 0xF3.
std::uint8_t FoldGreek(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 0xC1 && b <= 0xDB) ? static_cast<std::uint8_t>(b + 0x20) : b;
}

// Bytes are compared unsigned, which puts Greek letters after ASCII ones. The loop does not stop
// at a closing zero, so both strings must have n readable bytes. An n of 0 compares equal.
int CompareFoldedGreek(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint8_t x = FoldGreek(static_cast<std::uint8_t>(a[i]));
        const std::uint8_t y = FoldGreek(static_cast<std::uint8_t>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Results 0 and 1 of the search both come out as 1, the value that isListed and
// ResolveMixedScriptWords test for. Other results pass unchanged. FoldGreek makes the search
// ignore case.
std::int16_t LookupLexiconWord(const langres::MappedSlot& list, const char* word) {
    const std::int16_t r = SearchWordList(list, word, 2, 30, &FoldGreek, &FoldGreek);
    return r == 0 ? 1 : r;
}

// Tells whether a letter could as well belong to the other script. kindOf builds on this: a false
// answer with a distance under 2100 makes the letter Sure, which can decide a whole run, so a
// letter wrongly missing here does more harm than one too many.
bool HasGreekLookAlike(std::uint8_t c, std::uint8_t zone, std::uint16_t D, int h, int H) {
    // Short means less than 1.2 times H. With H at 20, a height of 23 is short (230 < 240) and 24
    // is not.
    const bool poor = D >= 1400, isShort = h * 10 < H * 12;
    const bool xHeight = zone & 0x2, tall = zone & 0x4, descender = zone & 0x8;
    static constexpr char kAlways[] =
        "01ABEHIKMNOPTUXYZaiklnopuv"
        "\xC1\xC2\xC5\xC6\xC7\xC9\xCA\xCC\xCD\xCF\xD1\xD4\xD5\xD7\xDF\xE1\xE5\xE9\xEC\xED\xEF\xF0\xF1\xF5"
        "\xF7";
    // The test for 0 is needed because strchr would find the string's own closing zero and report
    // a look-alike for a glyph without a code.
    if (c && std::strchr(kAlways, static_cast<char>(c))) return true;
    switch (c) {
        case 'e':
        case 'r':
        case 0xEA:  // κ
        case 0xF4:  // τ
            return poor || !xHeight;
        // A V with distance 900, the tall bit set, height 25 and H 20 is neither poor nor short,
        // so it counts as Latin only. At height 23 it would be ambiguous.
        case 'V':
        case 0xC3:  // Γ
        case 0xCB:  // Λ
        case 0xD0:  // Π
            return poor || !tall || isShort;
        case 0xC8:  // Θ
        case 0xE8:  // θ
            return poor || isShort;
        // The reverse of the other cases: a poor match is not taken as a look-alike, and a good
        // one only if nothing reaches below the line.
        case 0xE3:  // γ
            return !poor && !descender;
        case 0xE7:  // η
            return poor || !descender || isShort;
        default:
            return false;
    }
}

// Goes by shape, not sound: P becomes rho, 0xD1, and H becomes eta, 0xC7. Each byte gives one
// byte, so d needs the length of s plus one. The map cannot be undone by MapGreekToLatin: u
// becomes 0xF5, which goes back as o. Callers must therefore keep the original text.
int MapLatinToGreek(const char* s, char* d) {
    for (; *s; ++s, ++d) {
        std::uint8_t g;
        switch (*s) {
            case '0':
            case 'O':
                g = 0xCF;
                break;
            case 'A':
                g = 0xC1;
                break;
            case 'B':
                g = 0xC2;
                break;
            case 'E':
                g = 0xC5;
                break;
            case 'H':
                g = 0xC7;
                break;
            case 'I':
                g = 0xC9;
                break;
            case 'K':
                g = 0xCA;
                break;
            case 'M':
                g = 0xCC;
                break;
            case 'N':
                g = 0xCD;
                break;
            case 'P':
                g = 0xD1;
                break;
            case 'T':
                g = 0xD4;
                break;
            // Both cases share one result here, as with V and Z, so the case of the Latin letter
            // is lost.
            case 'U':
            case 'u':
                g = 0xF5;
                break;
            case 'V':
            case 'v':
                g = 0xED;
                break;
            case 'X':
                g = 0xD7;
                break;
            case 'Y':
                g = 0xD5;
                break;
            case 'Z':
            case 'z':
                g = 0xC6;
                break;
            // The caret stands in for capital lambda, and MapGreekToLatin turns 0xCB back into it.
            case '^':
                g = 0xCB;
                break;
            case 'a':
                g = 0xE1;
                break;
            case 'e':
                g = 0xE8;
                break;
            // An i takes the accented iota, its dot read as the accent, while l and t take the
            // plain one, 0xE9.
            case 'i':
                g = 0xDF;
                break;
            case 'k':
                g = 0xEA;
                break;
            case 'l':
            case 't':
                g = 0xE9;
                break;
            case 'n':
                g = 0xE7;
                break;
            case 'o':
                g = 0xEF;
                break;
            case 'p':
                g = 0xF1;
                break;
            case 'r':
                // A small r resembles the capital gamma, so the result changes case as well as
                // script.
                g = 0xC3;
                break;
            case 'w':
                g = 0xF9;
                break;
            case 'x':
                g = 0xF7;
                break;
            default:
                // Letters without a Greek look-alike, punctuation and bytes that are already Greek
                // pass through.
                g = static_cast<std::uint8_t>(*s);
        }
        *d = static_cast<char>(g);
    }
    *d = 0;
    return 0;
}

// Works in two passes: the first replaces each letter by shape alone, the second corrects I, T and
// r from their neighbours. The output is as long as the input, so d needs that length plus one.
// Several Greek letters can share a Latin one, as 0xD0, 0xE7 and 0xF0 share n.
int MapGreekToLatin(const char* s, char* d) {
    int n = 0;
    for (; s[n]; ++n) {
        char l;
        switch (static_cast<std::uint8_t>(s[n])) {
            case 0xA2:
            case 0xC1:
            case 0xC4:
                l = 'A';
                break;
            case 0xB8:
            case 0xC5:
            case 0xE5:
                l = 'E';
                break;
            case 0xB9:
            case 0xC7:
                l = 'H';
                break;
            case 0xBA:
            case 0xC9:
            case 0xDA:
                l = 'I';
                break;
            case 0xBC:
            case 0xCF:
                l = 'O';
                break;
            case 0xBE:
            case 0xD5:
            case 0xE3:
                l = 'Y';
                break;
            case 0xC2:
                l = 'B';
                break;
            case 0xC3:
                // Gamma gives a small r even among capitals. The second pass mends that once both
                // neighbours are known.
                l = 'r';
                break;
            case 0xC6:
                l = 'Z';
                break;
            case 0xC8:
            case 0xE8:
                l = 'e';
                break;
            case 0xCA:
                l = 'K';
                break;
            case 0xCB:
                l = '^';
                break;
            case 0xCC:
                l = 'M';
                break;
            case 0xCD:
                l = 'N';
                break;
            case 0xD0:
            case 0xE7:
            case 0xF0:
                l = 'n';
                break;
            case 0xD1:
                l = 'P';
                break;
            // Capital and small tau both start as T. Which one suits the word is left to the
            // second pass.
            case 0xD4:
            case 0xF4:
                l = 'T';
                break;
            case 0xD7:
                l = 'X';
                break;
            case 0xDF:
            case 0xFA:
                l = 'i';
                break;
            case 0xE1:
                l = 'a';
                break;
            case 0xE9:
                l = 'l';
                break;
            case 0xEA:
                l = 'k';
                break;
            case 0xEC:
                l = 'u';
                break;
            case 0xED:
                l = 'v';
                break;
            case 0xEF:
            case 0xF5:
                l = 'o';
                break;
            case 0xF1:
                l = 'p';
                break;
            case 0xF7:
                l = 'x';
                break;
            case 0xF9:
                l = 'w';
                break;
            default:
                // Digits, Latin letters and punctuation stay, but Latin letters still go through
                // the neighbour rules below.
                l = s[n];
        }
        d[n] = l;
    }
    d[n] = 0;
    // Letters that read differently next to Latin small letters or between capitals.
    for (int i = 1; i < n; ++i) {
        if (d[i] == 'I' && isAsciiSmall(d[i - 1])) d[i] = 'l';
        // Alpha and small tau give aT in the first pass and ar here.
        if (d[i] == 'T' && isAsciiSmall(d[i - 1])) d[i] = 'r';
        // An r can be judged only when the letter after it is reached, so this looks back one
        // place. Alpha, gamma and epsilon capitals give ArE, and at the E the r becomes T, making
        // ATE. The bound on i keeps d[i - 2] inside the string.
        if (isAsciiCapital(d[i]) && d[i - 1] == 'r' && i >= 2 && isAsciiCapital(d[i - 2])) d[i - 1] = 'T';
    }
    return 0;
}

// One slot for the whole program, created on the first call. It is returned as non-const so that a
// list can be mapped into it, and listMapped reports whether that has happened.
langres::MappedSlot& BuildWordList() {
    static langres::MappedSlot slot;
    return slot;
}

// isListed gives a plain yes or no, while lookup passes on the search result itself, so the two
// are not interchangeable.
const WordHooks kWordHooks = {&FoldGreek, &isListed, &lookup};

// Filled in once by the lambda on the first call and constant afterwards, so the returned
// reference stays valid for the rest of the run.
const SecondWordSpec& WordSpec() {
    static const SecondWordSpec spec = [] {
        SecondWordSpec s;
        s.multiTables = kMultiTables;
        // Must equal the number of rows in kMultiTables. A larger count would read past the array,
        // a smaller one would leave tables out.
        s.multiTableCount = 5;
        s.singleTable = kCode11;
        s.suggestLongest = 36;
        s.answers = SuggestAnswers::kGreek;
        s.suggestListed = &isListed;
        s.listMapped = &listMapped;
        s.separators = " ,.:;?-";
        // The two maps offer a word in its Greek shape first and its Latin shape second.
        s.forms[0] = &toGreek;
        s.forms[1] = &toLatin;
        return s;
    }();
    return spec;
}

// Greek bytes may be negative as plain char, so convert them to std::uint8_t before comparing them
// with numeric codes.
const char kRelaxedCorrectionCodes[] =
    "cgikoprsuvwxzCGIKOPSUVWXYZ09^-_',."
    "\xC3\xC6\xC9\xCA\xCB\xCF\xD0\xD1\xD4\xD5\xD6\xD7\xD8\xE3\xE9\xEA\xEC\xED\xEF\xF0\xF1\xF4\xF5\xF6\xF7"
    "\xF8";
// Each letter stands here in both cases, the Greek ones 0x20 apart, such as 0xC8 and 0xE8. An
// added letter needs both forms, or only one of its cases would be found.
const char kCaseBySizeCodes[] =
    "ckopsvwxzCKOPSVWXZ"
    "\xC8\xC9\xCA\xCF\xD0\xD1\xD4\xD6\xD7\xD8\xDA\xE8\xE9\xEA\xEF\xF0\xF1\xF4\xF6\xF7\xF8\xFA";
// The doubled backslash and the escaped quote are one character each.
const char kJoinableMarkCodes[] = "`~!$%^*=[{]};',?/\\\"|";

}  // namespace alphaline::greek
