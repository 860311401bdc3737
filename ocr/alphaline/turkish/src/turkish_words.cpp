// The Turkish word check, its script passes (words read again against the list), letter case and the check
// of the dots of i and of the colon on the glyph.
#include "alphaline_turkish/turkish_words.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/digits_in_numbers.h"
#include "alphaline/glyph_splitting.h"
#include "alphaline/ligatures_read_as_h.h"
#include "alphaline/second_words.h"
#include "alphaline/word_list_file.h"

namespace alphaline::turkish {

namespace {

constexpr std::uint16_t kOwnCapital = 94, kOwnSmall = 100;  // Ç Ğ Ö Ü İ Ş, then ç ğ ö ü ı ş
constexpr std::uint16_t kDottedCapitalI = 98, kSmallI = 8;
constexpr std::uint8_t kSmall = 3, kCapital = 5, kSymbol = 16;
// A glyph read as i on an upright line whose dot is not apart from its stem takes l, and one read as a colon
// without two parts its second candidate when that is a letter, when that distance is below this many
// tenths of the best one.
constexpr int kUndottedStrokeTenths = 13;

// One glyph read where a dotless i touches the letter beside it (two letters for one): the stroke of an l, r,
// f or n joined to the ı reads h, n or m ("kapah", "dosyalan", "arasmda", "kullamcı").
constexpr MisreadEntry kTouchingDotlessI[] = {
    {"l\xFD", "h"}, {"r\xFD", "n"}, {"n\xFD", "m"}, {"\xFDn", "m"}, {"f\xFD", "h"}};
constexpr std::uint16_t kOneForTwo = 21;
// A word takes at most this many of those rewrites together (kullamhr for kullanılır), tried only where no
// smaller number makes it listed, and is searched only when it holds at most kMostTouchingSites rewrites.
constexpr int kMostTouchingRewrites = 3;
constexpr std::size_t kMostTouchingSites = 12;
// A listed word's n at least this many percent of the line's median n width is an r and a dotless i
// touching (ayan, dosyalan read for ayarı, dosyaları), when that spelling is listed too; measured on lines
// of at least kFewestNsMeasured n.
constexpr int kWideNPercent = 108;
constexpr std::size_t kFewestNsMeasured = 3;
// Words of fewer letters than this are left as read (a short word lies one rewrite from many others).
constexpr int kShortestSpeltOut = 3;
// Symbols that end a word without joining it to a neighbour, and those that open one.
constexpr char kWordEnds[] = ",.:;?!)\"'";
constexpr char kWordOpens[] = "(\"'";
// A colon or semicolon between two letters of a word, or ending a word the list lacks, may be a misread r, ı
// or n (the footed r of a monospace face, the ı of an italic one): it takes the one of these letters that
// makes the word listed. A word holds at most this many such glyphs for the pass to try.
constexpr char kLettersForInnerStops[] = "r\xFDn";
constexpr int kMostInnerStops = 2;
// The longest word the list holds (letters).
constexpr std::size_t kLongestListed = 25;
// Two glyphs read z z or z ı may be the two halves of one n or u that a split cut at the arch (an italic
// face): in a word the list lacks they are joined into the letter when exactly one such spelling is listed.
// A word holds at most this many such pairs for the pass to try.
constexpr char kLettersForArchHalves[] = "nu";
constexpr int kMostArchHalves = 3;
constexpr std::uint16_t kTwoForOne = 12;
// A glyph read as ı at least this many tenths of the line's capitals' (or ascenders') height is an l: the two
// share their shape in the monospace faces.
constexpr int kTallDotlessTenths = 9;
// Two apostrophes with no more than this many widths of the left one between them are the two strokes of a
// double quotation mark.
constexpr int kQuoteStrokeGapWidths = 3;

std::int32_t lookup(const LineRecognitionContext*, const char* word) {
    return LookupLexiconWord(BuildWordList(), word);
}
std::int32_t isListed(const LineRecognitionContext* context, const char* word) {
    return lookup(context, word) == 1 ? 1 : 0;
}

// Class partners as the word pass takes them: a-z with A-Z, the page's six small letters with their
// capitals (so ı with İ).
int wordPartner(const LineRecognitionContext*, std::uint16_t k) {
    if (k < 26) return k + 26;
    if (k < 52) return k - 26;
    if (k >= kOwnCapital && k < kOwnSmall) return k + 6;
    if (k >= kOwnSmall && k < kOwnSmall + 6) return k - 6;
    return -1;
}

// The partner's place among candidates 1 and 2, or -1.
int partnerAt(const ComponentRecord* g, std::uint16_t partner) {
    for (int i = 1; i <= 2 && i < g->candidateCount; ++i)
        if (g->candidates[i] == partner) return i;
    return -1;
}

// Whether a glyph is a mark that opens a word: one of kWordOpens with a space or the line's start before it.
bool opensWord(const LineRecognitionContext* context, const ComponentRecord* g) {
    const Profile& p = *context->profile;
    if (g->candidateCount == 0 || g->candidates[0] >= p.classCount) return false;
    const auto c = static_cast<char>(p.classToCode[g->candidates[0]] & 0xFF);
    return c && std::strchr(kWordOpens, c) && (!g->previous || g->previous->space);
}

// The glyph pass: capitals that stand among small letters are lowered, small letters among capitals
// raised; Ğ, ğ, ı and the ASCII letters but i are left alone.
void caseByNeighbours(const LineRecognitionContext* context, ComponentRecord* group) {
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount < 2) continue;
        const std::uint16_t c = g->candidates[0];
        const bool capital = (c >= kOwnCapital && c < kOwnSmall && c != kOwnCapital + 1);
        const bool small =
            (c >= kOwnSmall && c < kOwnSmall + 6 && c != kOwnSmall + 1 && c != kOwnSmall + 4) || c == kSmallI;
        if (!capital && !small) continue;
        std::uint16_t partner;
        if (capital)
            partner = c == kDottedCapitalI ? kSmallI : static_cast<std::uint16_t>(c + 6);
        else
            partner = c == kSmallI ? kDottedCapitalI : static_cast<std::uint16_t>(c - 6);
        const int at = partnerAt(g, partner);
        if (at < 0) continue;
        const std::uint32_t d0 = g->distances[0], dp = g->distances[at];
        ComponentRecord* P = g->previous;
        ComponentRecord* N = g->next;
        const ComponentRecord* after = N ? N->next : nullptr;
        const bool pWord = P && !P->space, nWord = N && !N->space;
        bool move = false;
        if (capital) {
            if (!(dp * 10 < d0 * 14 || dp < 1600)) continue;
            const std::uint8_t tp = ClassTypeOf(context, P), tn = ClassTypeOf(context, N);
            if (pWord && nWord && tp == kSmall && tn == kSmall)
                move = true;
            else if (pWord && nWord && (tp == kCapital || (tp == kSymbol && !opensWord(context, P))) &&
                     tn == kSmall && after &&
                     (after->space || ClassTypeOf(context, after) == kSmall ||
                      ClassTypeOf(context, after) == kSymbol))
                move = true;
            else if (pWord && tp == kSmall && !nWord)
                move = true;
        } else {
            if (!(dp * 10 < d0 * 13 || dp < 1600) || !P || !nWord) continue;
            const std::uint8_t tn = ClassTypeOf(context, N);
            if (!P->space && ClassTypeOf(context, P) == kCapital && tn == kCapital)
                move = true;
            else if (P->space && tn == kCapital && after && !after->space &&
                     ClassTypeOf(context, after) == kCapital)
                move = true;
        }
        if (move) PromoteCandidate(g->candidates, g->distances, at);
    }
}

