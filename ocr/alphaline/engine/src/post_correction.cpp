// Spaces between words read as one, and symbols that stand for letters or digits: the English build's
// passes after the codes are assigned.
#include "alphaline/post_correction.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/word_lists.h"
#include "line_words.h"

namespace alphaline {

using words::codeOf;
using words::collectWords;
using words::kWordLimit;
using words::Word;

namespace {

// ASCII only: an accented letter's code counts as no letter, so IsWordBreak ends a word at it.
bool isLetter(std::uint16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(std::uint16_t c) {
    return c >= '0' && c <= '9';
}

// Texts longer than 25 characters are never listed, so the callers' limits of 30 let through
// nothing that this one refuses.
bool listed(const LineRecognitionContext* context, std::uint16_t sub, const std::string& text) {
    if (!context->state || text.empty() || text.size() > 25) return false;
    // A build with its own word check (the second-generation builds) answers through it.
    if (context->profile->words && context->profile->words->isListed)
        return context->profile->words->isListed(context, text.c_str()) == 1;
    return IsLexiconWord(context->state->lists, sub, text.c_str()) == 1;
}

// A space entry between `left` and `right`.
bool insertSpace(ComponentPool* pool, ComponentRecord* left, ComponentRecord* right, bool limitToRight) {
    // The space covers the columns strictly between the two glyphs. With left ending at 40 and
    // right starting at 41 it would start at 41 and end at 40; limitToRight pulls the start back
    // to 40.
    std::int16_t xMin = static_cast<std::int16_t>(left->xMax + 1);
    if (limitToRight && xMin > right->xMin - 1) xMin = static_cast<std::int16_t>(right->xMin - 1);
    Box box{xMin, right->yMax, static_cast<std::int16_t>(right->xMin - 1), right->yMin};
    ComponentRecord* s = AddComponent(pool, right->parent, left, right, box);
    if (!s) return false;
    // The space flag makes codeOf answer 32 and ends a run in forEachRun; the candidate carries
    // the same code for readers that look there.
    s->space = 1;
    s->resultFlags = 1;
    s->candidateCount = 1;
    s->candidates[0] = 32;
    for (auto& d : s->distances)
        d = 4112;
    return true;
}

// Both edges belong to their glyphs, so the gap is one more than the blank columns: 40 to 41 gives
// 1, 40 to 44 gives 4. Overlapping glyphs can give a negative gap.
int gapBetween(const ComponentRecord* a, const ComponentRecord* b) {
    return b->xMin - a->xMax;
}

// Runs of glyphs whose codes `belongs` accepts; a run that the line's last glyph ends and that ends in a
// hyphen is not handed on.
template <typename Belongs, typename Handle>
bool forEachRun(ComponentRecord* group, Belongs belongs, Handle handle) {
    std::vector<ComponentRecord*> run;
    std::string text;
    // The loop has no end test of its own: a null g counts as a non-member, closes any open run
    // and then breaks, which also covers an empty group.
    for (ComponentRecord* g = group->firstChild;; g = g->next) {
        const bool member = g && !g->space && belongs(codeOf(g));
        // Glyphs past the limit are left out but do not end the run, so run and text stay equally
        // long and share their indexes.
        if (member && static_cast<int>(text.size()) < kWordLimit) {
            run.push_back(g);
            text += static_cast<char>(codeOf(g) & 0xFF);
        }
        if (!member || !g->next) {
            const bool lineEnd = g && !g->next && member;
            if (!run.empty() && !(lineEnd && text.back() == '-'))
                if (!handle(run, text)) return false;
            run.clear();
            text.clear();
        }
        if (!g) break;
    }
    return true;
}

// Answers 0, not '0', for a character without a lookalike. Digits get 0 as well, so callers leave
// them as they are.
char digitLookalike(char c) {
    switch (c) {
        case 'Q':
        case 'o':
        case 'O':
            return '0';
        case 'l':
        case 'I':
            return '1';
        case 'Z':
        case 'z':
            return '2';
        case 's':
        case 'S':
            return '5';
        case 'b':
            return '6';
        case 'B':
            return '8';
        default:
            return 0;
    }
}

}  // namespace

// Answers 1 when c ends a word, given its neighbours p and n, with 0 for a missing one. An
// apostrophe stays inside only between two letters: it is kept in don't, but breaks at the end of
// dogs' and after the digit in 90's.
std::int32_t IsWordBreak(std::uint16_t p, std::uint16_t c, std::uint16_t n) {
    if (isLetter(c) || isDigit(c) || c == '(' || c == '/' || c == '\\') return 0;
    if (c == '\'') {
        if (!p || !n) return 1;
        if (!isLetter(p)) return 1;
        return isLetter(n) ? 0 : 1;
    }
    return 1;
}

// The words are collected before any space goes in, so the insertions do not disturb the walk or
// the glyph indexes.
void SplitWordsAtCaseChange(const LineRecognitionContext* context, ComponentRecord* group,
                            ComponentPool* pool, std::uint8_t italic) {
    const int T = context->state ? context->state->wordGapThreshold : 0;
    for (const Word& w : collectWords(group))
        for (std::size_t i = 1; i < w.glyphs.size(); ++i) {
            const char a = w.text[i - 1], b = w.text[i];
            if (!(a >= 'a' && a <= 'z' && b >= 'A' && b <= 'Z')) continue;
            ComponentRecord* p = w.glyphs[i - 1];
            ComponentRecord* g = w.glyphs[i];
            const int gap = gapBetween(p, g);
            // With T = 10 an upright gap must reach 9 (90 >= 85) and an italic one 7 (21 >= 20).
            const bool wide = italic ? gap * 3 >= T * 2 : gap * 10 >= T * 8 + 5;
            if (wide && !insertSpace(pool, p, g, false)) break;
        }
}

// Tries three cuts on each unlisted word: after a leading "if" or "of", then at the widest gap,
// then into several listed pieces. A word settled by one of the first two does not reach the next.
void SplitRunTogetherWords(const LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                           std::uint16_t sub, std::uint8_t italic) {
    const int T = context->state ? context->state->wordGapThreshold : 0;
    for (const Word& w : collectWords(group)) {
        const int n = static_cast<int>(w.glyphs.size());
        if (n < 3) continue;
        const bool isListed = n <= 30 && listed(context, sub, w.text);
        if (isListed) continue;
        std::vector<int> gaps(static_cast<std::size_t>(n - 1));
        // gaps[i] lies between glyphs i and i + 1; overlaps count as 0 so that they do not pull
        // the mean down.
        for (int i = 0; i + 1 < n; ++i) {
            const int g = gapBetween(w.glyphs[i], w.glyphs[i + 1]);
            gaps[i] = g < 0 ? 0 : g;
        }
        // Setting bit 0x20 folds ASCII capitals to small letters, so "Of" and "of" are treated
        // alike.
        const char c0 = static_cast<char>(w.text[0] | 0x20), c1 = static_cast<char>(w.text[1] | 0x20);
        if (((c0 == 'i' || c0 == 'o') && c1 == 'f') && (italic || gaps[1] >= 2) &&
            listed(context, sub, w.text.substr(2))) {
            if (!insertSpace(pool, w.glyphs[1], w.glyphs[2], true)) return;
            continue;
        }
        std::uint16_t sum = 0;
        int largest = -1, at = 0;
        for (int i = 0; i + 1 < n; ++i) {
            sum = static_cast<std::uint16_t>(sum + gaps[i]);
            // The first of equal gaps wins, except that from i = 2 a gap before an 'i' also wins
            // when it is at most 1 smaller than the largest. Gaps 2, 1, 4, 3 with an 'i' as fifth
            // letter cut at the 3.
            if (gaps[i] > largest || (i >= 2 && gaps[i] >= largest - 1 && w.text[i + 1] == 'i')) {
                largest = gaps[i];
                at = i;
            }
        }
        const int mean = sum / (n - 1);
        if (largest >= 2 || (italic && largest != 0)) {
            const int k = at + 1;
            const std::string head = w.text.substr(0, static_cast<std::size_t>(k)), tail = w.text.substr(k);
            const bool edge = w.first || w.endsLine;
            // Both halves must be listed. At the line's first word or its end, two very short
            // halves are refused, so "isit" is not cut into "is" and "it" there.
            const bool accepted = head.size() <= 30 && tail.size() <= 30 && listed(context, sub, head) &&
                                  listed(context, sub, tail) && !w.endsAtHyphen &&
                                  !(edge && head.size() <= 2 && tail.size() < 3);
            if (accepted) {
                // The gap must also pass four fifths of the word gap threshold: with T = 10 it
                // takes 9. Two listed halves with a smaller gap leave the word whole, and the
                // search for several pieces is skipped.
                if (largest * 10 > T * 8 && !insertSpace(pool, w.glyphs[k - 1], w.glyphs[k], true)) return;
                continue;
            }
        }
        if (n < 13 || (n <= 30 && isListed)) continue;
        std::vector<int> points;
        int shortPieces = 0;
        // Works from the end, taking the longest listed piece each time without going back on a
        // choice. If "hillside", "the" and "over" are listed and the gaps allow it,
        // "overthehillside" gives r = 15, 7, 4, 0 and cuts at 7 and 4.
        for (int r = n; r >= 2;) {
            int found = 0;
            for (int L = std::min(r, 30); L >= 2; --L) {
                const int start = r - L;
                if (start > 0) {
                    // A piece may start only after a gap wider than the word's mean, and at least
                    // 2 in upright text; the word's own start needs no gap.
                    const int g = gaps[start - 1];
                    if (!(g > mean && (italic || g >= 2))) continue;
                }
                if (listed(context, sub, w.text.substr(start, L))) {
                    found = L;
                    break;
                }
            }
            if (!found) break;
            if (found < 3) ++shortPieces;
            r -= found;
            if (r > 0) points.push_back(r);
        }
        // One cut alone is not enough here, and two or more two-letter pieces are too weak a sign
        // that the tiling is right.
        if (points.size() < 2 || shortPieces >= 2) continue;
        for (int point : points)
            if (!insertSpace(pool, w.glyphs[point - 1], w.glyphs[point], true)) break;
    }
}

// The steps build on each other: the number step reads the codes that the bracket step wrote. The
// answer is 0 only when the number step cannot get its buffer; changes made before that stay.
std::int32_t RepairSymbolMisreads(const LineRecognitionContext* context, ComponentRecord* group,
                                  ComponentPool* pool, std::uint16_t sub) {
    // Letters read as brackets.
    auto wordish = [](std::uint16_t c) {
        // The test for a nonzero c matters because strchr also finds the terminating zero.
        return isLetter(c) || isDigit(c) || (c && std::strchr("()/[\\-", c));
    };
    forEachRun(group, wordish, [&](std::vector<ComponentRecord*>& run, const std::string& text) {
        if (listed(context, sub, text) || text.find_first_of("()[EJ") == std::string::npos) return true;
        std::string read = text;
        bool bracketed = false;
        // Only an E at the front and a first J that is also the last character are taken as
        // brackets: "EnoteJ" becomes "[note]", and "note" is then looked up.
        if (read[0] == 'E') {
            read[0] = '[';
            bracketed = true;
        }
        const std::size_t j = read.find('J');
        if (j != std::string::npos && j + 1 == read.size()) {
            read[j] = ']';
            bracketed = true;
        }
        if (bracketed) {
            std::string inner;
            for (char c : read)
                if (c != '[' && c != ']') inner += c;
            bool caseBreak = false;
            for (std::size_t i = 0; i + 1 < read.size(); ++i)
                if (read[i] >= 'a' && read[i] <= 'z' && read[i + 1] >= 'A' && read[i + 1] <= 'Z')
                    caseBreak = true;
            if (listed(context, sub, inner) && !caseBreak)
                for (std::size_t i = 0; i < run.size(); ++i)
                    run[i]->candidates[0] = static_cast<std::uint8_t>(read[i]);
            return true;
        }
        // The plain reading must be listed while the text without the brackets is not: "ba(k"
        // becomes "back" as "bak" is no word, but "(lock" stays because "lock" is one.
        std::string others;
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (read[i] == '(')
                read[i] = 'c';
            else if (read[i] == '[')
                read[i] = 'I';
            else
                others += read[i];
        }
        if (read != text && listed(context, sub, read) && !listed(context, sub, others))
            for (std::size_t i = 0; i < run.size(); ++i)
                run[i]->candidates[0] = static_cast<std::uint8_t>(read[i]);
        return true;
    });
    // Letters read inside numbers.
    auto numberish = [](std::uint16_t c) {
        return isLetter(c) || isDigit(c) || c == '$' || c == '%' || c == ',' || c == '-';
    };
    bool ok = forEachRun(group, numberish, [&](std::vector<ComponentRecord*>& run, const std::string& text) {
        char* work = static_cast<char*>(std::malloc(text.size() + 1));
        if (!work) return false;
        std::memcpy(work, text.c_str(), text.size() + 1);
        int numeric = 0;
        bool other = false;
        // At least two characters must be digits or one of $ % , and the rest lookalikes: "1O5"
        // becomes "105", but "lO" stays. A hyphen is neither, so a run holding one is left alone.
        for (char* c = work; *c; ++c) {
            if (std::strchr("$%,0123456789", *c))
                ++numeric;
            else if (!digitLookalike(*c))
                other = true;
        }
        if (numeric >= 2 && !other)
            for (std::size_t i = 0; i < run.size(); ++i)
                if (char d = digitLookalike(work[i])) run[i]->candidates[0] = static_cast<std::uint8_t>(d);
        std::free(work);
        return true;
    });
    if (!ok) return 0;
    // Two raised apostrophes or dots side by side: one double quotation mark.
    for (ComponentRecord* a = group->firstChild; a && a->next;) {
        ComponentRecord* b = a->next;
        const std::uint16_t ca = codeOf(a), cb = codeOf(b);
        // Up to three times the first mark's width may lie blank between the two: a mark on
        // columns 10 to 12 pairs with one starting at 22 at the latest.
        const bool mark = (ca == '\'' || ca == '.') && (cb == '\'' || cb == '.') && !a->space && !b->space &&
                          (a->zoneFlags & 0x80) && (b->zoneFlags & 0x80);
        if (cb != 0 && mark && b->xMin - a->xMax - 1 <= 3 * (a->xMax + 1 - a->xMin)) {
            // The first mark takes over the box of both before the second is deleted; the walk
            // goes on behind the pair, so a third mark starts afresh.
            a->candidates[0] = 34;
            a->xMax = b->xMax;
            if (b->yMax > a->yMax) a->yMax = b->yMax;
            if (b->yMin < a->yMin) a->yMin = b->yMin;
            DeleteComponent(pool, b);
            a = a->next;
        } else {
            a = b;
        }
    }
    return 1;
}

}  // namespace alphaline
