// The Western European word repair rules on character codes.
#include "alphaline_we/we_word_repair.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_we/we_words.h"

namespace alphaline::we {

namespace {

constexpr std::size_t kWordLimit = 253;
constexpr std::uint8_t kApostrophe = 0x27;
constexpr std::uint8_t kOpenGuillemet = 0xAB, kCloseGuillemet = 0xBB;
constexpr std::uint8_t kSmallAGrave = 0xE0, kSmallUGrave = 0xF9, kSmallUAcute = 0xFA;
constexpr std::uint8_t kSmallADiaeresis = 0xE4, kSmallODiaeresis = 0xF6;

std::uint8_t charOf(const ComponentRecord* g) {
    return g->space || g->candidateCount == 0 ? 32 : static_cast<std::uint8_t>(g->candidates[0] & 0xFF);
}

void setCode(ComponentRecord* g, std::uint8_t code) {
    if (g->candidateCount == 0) {
        g->candidateCount = 1;
        g->distances[0] = 0;
    }
    g->candidates[0] = code;
}

bool alnumOrHigh(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0xC0;
}
// The three sets of word characters.
bool inSetA(std::uint8_t c) {
    return alnumOrHigh(c) || c == '(' || c == ')' || c == '/' || c == '[' || c == '\\' || c == '-';
}
bool inSetB(std::uint8_t c) {
    return inSetA(c) || c == kApostrophe;
}
bool inSetD(std::uint8_t c) {
    return alnumOrHigh(c) || c == '$' || c == '%' || c == '-' || c == ',';
}

struct RepairWord {
    std::vector<ComponentRecord*> glyphs;  // one a stored character
    std::string text;
    int separators = 0;  // word-ending characters up to the one that ends this word (or before the line end)
};

// The words of the line under `inSet`, with the separators counted from the line's start.
std::vector<RepairWord> wordsOf(ComponentRecord* group, bool (*inSet)(std::uint8_t)) {
    std::vector<RepairWord> words;
    RepairWord current;
    int separators = 0;
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        const std::uint8_t c = charOf(g);
        if (inSet(c)) {
            if (current.text.size() < kWordLimit) {
                current.glyphs.push_back(g);
                current.text += static_cast<char>(c);
            }
            continue;
        }
        ++separators;
        if (!current.text.empty()) {
            current.separators = separators;
            words.push_back(current);
        }
        current = RepairWord{};
    }
    if (!current.text.empty()) {
        current.separators = separators;
        words.push_back(current);
    }
    return words;
}

bool accepted(std::uint16_t s, const std::string& text) {
    return CheckWesternWord(BuildWordLists(), s, text.c_str()) == 1;
}
bool listed(const std::string& text) {
    return LookupLexiconWord(BuildWordLists(), text.c_str()) == 0;
}
// Accepted, or accepted without its last character.
bool acceptedOrShortened(std::uint16_t s, const std::string& text) {
    return accepted(s, text) || (text.size() > 1 && accepted(s, text.substr(0, text.size() - 1)));
}
bool rejectedOfFour(std::uint16_t s, const RepairWord& w) {
    return w.text.size() >= 4 && !accepted(s, w.text);
}

void italianWords(RepairWord& w) {
    const std::string& T = w.text;
    auto& g = w.glyphs;
    if (T == "aLI") {
        setCode(g[1], 'l');
        setCode(g[2], 'l');
    } else if (T == "d\xE0l") {
        setCode(g[1], 'a');
    } else if (T == "iI") {
        setCode(g[1], 'l');
    } else if (T == "Ia") {
        setCode(g[0], 'l');
    } else if (T == "dze" && !(g[0]->distances[0] < 1751 && g[1]->distances[0] < 1751)) {
        setCode(g[0], 'c');
        setCode(g[1], 'h');
    } else {
        return;
    }
    for (std::size_t i = 0; i < g.size(); ++i)
        w.text[i] = static_cast<char>(charOf(g[i]));
}

void brackets(std::uint16_t s, ComponentRecord* group) {
    for (RepairWord& w : wordsOf(group, &inSetA)) {
        if (s == 5) italianWords(w);
        const std::string& T = w.text;
        if (accepted(s, T) || T.find_first_of("()[EJ") == std::string::npos) continue;
        std::vector<char> marks(T.size(), 0);
        bool edgeMark = false;
        if (T.find('E') == 0) marks[0] = '[', edgeMark = true;
        if (const auto j = T.find('J'); j != std::string::npos && j == T.size() - 1)
            marks[j] = ']', edgeMark = true;
        std::string T1;
        if (!edgeMark) {
            std::string T2;
            for (std::size_t i = 0; i < T.size(); ++i) {
                if (T[i] == '(') marks[i] = 'c';
                if (T[i] == '[') marks[i] = 'I';
                T1 += marks[i] ? marks[i] : T[i];
                if (!marks[i]) T2 += T[i];
            }
            if (!accepted(s, T1) || accepted(s, T2)) continue;
        } else {
            for (std::size_t i = 0; i < T.size(); ++i) {
                const char c = marks[i] ? marks[i] : T[i];
                if (c != ' ' && c != '[' && c != ']') T1 += c;
            }
            if (!accepted(s, T1)) continue;
        }
        for (std::size_t i = 0; i < T.size(); ++i)
            if (marks[i]) setCode(w.glyphs[i], static_cast<std::uint8_t>(marks[i]));
    }
}

// Tries each of `codes` at position `at`; the first that makes the word accepted is written.
bool tryCodesAt(std::uint16_t s, RepairWord& w, std::size_t at, const char* codes) {
    for (const char* c = codes; *c; ++c) {
        std::string T = w.text;
        T[at] = *c;
        if (accepted(s, T)) {
            setCode(w.glyphs[at], static_cast<std::uint8_t>(*c));
            return true;
        }
    }
    return false;
}

void slashAndParenthesis(std::uint16_t s, ComponentRecord* group) {
    for (RepairWord& w : wordsOf(group, &inSetA)) {
        if (!rejectedOfFour(s, w)) continue;
        if (const auto at = w.text.find('/'); at != std::string::npos) {
            tryCodesAt(s, w, at, "il");
        } else if (const auto p = w.text.find(')'); p != std::string::npos && p + 1 < w.text.size()) {
            tryCodesAt(s, w, p, "l");
        }
    }
}

void finalNuGrave(std::uint16_t s, ComponentRecord* group) {
    static const char kPair[] = {'n', static_cast<char>(kSmallUGrave), 0};
    for (RepairWord& w : wordsOf(group, &inSetA)) {
        if (!rejectedOfFour(s, w)) continue;
        const auto at = w.text.find(kPair);
        if (at == std::string::npos || at + 2 != w.text.size()) continue;
        setCode(w.glyphs[at], 'm');
        setCode(w.glyphs[at + 1], 'i');
    }
}

void apostropheN(std::uint16_t s, ComponentRecord* group) {
    for (RepairWord& w : wordsOf(group, &inSetB)) {
        if (!rejectedOfFour(s, w)) continue;
        const auto at = w.text.find("n'");
        if (at == std::string::npos) continue;
        if (w.text.back() == '\'' && accepted(s, w.text.substr(0, w.text.size() - 1))) continue;
        std::string T = w.text;
        T.replace(at, 2, "ri");
        if (!acceptedOrShortened(s, T)) continue;
        setCode(w.glyphs[at], 'r');
        setCode(w.glyphs[at + 1], 'i');
    }
}

// The italian a un read as auri.
bool italianAuri(std::uint16_t s, ComponentRecord* group, ComponentPool* pool) {
    if (s != 5) return true;
    for (RepairWord& w : wordsOf(group, &inSetA)) {
        if (w.text != "auri") continue;
        ComponentRecord *a = w.glyphs[0], *u = w.glyphs[1], *r = w.glyphs[2], *i = w.glyphs[3];
        if (u->xMin - a->xMax < 3 * (r->xMin - u->xMax)) continue;
        ComponentRecord* space = AddComponent(pool, group, a, u,
                                              Box{static_cast<std::int16_t>(a->xMax + 1), u->yMax,
                                                  static_cast<std::int16_t>(u->xMin - 1), u->yMin});
        if (!space) return false;
        space->space = 1;
        space->label = u->label;
        setCode(r, 'n');
        r->xMax = i->xMax;
        if (i->yMax > r->yMax) r->yMax = i->yMax;
        if (i->yMin < r->yMin) r->yMin = i->yMin;
        DeleteComponent(pool, i);
    }
    return true;
}

void innerAGrave(std::uint16_t s, ComponentRecord* group) {
    for (RepairWord& w : wordsOf(group, &inSetB)) {
        if (!rejectedOfFour(s, w)) continue;
        const auto at = w.text.find(static_cast<char>(kSmallAGrave), 1);
        if (at == std::string::npos || at + 1 >= w.text.size()) continue;
        tryCodesAt(s, w, at, "a");
    }
}

// Guillemets read as letters, never in the line's first word.
void guillemets(std::uint16_t s, ComponentRecord* group) {
    for (RepairWord& w : wordsOf(group, &inSetB)) {
        if (w.separators < 2 || !rejectedOfFour(s, w)) continue;
        const char last = w.text.back();
        if ((last == 'v' || last == 'o' || last == 'x') && accepted(s, w.text.substr(0, w.text.size() - 1)))
            setCode(w.glyphs.back(), kCloseGuillemet);
    }
    for (RepairWord& w : wordsOf(group, &inSetB)) {
        if (w.separators < 2 || !rejectedOfFour(s, w)) continue;
        const char first = w.text[0];
        if ((first == 'o' || first == 'q' || first == 'r') && accepted(s, w.text.substr(1)))
            setCode(w.glyphs[0], kOpenGuillemet);
    }
}

void acuteUQuotes(std::uint16_t s, ComponentRecord* group) {
    for (RepairWord& w : wordsOf(group, &inSetB)) {
        if (!rejectedOfFour(s, w)) continue;
        if (static_cast<std::uint8_t>(w.text[0]) == kSmallUAcute) {
            if (accepted(s, w.text.substr(1))) setCode(w.glyphs[0], '"');
        } else if (static_cast<std::uint8_t>(w.text.back()) == kSmallUAcute &&
                   accepted(s, w.text.substr(0, w.text.size() - 1))) {
            setCode(w.glyphs.back(), kCloseGuillemet);
        }
    }
}

// The f and ö of some faces (EB Garamond) touch: the f's hook takes the ö's first dot, the f reads as a
// stem (I, l) or f and the ö with its other dot as b, B or d, now and then with the other dot apart as an
// apostrophe (för read Ibr, IBr, fbr, fb'r, fdr; 31 times on the Swedish dev pages). In a word not listed
// as written, the pair is spelt fö, the apostrophe dropped, where that makes the word accepted, or listed as
// written when the word as read is accepted (Ibr passes as a plural of the listed Ib). A d is taken only
// when ö is among its readings, since a d does not take the ö's shape in most faces.
bool stemForF(std::uint8_t c) {
    return c == 'I' || c == 'l' || c == 'f';
}
bool bowlForODiaeresis(const ComponentRecord* g) {
    const std::uint8_t c = charOf(g);
    if (c == 'b' || c == 'B') return true;
    if (c != 'd') return false;
    for (int i = 1; i < g->candidateCount && i < kCandidateLimit; ++i)
        if ((g->candidates[i] & 0xFF) == kSmallODiaeresis) return true;
    return false;
}

void touchingFAndODiaeresis(std::uint16_t s, ComponentRecord* group, ComponentPool* pool) {
    for (RepairWord& w : wordsOf(group, &inSetB)) {
        if (listed(w.text)) continue;
        const bool readAccepted = accepted(s, w.text);
        for (std::size_t i = 0; i + 1 < w.text.size(); ++i) {
            if (!stemForF(static_cast<std::uint8_t>(w.text[i])) || !bowlForODiaeresis(w.glyphs[i + 1]))
                continue;
            const bool apostrophe = i + 2 < w.text.size() && w.text[i + 2] == kApostrophe;
            std::string T = w.text;
            T.replace(i, apostrophe ? 3 : 2, std::string{'f', static_cast<char>(kSmallODiaeresis)});
            if (readAccepted ? !listed(T) : !accepted(s, T)) continue;
            setCode(w.glyphs[i], 'f');
            setCode(w.glyphs[i + 1], kSmallODiaeresis);
            if (apostrophe) DeleteComponent(pool, w.glyphs[i + 2]);
            break;
        }
    }
}

// The italic s of some faces (EB Garamond) reads as a k, with ä among its next readings (is read ik 21
// times on the Dutch dev pages, Verzeichnis read Verzeichnik, vis read vik). On the German, Dutch, Swedish
// and Norwegian dev pages every glyph read k with ä second or third was such an s, read from 1455 (a k
// read well reads near 1060); a glyph read k at least this poorly, with ä second or third, is an s where
// that makes the word accepted.
constexpr std::uint16_t kPoorlyReadK = 1400;
constexpr int kReadingsAfterK = 2;

void italicSReadK(std::uint16_t s, ComponentRecord* group) {
    for (RepairWord& w : wordsOf(group, &inSetB)) {
        for (std::size_t i = 0; i < w.text.size(); ++i) {
            const ComponentRecord* g = w.glyphs[i];
            if (w.text[i] != 'k' || g->distances[0] < kPoorlyReadK) continue;
            bool aDiaeresis = false;
            for (int k = 1; k <= kReadingsAfterK && k < g->candidateCount && k < kCandidateLimit; ++k)
                aDiaeresis = aDiaeresis || (g->candidates[k] & 0xFF) == kSmallADiaeresis;
            if (!aDiaeresis) continue;
            std::string T = w.text;
            T[i] = 's';
            if (!accepted(s, T)) continue;
            setCode(w.glyphs[i], 's');
            w.text = T;
        }
    }
}

// Letters read inside a number: every character not a digit, '$', '%' or ',' must have a digit in the
// table.
bool numbers(ComponentRecord* group) {
    struct NumberConfusion {
        char recognised, replacement;
    };
    static const NumberConfusion kNumberConfusionTable[] = {
        {'Q', '0'}, {'o', '0'}, {'O', '0'}, {'l', '1'}, {'I', '1'}, {'Z', '2'},
        {'z', '2'}, {'s', '5'}, {'S', '5'}, {'b', '6'}, {'B', '8'},
    };
    for (RepairWord& w : wordsOf(group, &inSetD)) {
        std::size_t k = 0;
        for (char c : w.text)
            k += std::strchr("$%,0123456789", c) != nullptr && c != 0;
        if (k < 2) continue;
        std::unique_ptr<std::uint16_t[]> replacements(new (std::nothrow) std::uint16_t[w.text.size()]);
        if (!replacements) return false;
        std::size_t found = 0;
        for (std::size_t i = 0; i < w.text.size(); ++i) {
            replacements[i] = 0;
            if (std::strchr("$%,0123456789", w.text[i])) continue;
            for (const NumberConfusion& n : kNumberConfusionTable)
                if (n.recognised == w.text[i]) {
                    replacements[i] = static_cast<std::uint8_t>(n.replacement);
                    ++found;
                    break;
                }
        }
        if (k + found != w.text.size()) continue;
        for (std::size_t i = 0; i < w.text.size(); ++i)
            if (replacements[i]) setCode(w.glyphs[i], static_cast<std::uint8_t>(replacements[i]));
    }
    return true;
}

// The build's sub-languages whose one-word misreads articleMisreads repairs.
constexpr std::uint16_t kItalian = 5, kPortuguese = 8, kNorwegian = 9;
constexpr std::uint8_t kSmallAAcute = 0xE1, kSmallARing = 0xE5;

bool startsWithLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
}
bool startsWithSmallLetter(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || c >= 0xDF;
}