char codeOf(const Profile& p, const ComponentRecord* g) {
    if (g->space) return ' ';
    if (g->candidateCount == 0 || g->candidates[0] >= p.classCount) return 0;
    return static_cast<char>(p.classToCode[g->candidates[0]] & 0xFF);
}

bool isLetterGlyph(const LineRecognitionContext* context, const ComponentRecord* g) {
    const std::uint8_t t = ClassTypeOf(context, g);
    return t == kSmall || t == kCapital;
}

// The next run of letters from `g` on: its first and last glyphs and its text, with `g` left past it; false
// when no letter is left.
bool nextLetterRun(const LineRecognitionContext* context, ComponentRecord*& g, ComponentRecord*& first,
                   ComponentRecord*& last, std::string& word) {
    while (g && !isLetterGlyph(context, g))
        g = g->next;
    if (!g) return false;
    const Profile& p = *context->profile;
    first = last = g;
    word.clear();
    for (; g && isLetterGlyph(context, g); g = g->next) {
        word += codeOf(p, g);
        last = g;
    }
    return true;
}

// A run of letters stands as a word of its own: a space, the line's end or an opening mark before it, and
// after it a space, the line's end or a closing mark that a space or the line's end follows (not a piece of
// a word that a misread symbol cut, as "yanl.ış").
bool standsAlone(const Profile& p, const ComponentRecord* first, const ComponentRecord* last) {
    const ComponentRecord* before = first->previous;
    if (before && !before->space) {
        const char c = codeOf(p, before);
        if (!c || !std::strchr(kWordOpens, c)) return false;
        if (before->previous && !before->previous->space) return false;
    }
    const ComponentRecord* after = last->next;
    if (after && !after->space) {
        const char c = codeOf(p, after);
        if (!c || !std::strchr(kWordEnds, c)) return false;
        if (after->next && !after->next->space) return false;
    }
    return true;
}

