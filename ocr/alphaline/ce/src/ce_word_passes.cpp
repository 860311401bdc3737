// The Central European build's word passes over the engine's suggestion, case and split cores.
#include "alphaline_ce/ce_word_passes.h"

#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/ligatures_read_as_h.h"
#include "alphaline/post_correction.h"
#include "alphaline_ce/ce_word_check.h"

namespace alphaline::ce {

namespace {

// A glyph whose best distance (the classifier's units, right matches near 1000) is at least this reads
// poorly, and a suggestion may rewrite it as the tables say; one read better changes only into one of its own
// candidates (a well-read Moon stays, not the listed Maori).
constexpr std::uint16_t kPoorlyReadDistance = 1900;
// The largest blank between the two pieces of a double quotation mark, in widths of the left piece.
constexpr int kQuotePieceGapWidths = 3;
// A caron read apart as an apostrophe stands at most this many twelfths of the letter's height to the right
// of the letter (an apostrophe after a letter stands a letter's side bearings away), with its top at most
// this many sixteenths of the letter's height below the letter's top and its bottom above the letter's
// middle.
constexpr int kCaronGapTwelfths = 1;
constexpr int kCaronDropSixteenths = 1;
// Capitals whose small letter is the same shape under or over the same mark, smaller (Î Č Š Ž), code page
// 1250.
constexpr char kMarkedCapitalsOfSmallShape[] = "\xCE\xC8\x8A\x8E";
// Small letters under a mark apart from the body whose capitals have their shape (č š ž), code page 1250.
constexpr char kMarkedSmallsOfCapitalShape[] = "\xE8\x9A\x9E";

// Confusion tables, pattern as read and the text it stands for, code page 1250.
constexpr MisreadEntry kCode21[] = {{"AA", "M"},
                                    {"LU", "W"},
                                    {"LU", "w"},
                                    {"TT", "n"},
                                    {"cj", "q"},
                                    {"cl", "d"},
                                    {"ct", "a"},
                                    {"ct", "d"},
                                    {"CT", "n"},
                                    {"ff", "H"},
                                    {"fi", "A"},
                                    {"fi", "h"},
                                    {"ff", "h"},
                                    {"fl", "A"},
                                    {"fl", "H"},
                                    {"fr", "h"},
                                    {"ft", "h"},
                                    {"ft", "A"},
                                    {"ic", "k"},
                                    {"in", "m"},
                                    {"ir", "u"},
                                    {"le", "k"},
                                    {"li", "U"},
                                    {"il", "U"},
                                    {"lj", "U"},
                                    {"ll", "U"},
                                    {"ln", "h"},
                                    {"ln", "m"},
                                    {"lo", "b"},
                                    {"ni", "m"},
                                    {"nn", "m"},
                                    {"re", "m"},
                                    {"ri", "n"},
                                    {"rn", "m"},
                                    {"ro", "m"},
                                    {"rt", "n"},
                                    {"ru", "m"},
                                    {"rz", "m"},
                                    {"rz", "n"},
                                    {"ti", "U"},
                                    {"tl", "d"},
                                    {"tt", "u"},
                                    {"\xED"
                                     "\xF4",
                                     "\xF0"},
                                    {nullptr, nullptr}};  // 43 entries

// One character as read stands for two here. Rows sharing a pattern are alternatives: "m" may be
// "in", "ln", "nl", "nz" or "rn".
constexpr MisreadEntry kCode12[] = {{"B", "I3"},
                                    {"M", "NI"},
                                    {"M", "Nl"},
                                    {"N", "IV"},
                                    {"N", "lv"},
                                    {"W", "IN"},
                                    {"W", "VY"},
                                    {"d", "ci"},
                                    {"d", "cl"},
                                    {"h", "ll"},
                                    {"h", "lr"},
                                    {"m", "in"},
                                    {"m", "ln"},
                                    {"m", "nl"},
                                    {"m", "nz"},
                                    {"m", "rn"},
                                    {"n", "ii"},
                                    {"n", "ri"},
                                    {"v",
                                     "\x5C"
                                     "/"},
                                    {"w", "vv"},
                                    {nullptr, nullptr}};  // 20 entries

constexpr MisreadEntry kCode13[] = {{"m", "iii"}, {nullptr, nullptr}};  // 1 entries

constexpr MisreadEntry kCode22[] = {{"Li", "Ij"},
                                    {"ch", "d1"},
                                    {"ch", "dl"},
                                    {"on", "(m"},
                                    {"on", "cm"},
                                    {"on", "rm"},
                                    {"fu", "hl"},
                                    {"fu", "ht"},
                                    {"fu", "hJ"},
                                    {"ki", "ld"},
                                    {"kl", "ld"},
                                    {"kt", "ld"},
                                    {"mr", "nu"},
                                    {"rm", "nn"},
                                    {"ur", "lu"},
                                    {"\xF4"
                                     "\xDE",
                                     "\xF0"
                                     "j"},
                                    {nullptr, nullptr}};  // 16 entries

constexpr MisreadEntry kCode23[] = {{"ww", "vwv"}, {nullptr, nullptr}};  // 1 entries

// Rows work only from the character read to the one meant: "A" may stand for "R", but no row turns
// "R" into "A", while "E" and "F" have a row each way.
constexpr MisreadEntry kCode11[] = {
    {"A", "R"},       {"A", "\xC1"},    {"A", "\xC4"},     {"E", "F"},       {"F", "E"},
    {"G", "a"},       {"G", "q"},       {"H", "M"},        {"I", "l"},       {"O", "Q"},
    {"a", "o"},       {"b", "h"},       {"c", "o"},        {"e", "c"},       {"e", "o"},
    {"f", "E"},       {"f", "l"},       {"f", "t"},        {"g", "y"},       {"g", "9"},
    {"h", "b"},       {"i", "J"},       {"i", "j"},        {"i", "l"},       {"j", "i"},
    {"l", "I"},       {"l", "J"},       {"l", "i"},        {"l", "j"},       {"l", "1"},
    {"n", "D"},       {"n", "o"},       {"o", "n"},        {"o", "u"},       {"o", "v"},
    {"r", "l"},       {"r", "t"},       {"s", "5"},        {"t", "f"},       {"t", "r"},
    {"u", "v"},       {"u", "o"},       {"v", "y"},        {"y", "v"},       {"\x8A", "S"},
    {"\x8C", "S"},    {"\x9F", "\xBF"}, {"\xB3", "f"},     {"\xB3", "l"},    {"\xB3", "t"},
    {"\xB9", "q"},    {"\xBE", "f"},    {"\xC1", "A"},     {"\xC9", "E"},    {"\xD1", "N"},
    {"\xD6", "O"},    {"\xDA", "O"},    {"\xDA", "U"},     {"\xDF", "\xE9"}, {"\xE1", "\xF3"},
    {"\xE5", "\xE8"}, {"\xE7", "\xF0"}, {"\xED", "I"},     {"\xED", "i"},    {"\xEF", "d"},
    {"\xF3", "\xEF"}, {"\xF5", "\xD3"}, {"\xF5", "\xD6"},  {"\xF5", "\xED"}, {"\xF5", "\xF6"},
    {"\xFC", "u"},    {"\xFC", "\xFA"}, {nullptr, nullptr}};  // 72 entries

// The number is the pattern's length followed by the text's length: 21 turns two characters into
// one ("rn" to "m"), 13 one into three ("m" to "iii"). No row count goes along, so only the null
// pair marks a table's end.
constexpr ConfusionTable kMultiTables[] = {
    {21, kCode21}, {12, kCode12}, {13, kCode13}, {22, kCode22}, {23, kCode23}};

bool listMapped() {
    return BuildWordList().slot.mapped();
}

// Gives the code of the same letter in the other case, or 0 when there is none, as for digits and
// sharp s (0xDF). Ť and ť are partners here, although FoldCase1250 leaves Ť unfolded.
std::uint8_t partnerCode(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 32);
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c + 32);
    // The comparison adds a second 0x10 only in the upper range, so one line serves both
    // distances: 0x8A (Š) gives 0x9A, 0xC8 (Č) gives 0xE8.
    if ((c >= 0x8A && c <= 0x8F) || (c >= 0xC0 && c <= 0xDE))
        return static_cast<std::uint8_t>(c + 0x10 + (c >= 0xC0) * 0x10);
    if ((c >= 0x9A && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE))
        return static_cast<std::uint8_t>(c - 0x10 - (c >= 0xE0) * 0x10);
    switch (c) {
        case 0xA3:
            return 0xB3;
        case 0xB3:
            return 0xA3;
        case 0xA5:
            return 0xB9;
        case 0xB9:
            return 0xA5;
        case 0xAA:
            return 0xBA;
        case 0xBA:
            return 0xAA;
        case 0xBC:
            return 0xBE;
        case 0xBE:
            return 0xBC;
        case 0xAF:
            return 0xBF;
        case 0xBF:
            return 0xAF;
        default:
            return 0;
    }
}