// Words read as no word of their language, each standing alone between spaces: the Italian article Il read
// II before a word in small letters, the Portuguese article O read as a zero before a word, and the
// Norwegian å read á. On the dev pages, II stood for Il 31 times and never for the numeral; a lone 0 before
// a word was an O 34 times.
void articleMisreads(std::uint16_t s, ComponentRecord* group) {
    if (s != kItalian && s != kPortuguese && s != kNorwegian) return;
    std::vector<std::vector<ComponentRecord*>> words(1);
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        if (g->space) {
            if (!words.back().empty()) words.emplace_back();
            continue;
        }
        words.back().push_back(g);
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::vector<ComponentRecord*>& w = words[i];
        const bool followed = i + 1 < words.size() && !words[i + 1].empty();
        const std::uint8_t next = followed ? charOf(words[i + 1][0]) : 0;
        if (s == kItalian && w.size() == 2 && charOf(w[0]) == 'I' && charOf(w[1]) == 'I' &&
            startsWithSmallLetter(next)) {
            setCode(w[1], 'l');
        } else if (s == kPortuguese && w.size() == 1 && charOf(w[0]) == '0' && startsWithLetter(next)) {
            setCode(w[0], 'O');
        } else if (s == kNorwegian && w.size() == 1 && charOf(w[0]) == kSmallAAcute) {
            setCode(w[0], kSmallARing);
        }
    }
}