// The one spelling that makes the word listed with the fewest rewrites of the table (one, else two, else
// kMostTouchingRewrites, at glyphs apart); false when none does, or more than one listed spelling comes out
// at that count (the list gives no ground to choose).
bool onlyListedRewrite(const LineRecognitionContext* context, const std::string& word, WordSuggestion* out) {
    struct Site {
        std::size_t at;
        const MisreadEntry* entry;
    };
    std::vector<Site> sites;
    for (std::size_t i = 0; i < word.size(); ++i)
        for (const MisreadEntry& e : kTouchingDotlessI)
            if (word[i] == e.pattern[0]) sites.push_back({i, &e});
    if (sites.size() > kMostTouchingSites) return false;
    std::vector<std::size_t> chosen, foundSites;
    std::string found;
    int foundCount = 0;
    // Every set of `k` sites at distinct glyphs, from site `from` on.
    auto search = [&](auto&& self, std::size_t from, int k) -> void {
        if (foundCount > 1) return;
        if (k == 0) {
            std::string spelt;
            std::size_t next = 0;
            for (std::size_t c : chosen) {
                spelt += word.substr(next, sites[c].at - next);
                spelt += sites[c].entry->replacement;
                next = sites[c].at + 1;
            }
            spelt += word.substr(next);
            if (spelt == found || isListed(context, spelt.c_str()) != 1) return;
            found = spelt;
            foundSites = chosen;
            ++foundCount;
            return;
        }
        for (std::size_t c = from; c < sites.size(); ++c) {
            if (!chosen.empty() && sites[chosen.back()].at == sites[c].at) continue;
            chosen.push_back(c);
            self(self, c + 1, k - 1);
            chosen.pop_back();
        }
    };
    for (int k = 1; k <= kMostTouchingRewrites && foundCount == 0; ++k)
        search(search, 0, k);
    if (foundCount != 1 || found.size() >= sizeof out->text) return false;
    *out = WordSuggestion{};
    std::memcpy(out->text, found.c_str(), found.size() + 1);
    for (std::size_t c : foundSites)
        out->edits[out->editCount++] = {static_cast<std::uint16_t>(sites[c].at), kOneForTwo};
    return true;
}