constexpr std::uint8_t kSmall = 3, kCapital = 5;

// Capitals beyond ASCII that a small letter's context or size says are small.
void lowerCapitalsByContext(const LineRecognitionContext* context, ComponentRecord* group) {
    const Profile& p = *context->profile;
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount < 2 || ClassTypeOf(context, g) != kCapital) continue;
        const std::uint16_t code = p.classToCode[g->candidates[0]];
        if (code < 0x80) continue;
        const int partner = CasePartner(context, g->candidates[0]);
        if (partner < 0) continue;
        int at = -1;
        for (int i = 1; i < g->candidateCount && i < kCandidateLimit; ++i)
            if (g->candidates[i] == partner) at = i;
        // The small letter may be at most 1.3 times as distant as the capital: with the capital at
        // 1000, a small letter at 1300 passes (13000 against 13000) and one at 1301 does not
        // (13000 against 13010).
        if (at < 0 || g->distances[0] * 13u < g->distances[at] * 10u) continue;
        ComponentRecord* P = g->previous;
        ComponentRecord* N = g->next;
        const bool wordStart = !P || P->space;
        const bool nextSmall = ClassTypeOf(context, N) == kSmall;
        const bool endsAfter = !N || N->space;
        const ComponentRecord* NN = N ? N->next : nullptr;
        bool lower = false;
        // After a small letter, a small letter or the word's end must follow. After a capital, a
        // small letter and then another one or a space must follow: "DŘevo" can become "Dřevo",
        // while "DŘeVO" keeps its Ř. Of two capitals in a row the first stays, since its next
        // glyph is not small.
        if (ClassTypeOf(context, P) == kSmall && (nextSmall || endsAfter)) {
            lower = true;
        } else if (ClassTypeOf(context, P) == kCapital && nextSmall && NN &&
                   (NN->space || ClassTypeOf(context, NN) == kSmall)) {
            lower = true;
        } else if (wordStart && nextSmall) {
            // At a word's start a capital is normal, so size has to speak against it. Beside a
            // glyph 20 high, the limit is 22 under flag 0x4 and 30 under flag 0x2; with neither
            // flag the capital stays.
            const int h = g->height(), nh = N->height();
            lower =
                ((N->zoneFlags & 0x4) && h * 10 <= nh * 11) || ((N->zoneFlags & 0x2) && h * 10 <= nh * 15);
        }
        if (lower) PromoteCandidate(g->candidates, g->distances, at);
    }
}

}  // namespace