// An O or o after a digit and a point, ending its word, is a zero (2.0 and v3.0 were read 2.O and v3.O on
// the dev pages, and no such letter stood in their prose).
void zeroAfterDecimalPoint(ComponentRecord* group) {
    auto digit = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
    for (ComponentRecord* g = group->firstChild; g; g = g->next) {
        const std::uint8_t c = charOf(g);
        if (c != 'O' && c != 'o') continue;
        const ComponentRecord* point = g->previous;
        if (!point || charOf(point) != '.' || !point->previous || !digit(charOf(point->previous))) continue;
        if (g->next && alnumOrHigh(charOf(g->next))) continue;
        setCode(g, '0');
    }
}

void doubleQuotes(ComponentRecord* group, ComponentPool* pool) {
    auto highMark = [](const ComponentRecord* g) {
        const std::uint8_t c = charOf(g);
        return (c == kApostrophe || c == '.') && (g->zoneFlags & 0x80);
    };
    for (ComponentRecord* R = group->firstChild; R && R->next; R = R->next) {
        ComponentRecord* N = R->next;
        if (!highMark(R) || !highMark(N) || N->xMin - 1 - R->xMax > 3 * R->width()) continue;
        setCode(R, '"');
        R->xMax = N->xMax;
        if (N->yMax > R->yMax) R->yMax = N->yMax;
        if (N->yMin < R->yMin) R->yMin = N->yMin;
        DeleteComponent(pool, N);
    }
}

}  // namespace