// The median width of the line's glyphs read n; 0 on a line of fewer than kFewestNsMeasured.
int medianNWidth(const Profile& p, const ComponentRecord* group) {
    std::vector<int> widths;
    for (const ComponentRecord* g = group->firstChild; g; g = g->next)
        if (!g->space && codeOf(p, g) == 'n') widths.push_back(g->width());
    if (widths.size() < kFewestNsMeasured) return 0;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2),
                     widths.end());
    return widths[widths.size() / 2];
}

// The one wide n of a listed word (kWideNPercent of `medianN`) whose spelling as r and dotless i is listed.
bool wideNAt(const LineRecognitionContext* context, const ComponentRecord* first, const std::string& word,
             int medianN, WordSuggestion* out) {
    if (medianN <= 0) return false;
    int at = -1;
    const ComponentRecord* g = first;
    for (std::size_t i = 0; i < word.size(); ++i, g = g->next) {
        if (word[i] != 'n' || 100 * g->width() < kWideNPercent * medianN) continue;
        if (at >= 0) return false;
        at = static_cast<int>(i);
    }
    if (at < 0) return false;
    const std::string spelt = word.substr(0, static_cast<std::size_t>(at)) + "r\xFD" +
                              word.substr(static_cast<std::size_t>(at) + 1);
    if (spelt.size() >= sizeof out->text || isListed(context, spelt.c_str()) != 1) return false;
    *out = WordSuggestion{};
    std::memcpy(out->text, spelt.c_str(), spelt.size() + 1);
    out->edits[0] = {static_cast<std::uint16_t>(at), kOneForTwo};
    out->editCount = 1;
    return true;
}

bool isInnerStop(const Profile& p, const ComponentRecord* g) {
    const char c = codeOf(p, g);
    return c == ':' || c == ';';
}

}  // namespace

void ReadLettersForInnerStops(const SecondPassArgs& a) {
    const LineRecognitionContext* context = a.context;
    if (!context->state) return;
    const Profile& p = *context->profile;
    ComponentRecord* g = a.group->firstChild;
    while (g) {
        if (!isLetterGlyph(context, g)) {
            g = g->next;
            continue;
        }
        // A run of letters and of stops that stand between two letters.
        std::vector<ComponentRecord*> glyphs, stops;
        std::string word;
        for (; g; g = g->next) {
            if (isLetterGlyph(context, g)) {
                glyphs.push_back(g);
                word += codeOf(p, g);
            } else if (isInnerStop(p, g) && g->next && isLetterGlyph(context, g->next)) {
                stops.push_back(g);
                glyphs.push_back(g);
                word += codeOf(p, g);
            } else {
                break;
            }
        }
        // A stop that ends a word the list lacks, before a space or the line's end.
        if (g && isInnerStop(p, g) && (!g->next || g->next->space) && !glyphs.empty() &&
            static_cast<int>(stops.size()) < kMostInnerStops && isListed(context, word.c_str()) != 1) {
            stops.push_back(g);
            glyphs.push_back(g);
            word += codeOf(p, g);
            g = g->next;
        }
        if (stops.empty() || static_cast<int>(stops.size()) > kMostInnerStops ||
            word.size() > kLongestListed || !standsAlone(p, glyphs.front(), glyphs.back()))
            continue;
        const int letters = static_cast<int>(sizeof kLettersForInnerStops) - 1;
        int combinations = 1;
        for (std::size_t i = 0; i < stops.size(); ++i)
            combinations *= letters;
        std::string found;
        int foundCount = 0;
        for (int n = 0; n < combinations && foundCount < 2; ++n) {
            std::string spelt = word;
            for (std::size_t i = 0, rest = static_cast<std::size_t>(n); i < glyphs.size(); ++i)
                if (isInnerStop(p, glyphs[i])) {
                    spelt[i] = kLettersForInnerStops[rest % letters];
                    rest /= letters;
                }
            if (isListed(context, spelt.c_str()) == 1 && spelt != found) {
                found = spelt;
                ++foundCount;
            }
        }
        if (foundCount != 1) continue;
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            if (isInnerStop(p, glyphs[i]))
                TakeClassFirst(glyphs[i], ClassOfCode(p, static_cast<std::uint8_t>(found[i])), true);
    }
}