const SecondWordSpec& WordSpec() {
    static const SecondWordSpec spec = [] {
        SecondWordSpec s;
        s.multiTables = kMultiTables;
        s.multiTableCount = 5;
        s.singleTable = kCode11;
        s.suggestLongest = 36;
        s.answers = SuggestAnswers::kCentral;
        s.listMapped = &listMapped;
        s.separators = " ,.:;?-()";
        s.poorlyReadDistance = kPoorlyReadDistance;
        return s;
    }();
    return spec;
}

// Goes from class to code, to the other case's code and back to a class. The result is -1 for a
// class out of range, a code without a partner or a partner the profile has no class for, so test
// the sign before using it as a class.
int CasePartner(const LineRecognitionContext* context, std::uint16_t k) {
    const Profile& p = *context->profile;
    if (k >= p.classCount) return -1;
    const std::uint8_t c = partnerCode(static_cast<std::uint8_t>(p.classToCode[k]));
    if (!c) return -1;
    const std::uint16_t partner = ClassOfCode(p, c);
    return partner < p.classCount ? partner : -1;
}

// Judges these letters by the body without its mark, because the mark adds to the box and can make
// a small letter as tall as a capital. Without line state or measured heights the group stays
// unchanged.
void SetMarkedLetterCaseByBody(const LineRecognitionContext* context, ComponentRecord* group) {
    int x = 0, t = 0;
    if (!context->state || !MeasureCaseHeights(context, group, &x, &t)) return;
    const Profile& p = *context->profile;
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount == 0 || g->candidates[0] >= p.classCount) continue;
        const auto code = static_cast<char>(p.classToCode[g->candidates[0]] & 0xFF);
        // strchr also finds the terminating zero, so a code of 0 has to be ruled out first or it
        // would count as a marked capital.
        const bool capital = code && std::strchr(kMarkedCapitalsOfSmallShape, code);
        if (!capital && !(code && std::strchr(kMarkedSmallsOfCapitalShape, code))) continue;
        const int body = TallestInkRun(g);
        const int partner = CasePartner(context, g->candidates[0]);
        // The body is held against the midpoint of the two measured heights. With 20 and 30, Š
        // with a body of 22 becomes š (44 < 50) and š with a body of 25 becomes Š (50 is not below
        // 50). A body as tall as the box shows no separate mark, so the letter is left alone.
        if (body > 0 && body < g->height() && (2 * body < x + t) == capital && partner >= 0)
            TakeClassFirst(g, static_cast<std::uint16_t>(partner), true);
    }
}