void ReplacePairInWords(ComponentRecord* group, std::uint16_t s, const char* pattern,
                        const char* replacement) {
    for (RepairWord& w : wordsOf(group, &inSetB)) {
        if (!rejectedOfFour(s, w)) continue;
        const auto at = w.text.find(std::string(pattern, 2));
        if (at == std::string::npos) continue;
        std::string T = w.text;
        T.replace(at, 2, replacement, 2);
        if (!acceptedOrShortened(s, T)) continue;
        setCode(w.glyphs[at], static_cast<std::uint8_t>(replacement[0]));
        setCode(w.glyphs[at + 1], static_cast<std::uint8_t>(replacement[1]));
    }
}

bool ApplyWesternWordRules(ComponentRecord* group, ComponentPool* pool, std::uint16_t s) {
    if (!group || !group->firstChild) return true;
    brackets(s, group);
    slashAndParenthesis(s, group);
    finalNuGrave(s, group);
    apostropheN(s, group);
    ReplacePairInWords(group, s, "n\xFA", "mi");
    ReplacePairInWords(group, s, "n\xF9", "mi");
    italianAuri(s, group, pool);
    innerAGrave(s, group);
    guillemets(s, group);
    acuteUQuotes(s, group);
    touchingFAndODiaeresis(s, group, pool);
    italicSReadK(s, group);
    if (!numbers(group)) return false;
    articleMisreads(s, group);
    zeroAfterDecimalPoint(group);
    doubleQuotes(group, pool);
    return true;
}

}  // namespace alphaline::we