void JoinArchHalves(const SecondPassArgs& a) {
    const LineRecognitionContext* context = a.context;
    if (!context->state) return;
    const Profile& p = *context->profile;
    ComponentRecord* g = a.group->firstChild;
    ComponentRecord* first = nullptr;
    ComponentRecord* last = nullptr;
    std::string word;
    while (nextLetterRun(context, g, first, last, word)) {
        if (word.size() > kLongestListed + kMostArchHalves || !standsAlone(p, first, last) ||
            isListed(context, word.c_str()) == 1)
            continue;
        std::vector<std::size_t> pairs;
        for (std::size_t i = 0; i + 1 < word.size(); ++i)
            if (word[i] == 'z' && (word[i + 1] == 'z' || word[i + 1] == '\xFD')) pairs.push_back(i++);
        if (pairs.empty() || static_cast<int>(pairs.size()) > kMostArchHalves) continue;
        const int letters = static_cast<int>(sizeof kLettersForArchHalves) - 1;
        int combinations = 1;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            combinations *= letters + 1;
        std::string found;
        int foundCombination = -1, foundCount = 0;
        for (int n = 1; n < combinations && foundCount < 2; ++n) {
            std::string spelt;
            std::size_t from = 0;
            for (std::size_t i = 0, rest = static_cast<std::size_t>(n); i < pairs.size();
                 ++i, rest /= letters + 1) {
                const std::size_t choice = rest % (letters + 1);
                spelt += word.substr(from, pairs[i] - from);
                spelt += choice == 0 ? word.substr(pairs[i], 2)
                                     : std::string(1, kLettersForArchHalves[choice - 1]);
                from = pairs[i] + 2;
            }
            spelt += word.substr(from);
            if (spelt != found && isListed(context, spelt.c_str()) == 1) {
                found = spelt;
                foundCombination = n;
                ++foundCount;
            }
        }
        WordSuggestion joined{};
        if (foundCount != 1 || found.size() >= sizeof joined.text) continue;
        std::memcpy(joined.text, found.c_str(), found.size() + 1);
        for (std::size_t i = 0, rest = static_cast<std::size_t>(foundCombination); i < pairs.size();
             ++i, rest /= letters + 1)
            if (rest % (letters + 1) != 0)
                joined.edits[joined.editCount++] = {static_cast<std::uint16_t>(pairs[i]), kTwoForOne};
        ApplySuggestionEdits(context, a.pool, first, static_cast<int>(word.size()), joined);
    }
}

void SpellOutTouchingDotlessI(const SecondPassArgs& a) {
    const LineRecognitionContext* context = a.context;
    if (!context->state) return;
    const Profile& p = *context->profile;
    const int medianN = medianNWidth(p, a.group);
    ComponentRecord* g = a.group->firstChild;
    ComponentRecord* first = nullptr;
    ComponentRecord* last = nullptr;
    std::string word;
    while (nextLetterRun(context, g, first, last, word)) {
        const int length = static_cast<int>(word.size());
        WordSuggestion spelt;
        if (length < kShortestSpeltOut || length >= static_cast<int>(sizeof spelt.text) - 1 ||
            !standsAlone(p, first, last))
            continue;
        if (isListed(context, word.c_str()) != 1) {
            if (onlyListedRewrite(context, word, &spelt))
                ApplySuggestionEdits(context, a.pool, first, length, spelt);
        } else if (wideNAt(context, first, word, medianN, &spelt)) {
            ApplySuggestionEdits(context, a.pool, first, length, spelt);
        }
    }
}