void SpellOutLigatures(const SecondPassArgs& a) {
    SpellOutLigaturesReadAsH(a.context, a.group, a.pool, a.italic);
}

// Needs candidates that are still classes, since CasePartner looks them up in classToCode. The
// body check comes last so that it has the final say on Î Č Š Ž č š ž, whatever the steps before
// it chose.
void NormalizeLetterCase(const SecondPassArgs& a) {
    if (!a.context->state) return;
    UnifyListedWordCase(a.context, a.group, a.italic, &CasePartner);
    lowerCapitalsByContext(a.context, a.group);
    SetCaseByHeight(a.context, a.group, &CasePartner);
    SetMarkedLetterCaseByBody(a.context, a.group);
}

// Lets the Polish "i" (and) come off a word it ran into: "idom" splits when "dom" is listed.
// Upright text must also show a gap of at least 2; in italic the list alone decides. The language
// is that of the mapped list.
int PolishLeadingSplit(const LineRecognitionContext*, const char* word, int gapAfterFirst,
                       std::uint8_t italic) {
    const WordListState& list = BuildWordList();
    if (list.subLanguage != 2 || word[0] != 'i' || !word[1]) return 0;
    if (!italic && gapAfterFirst < 2) return 0;
    return IsLexiconWord(list, word + 1) == 1 ? 1 : 0;
}

std::uint8_t ClosingQuoteCode(std::uint16_t subLanguage) {
    // Polish, Hungarian and Romanian close with ”; Slovenian, Czech, Slovak and Croatian with “.
    return subLanguage == 2 || subLanguage == 3 || subLanguage == 5 ? kRightDoubleQuote : kLeftDoubleQuote;
}

// Candidates are compared directly with characters, so they must already be codes, not classes.
// Two commas open a quotation, and a later raised pair or straight mark becomes the language's
// closing mark. With nothing open, two apostrophes become a straight mark and a pair with a grave
// accent stays. The open state starts afresh on each call, so a quotation opened in another group
// is not known here.
void JoinDoubleQuotationMarks(ComponentRecord* group, ComponentPool* pool, std::uint16_t subLanguage) {
    const auto codeOf = [](const ComponentRecord* c) -> std::uint16_t {
        return c->space || !c->candidateCount ? 0 : c->candidates[0];
    };
    const auto raised = [](std::uint16_t c) { return c == '\'' || c == '`'; };
    bool open = false;  // a low double quotation mark stands before, not closed yet
    for (ComponentRecord* a = group->firstChild; a;) {
        ComponentRecord* b = a->next;
        const std::uint16_t ca = codeOf(a), cb = b ? codeOf(b) : 0;
        // With a left piece 4 wide ending at column 10, the right piece may begin at column 23 at
        // the latest (23 - 10 - 1 = 12, three widths). A space component between them rules the
        // pair out at any distance.
        const bool near = b && !b->space && b->xMin - a->xMax - 1 <= kQuotePieceGapWidths * a->width();
        std::uint16_t joined = 0;
        if (near && ca == ',' && cb == ',') {
            joined = kLowDoubleQuote;
        } else if (near && raised(ca) && raised(cb)) {
            // Two grave accents stand for a quotation mark only where one was opened.
            if (open)
                joined = ClosingQuoteCode(subLanguage);
            else if (ca == '\'' && cb == '\'')
                joined = '"';
        } else if (open && ca == '"') {
            a->candidates[0] = ClosingQuoteCode(subLanguage);
        }
        // ca still holds the code from before any replacement, so a straight mark just turned into
        // the closing one ends the quotation here too.
        if (ca == kLowDoubleQuote || joined == kLowDoubleQuote)
            open = true;
        else if (joined || ca == '"')
            open = false;
        if (!joined) {
            a = b;
            continue;
        }
        // The left piece survives and takes over the box of both. The box of b has to be read
        // before the deletion, and the walk continues from a->next because b is gone by then.
        a->candidates[0] = joined;
        a->xMax = b->xMax;
        if (b->yMax > a->yMax) a->yMax = b->yMax;
        if (b->yMin < a->yMin) a->yMin = b->yMin;
        DeleteComponent(pool, b);
        a = a->next;
    }
}