void JoinApostrophesIntoQuotes(const SecondPassArgs& a) {
    const Profile& p = *a.context->profile;
    const std::uint16_t apostrophe = ClassOfCode(p, '\''), quote = ClassOfCode(p, '"');
    if (apostrophe >= p.classCount || quote >= p.classCount) return;
    const auto isApostrophe = [&](const ComponentRecord* g) {
        return g && !g->space && g->candidateCount > 0 && g->candidates[0] == apostrophe;
    };
    for (ComponentRecord* g = a.group->firstChild; g; g = g->next) {
        ComponentRecord* n = g->next;
        if (!isApostrophe(g) || !isApostrophe(n) ||
            n->xMin - g->xMax - 1 > kQuoteStrokeGapWidths * g->width())
            continue;
        TakeClassFirst(g, quote, true);
        g->xMax = n->xMax;
        if (n->yMax > g->yMax) g->yMax = n->yMax;
        if (n->yMin < g->yMin) g->yMin = n->yMin;
        DeleteComponent(a.pool, n);
    }
}

void ReadGForQ(const SecondPassArgs& a) {
    const LineRecognitionContext* context = a.context;
    if (!context->state) return;
    const Profile& p = *context->profile;
    const std::uint16_t g = ClassOfCode(p, 'g');
    for (ComponentRecord* c = a.group->firstChild; c; c = c->next) {
        if (c->space || codeOf(p, c) != 'q') continue;
        const bool letterBefore = c->previous && isLetterGlyph(context, c->previous);
        const bool letterAfter = c->next && isLetterGlyph(context, c->next);
        const char after = c->next ? codeOf(p, c->next) : 0;
        if ((letterBefore || letterAfter) && after != 'u' && after != 'U') TakeClassFirst(c, g, true);
    }
}

void ReadDotlessIWithoutADot(const SecondPassArgs& a) {
    int x = 0, t = 0;
    if (!MeasureCaseHeights(a.context, a.group, &x, &t)) return;
    const Profile& p = *a.context->profile;
    const std::uint16_t dotless = ClassOfCode(p, 0xFD), l = ClassOfCode(p, 'l'),
                        semicolon = ClassOfCode(p, ';');
    int baseline = 0;
    const bool hasBaseline = MeasureBaseline(a.context, a.group, &baseline);
    for (ComponentRecord* g = a.group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount == 0) continue;
        const bool short_ = 2 * g->height() < x + t;
        if (g->candidates[0] == kSmallI && short_)
            TakeClassFirst(g, dotless, true);
        else if (g->candidates[0] == dotless && !short_ && g->height() * 10 >= t * kTallDotlessTenths)
            TakeClassFirst(g, l, true);
        else if (g->candidates[0] == semicolon && hasBaseline && g->previous &&
                 isLetterGlyph(a.context, g->previous) && g->yMin >= baseline)
            TakeClassFirst(g, dotless, true);
    }
}

void ReadTurkishWordsAgain(const SecondPassArgs& a) {
    SpellOutLigaturesReadAsH(a.context, a.group, a.pool, a.italic, true);
    ReadZerosInNumbers(a.context, a.group);
    ReadDotlessIWithoutADot(a);
    JoinApostrophesIntoQuotes(a);
    ReadGForQ(a);
    ReadLettersForInnerStops(a);
    JoinArchHalves(a);
    SpellOutTouchingDotlessI(a);
}

std::uint8_t FoldCase1254(std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 0x20);
    switch (b) {
        case 0xC7:
        case 0xD6:
        case 0xDC:
        case 0xDE:
            return static_cast<std::uint8_t>(b + 0x20);
        case 0xDD:
            return 0xFD;
        default:
            return b;
    }
}

std::int16_t LookupLexiconWord(const langres::MappedSlot& list, const char* word) {
    const std::int16_t r = SearchWordList(list, word, 2, 25, nullptr, &AsciiLower);
    return r == 0 ? 1 : r;
}

langres::MappedSlot& BuildWordList() {
    static langres::MappedSlot slot;
    return slot;
}

const WordHooks kWordHooks = {&FoldCase1254, &isListed, &lookup};

const char kRelaxedCorrectionCodes[] = "cgoprsuvwxzCGOPSUVWXZ09-_',.\xC7\xD6\xDC\xDE\xE7\xF6\xFC\xFE";
const char kCaseBySizeCodes[] = "ckopsvwxzCKOPSVWXZ\xC7\xD6\xDE\xE7\xF6\xFE";
const char kJoinableMarkCodes[] = "`~!$%^*=[{]};',?/\\\"|";

void RecheckDotOfI(const Profile& p, ComponentRecord* g, int italic) {
    // A slanted i's dot may stand beside its stem's top rows.
    if (italic || g->space || g->candidateCount < 2 || g->candidates[0] != ClassOfCode(p, 'i') ||
        BlankRowBetweenInk(g))
        return;
    const std::uint16_t l = ClassOfCode(p, 'l');
    for (int k = 1; k < g->candidateCount && k < kCandidateLimit; ++k) {
        if (g->candidates[k] != l) continue;
        if (10u * g->distances[k] < kUndottedStrokeTenths * g->distances[0u])
            PromoteCandidate(g->candidates, g->distances, k);
        return;
    }
}

bool RecheckColonBeforeMerging(const MergeRuleCall& call) {
    ComponentRecord* g = call.glyph;
    const Profile& p = *call.context->profile;
    const std::uint8_t* types = call.context->state ? call.context->state->classType : nullptr;
    if (!types || g->space || g->candidateCount < 2 || g->candidates[0] != ClassOfCode(p, ':') ||
        BlankRowBetweenInk(g))
        return false;
    const std::uint16_t k = g->candidates[1];
    if (k < p.classCount && (types[k] == kSmall || types[k] == kCapital) &&
        10u * g->distances[1] < kUndottedStrokeTenths * g->distances[0u])
        PromoteCandidate(g->candidates, g->distances, 1);
    return false;
}

bool RecheckDotBeforeMerging(const MergeRuleCall& call) {
    RecheckDotOfI(*call.context->profile, call.glyph, call.italic);
    return false;
}

void DotWordInitialCapitalI(const SecondPassArgs& a) {
    const LineRecognitionContext* context = a.context;
    if (!context->state) return;
    const Profile& p = *context->profile;
    const std::uint16_t capitalI = ClassOfCode(p, 'I');
    for (ComponentRecord* g = a.group->firstChild; g; g = g->next) {
        if (g->space || g->candidateCount == 0 || g->candidates[0] != capitalI) continue;
        ComponentRecord* last = g;
        std::string rest;
        for (ComponentRecord* n = g->next; n && ClassTypeOf(context, n) == kSmall; n = n->next) {
            rest += codeOf(p, n);
            last = n;
        }
        if (rest.empty() || rest.size() >= kLongestListed || !standsAlone(p, g, last)) continue;
        if (isListed(context, ("i" + rest).c_str()) == 1 && isListed(context, ("\xFD" + rest).c_str()) != 1)
            TakeClassFirst(g, kDottedCapitalI, true);
    }
}

void NormalizeTurkishLetterCase(const SecondPassArgs& a) {
    if (!a.context->state) return;
    UnifyListedWordCase(a.context, a.group, a.italic, &wordPartner);
    caseByNeighbours(a.context, a.group);
    SetCaseByHeight(a.context, a.group, &wordPartner);
    LowerDescendingCapitals(a.context, a.group, &wordPartner);
    DotWordInitialCapitalI(a);
}

}  // namespace alphaline::turkish