// Covers the letters whose caron is printed as a stroke beside them: ť and ď in Czech and Slovak,
// ľ and Ľ in Slovak alone. A result of 0 leaves the apostrophe as it is.
std::uint8_t CaronLetterCode(std::uint8_t letter, std::uint16_t subLanguage) {
    if (subLanguage != 6 && subLanguage != 7) return 0;
    switch (letter) {
        case 't':
            return 0x9D;
        case 'd':
            return 0xEF;
        case 'l':
            return subLanguage == 7 ? 0xBE : 0;
        case 'L':
            return subLanguage == 7 ? 0xBC : 0;
        default:
            return 0;
    }
}

// Letter and language decide whether a caron is possible, position whether this mark is one. Like
// the quotation step, it reads candidates as codes. The letter stays in the chain, so the loop
// goes on with whatever followed the deleted mark.
void JoinCaronsReadAsApostrophes(ComponentRecord* group, ComponentPool* pool, std::uint16_t subLanguage) {
    for (ComponentRecord* a = group->firstChild; a; a = a->next) {
        ComponentRecord* b = a->next;
        if (a->space || !a->candidateCount || !b || b->space || !b->candidateCount ||
            b->candidates[0] != '\'')
            continue;
        // Two raised marks side by side are the pieces of a double quotation mark.
        const ComponentRecord* c = b->next;
        if (c && !c->space && c->candidateCount && (c->candidates[0] == '\'' || c->candidates[0] == '`'))
            continue;
        const std::uint8_t joined = CaronLetterCode(static_cast<std::uint8_t>(a->candidates[0]), subLanguage);
        // Rows count upward: a top is the box's highest row.
        const int gap = b->xMin - a->xMax - 1;
        // For a letter 36 high, from row 0 to row 35, the mark may stand at most 3 columns away,
        // with its top at most 2 rows below the letter's and its bottom at row 18 or higher. A
        // mark that overlaps the letter's columns or rises above it gives a negative value and
        // passes that test.
        if (!joined || 12 * gap > kCaronGapTwelfths * a->height() ||
            16 * (a->yMax - b->yMax) > kCaronDropSixteenths * a->height() || 2 * b->yMin <= a->yMin + a->yMax)
            continue;
        a->candidates[0] = joined;
        // An overlapping mark can end left of the letter's right edge, hence the comparison. yMin
        // needs no update, since the mark's bottom was just found to lie above the letter's
        // middle.
        if (b->xMax > a->xMax) a->xMax = b->xMax;
        if (b->yMax > a->yMax) a->yMax = b->yMax;
        DeleteComponent(pool, b);
    }
}

// Runs once candidates are codes. The splits come first because both joins treat a space component
// as a break between marks, so the word gaps must be settled by then. Only the leading split rule
// is set; the other run-together rules keep their defaults. The joins go by the context's
// language, the Polish split by the list's.
void SplitWordsAfterMapping(const SecondPassArgs& a) {
    SplitWordsAtCaseChange(a.context, a.group, a.pool, a.italic);
    RunTogetherRules rules;
    rules.leadingSplit = &PolishLeadingSplit;
    SplitSecondRunTogetherWords(a.context, a.group, a.pool, a.italic, rules);
    JoinCaronsReadAsApostrophes(a.group, a.pool, a.context->subLanguage);
    JoinDoubleQuotationMarks(a.group, a.pool, a.context->subLanguage);
}

}  // namespace alphaline::ce
