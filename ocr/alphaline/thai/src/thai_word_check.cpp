// Word texts, syllable groups and the syllable-window lookups of the Thai cut trials, and the repair of a
// reading whose word is not listed by another candidate of its glyph or a look-alike of its upper mark.
#include "alphaline_thai/thai_word_check.h"

#include <algorithm>

#include "alphaline/classifier.h"
#include "alphaline_thai/thai_build.h"

namespace alphaline::thai {

namespace {

// A repairing candidate lies at most this far from the glyph's best one: percent of the best distance.
constexpr std::uint32_t kRepairDistancePercent = 120;
// The listed run that takes a repair holds at least this many codes (short runs are listed by chance).
constexpr int kRepairShortestRun = 4;

// Marks above a consonant that differ by a short stroke (the tails of sara i, sara ii, sara ue and sara uee;
// mai han-akat and mai tho), which a blurred, bled or 150 dpi glyph loses or grows: a cluster read with one
// of a group may carry another of it, though the classifier gives it no candidate.
struct MarkLookAlikes {
    std::uint16_t codes[4];
    int size;
};
constexpr MarkLookAlikes kMarkLookAlikes[] = {{{0x0E34, 0x0E35, 0x0E36, 0x0E37}, 4}, {{0x0E31, 0x0E49}, 2}};

// Letters that no current Thai word is written with (the word list holds one archaic word of each), and
// the letter of the same body that a glyph read as one stands for: kho khai for kho khuat, kho khwai for
// kho khon (faces the tables never saw, and 150 dpi and degraded scans, read the current letter so).
struct ObsoleteConsonant {
    std::uint16_t obsolete, current;
};
constexpr ObsoleteConsonant kObsoleteConsonants[] = {{0x0E03, 0x0E02}, {0x0E05, 0x0E04}};
// Phinthu, the mark below that writes Pali and Sanskrit words (the word list holds one word with it): the
// prose pages have none, yet degraded pages read it below consonants.
constexpr std::uint16_t kPhinthu = 0x0E3A;

bool endsWord(const ComponentRecord* r) {
    return r->space || (r->candidateCount > 0 && ThaiClassType(r->candidates[0]) == 16);
}

int kindOf(std::uint16_t c) {
    if (c >= 0x0E40 && c <= 0x0E44) return 1;
    if (c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46) return 2;
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || c == 0x0E47 || (c >= 0x0E4C && c <= 0x0E4E)) return 3;
    if (c >= 0x0E48 && c <= 0x0E4B) return 4;
    return 0;
}

// Looks up codes from .. to - 1 when they are at most 20.
bool listed(const std::uint16_t* text, int from, int to, WordLookup lookup) {
    if (to - from > kLongestWord || to <= from) return false;
    std::uint16_t word[kLongestWord + 1];
    for (int i = from; i < to; ++i)
        word[i - from] = text[i];
    word[to - from] = 0;
    return (lookup ? lookup(word) : LookupLexiconWordWide(word)) == 0;
}

// A Thai consonant, vowel or cluster: no digit, Latin letter, punctuation or sign of another type.
bool isThaiLetterClass(int k) {
    return k >= kFirstThaiClass && k < kClassCount && ThaiClassType(k) == 1;
}

// True when a run of whole groups of `shortest` to 20 codes covering start .. start + changed - 1 is listed.
bool listedRunOfAtLeast(const std::uint16_t* text, int start, int changed, const std::uint16_t* bounds,
                        int groups, int shortest, WordLookup lookup) {
    for (int a = 0; a < groups && bounds[a] <= start; ++a)
        for (int b = a; b < groups; ++b) {
            if (bounds[b + 1] < start + changed) continue;
            const int codes = bounds[b + 1] - bounds[a];
            if (codes > kLongestWord) break;
            if (codes >= shortest && listed(text, bounds[a], bounds[b + 1], lookup)) return true;
        }
    return false;
}

// The text with `oldCount` codes at `offset` replaced by the codes of the pieces' classes, into `next`
// (kWordTextCapacity units); the number of piece codes written, or -1 when a piece reads a digit or
// punctuation or the text does not fit.
int spliceClassCodes(const std::uint16_t* text, std::int32_t offset, std::uint32_t oldCount,
                     std::int32_t length, const std::uint16_t* classes, int pieces, std::uint16_t* next) {
    int n = 0;
    auto put = [&](std::uint16_t c) {
        if (n >= kWordTextCapacity - 1) return false;
        next[n++] = c;
        return true;
    };
    for (int i = 0; i < offset; ++i)
        if (!put(text[i])) return -1;
    int written = 0;
    for (int p = 0; p < pieces; ++p) {
        const std::uint8_t type = ThaiClassType(classes[p]);
        if (type == 8 || type == 16) return -1;
        std::uint16_t m = 0;
        const std::uint16_t* codes = ExpandThaiClass(classes[p], &m);
        for (int i = 0; codes && i < m; ++i, ++written)
            if (!put(FoldLatinCapital(codes[i]))) return -1;
    }
    for (std::int32_t i = offset + static_cast<std::int32_t>(oldCount); i < length; ++i)
        if (!put(text[i])) return -1;
    next[n] = 0;
    return written;
}

// The class of cluster `k`'s codes with `other` in place of the code at `at`; -1 when that is no class.
int withCode(int k, int at, std::uint16_t other) {
    std::uint16_t n = 0;
    const std::uint16_t* codes = ExpandThaiClass(k, &n);
    if (!codes || at >= n || n > 3) return -1;
    std::uint16_t swapped[3] = {};
    for (int i = 0; i < n; ++i)
        swapped[i] = i == at ? other : codes[i];
    return ThaiCodesToClass(swapped, n);
}

// Puts class `k` first among the glyph's candidates, at the best distance when it was none of them (the last
// one gives way when the list is full).
void putFirst(ComponentRecord* c, std::uint16_t k) {
    int at = 0;
    while (at < c->candidateCount && c->candidates[at] != k)
        ++at;
    if (at == c->candidateCount) {
        if (c->candidateCount < kCandidateLimit) ++c->candidateCount;
        at = c->candidateCount - 1;
        c->candidates[at] = k;
        c->distances[at] = c->distances[0];
    }
    PromoteCandidate(c->candidates, c->distances, at);
}

// The class of cluster `k`'s codes without the mark at `at` (1 or 2); -1 when that is no class.
int withoutMark(int k, int at) {
    std::uint16_t n = 0;
    const std::uint16_t* codes = ExpandThaiClass(k, &n);
    if (!codes || at < 1 || at >= n || n > 3) return -1;
    std::uint16_t kept[2] = {};
    for (int i = 0, m = 0; i < n; ++i)
        if (i != at) kept[m++] = codes[i];
    return ThaiCodesToClass(kept, static_cast<std::uint16_t>(n - 1));
}

// The class that a reading with a code no current word is written with stands for: an obsolete
// consonant's twin, or the cluster without its phinthu; -1 for any other reading or when that is no class.
int currentReadingOf(int k) {
    std::uint16_t n = 0;
    const std::uint16_t* codes = ExpandThaiClass(k, &n);
    if (!codes || n < 1) return -1;
    for (const ObsoleteConsonant& o : kObsoleteConsonants)
        if (codes[0] == o.obsolete) return withCode(k, 0, o.current);
    for (int at = 1; at < n; ++at)
        if (codes[at] == kPhinthu) return withoutMark(k, at);
    return -1;
}

}  // namespace

int CollectWordCodes(const ComponentRecord* component, std::uint16_t* text, int capacity,
                     std::int32_t* offset, std::uint32_t* count, std::int32_t* length) {
    *offset = -1;
    *count = 0;
    *length = 0;
    const ComponentRecord* start = component;
    while (!endsWord(start) && start->previous && !endsWord(start->previous))
        start = start->previous;
    int records = 0;
    for (const ComponentRecord* r = start; r && !endsWord(r); r = r->next) {
        std::uint16_t n = 0;
        const std::uint16_t* codes = ExpandThaiClass(r->candidates[0], &n);
        if (!codes || r->candidateCount == 0) continue;
        if (*length + n >= capacity) break;
        if (r == component) {
            *offset = *length;
            *count = n;
        }
        for (int i = 0; i < n; ++i)
            text[(*length)++] = FoldLatinCapital(codes[i]);
        ++records;
    }
    if (*offset < 0) *length = 0;
    text[*length] = 0;
    return records;
}

int SegmentThaiSyllables(const std::uint16_t* text, std::uint16_t* bounds, std::uint16_t* counts) {
    int length = 0;
    while (text[length] && length < kWordTextCapacity - 1)
        ++length;
    bounds[0] = 0;
    counts[0] = 0;
    if (length == 0) {
        bounds[1] = 0;
        counts[1] = 0;
        return 1;
    }
    int groups = 0, spacing = 0;
    for (int i = 0; i < length; ++i) {
        const int kind = kindOf(text[i]);
        const bool starts = i > 0 && (kind == 1 || (kind == 0 && kindOf(text[i - 1]) != 1));
        if (starts) {
            counts[groups + 1] = static_cast<std::uint16_t>(spacing);
            bounds[++groups] = static_cast<std::uint16_t>(i);
        }
        if (kind <= 2) ++spacing;
    }
    counts[groups + 1] = static_cast<std::uint16_t>(spacing);
    bounds[++groups] = static_cast<std::uint16_t>(length);
    return groups;
}

bool FindLexiconWindow(const std::uint16_t* text, int, int start, int changed, const std::uint16_t* bounds,
                       int groups, WordLookup lookup) {
    if (groups < 1) return false;
    int firstG = 0;
    while (firstG < groups - 1 && bounds[firstG + 1] <= start)
        ++firstG;
    int lastG = firstG;
    while (lastG < groups - 1 && bounds[lastG + 1] < start + changed)
        ++lastG;
    auto window = [&](int a, int b) { return listed(text, bounds[a], bounds[b + 1], lookup); };
    const int span = lastG - firstG + 1;
    if (span <= 20) {
        for (int s = span; s <= 20 && s <= groups; ++s) {
            const int from = lastG - s + 1 > 0 ? lastG - s + 1 : 0;
            const int to = firstG < groups - s ? firstG : groups - s;
            for (int a = from; a <= to; ++a)
                if (window(a, a + s - 1)) return true;
        }
    }
    if (lastG == firstG) return false;
    bool ending = false;
    for (int j = 0; j < 20 && firstG - j >= 0; ++j) {
        if (bounds[firstG + 1] - bounds[firstG - j] > kLongestWord) break;
        if (window(firstG - j, firstG)) {
            ending = true;
            break;
        }
    }
    if (!ending) return false;
    for (int j = 0; j < 20 && lastG + j < groups; ++j) {
        if (bounds[lastG + j + 1] - bounds[lastG] > kLongestWord) break;
        if (window(lastG, lastG + j)) return true;
    }
    return false;
}

bool ConfirmPiecesByLexicon(std::uint16_t* distances, const std::uint16_t* classes, int pieces,
                            const std::uint16_t* text, std::int32_t offset, std::uint32_t oldCount,
                            std::int32_t length, WordLookup lookup) {
    if (offset < 0 || offset + static_cast<std::int64_t>(oldCount) > length) return false;
    std::uint16_t next[kWordTextCapacity];
    const int written = spliceClassCodes(text, offset, oldCount, length, classes, pieces, next);
    if (written < 0) return false;
    std::uint16_t bounds[kWordTextCapacity + 1], counts[kWordTextCapacity + 1];
    const int groups = SegmentThaiSyllables(next, bounds, counts);
    if (!FindLexiconWindow(next, 0, offset, written, bounds, groups, lookup)) return false;
    for (int p = 0; p < pieces; ++p)
        distances[p] = static_cast<std::uint16_t>(distances[p] * 5 / 6);
    return true;
}

int RepairWordsByCandidates(ComponentRecord* group, WordLookup lookup) {
    int repaired = 0;
    std::uint16_t text[kWordTextCapacity], next[kWordTextCapacity];
    std::uint16_t bounds[kWordTextCapacity + 1], counts[kWordTextCapacity + 1];
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount < 2 || !isThaiLetterClass(c->candidates[0])) continue;
        std::int32_t offset = 0, length = 0;
        std::uint32_t count = 0;
        CollectWordCodes(c, text, kWordTextCapacity, &offset, &count, &length);
        if (length < kShortestWord) continue;
        int groups = SegmentThaiSyllables(text, bounds, counts);
        if (FindLexiconWindow(text, 0, offset, static_cast<int>(count), bounds, groups, lookup)) continue;
        // A class in place of the glyph's codes makes a listed run of whole groups.
        auto makesListedRun = [&](std::uint16_t k) {
            const int written = spliceClassCodes(text, offset, count, length, &k, 1, next);
            if (written < 0) return false;
            const int nextGroups = SegmentThaiSyllables(next, bounds, counts);
            return listedRunOfAtLeast(next, offset, written, bounds, nextGroups, kRepairShortestRun, lookup);
        };
        const std::uint32_t reach = c->distances[0] * kRepairDistancePercent / 100;
        bool done = false;
        for (int k = 1; k < c->candidateCount && !done; ++k) {
            if (c->distances[k] > reach || !isThaiLetterClass(c->candidates[k])) continue;
            if (!makesListedRun(c->candidates[k])) continue;
            PromoteCandidate(c->candidates, c->distances, k);
            done = true;
        }
        // Then the cluster with a look-alike of one of its marks.
        std::uint16_t n = 0;
        const std::uint16_t* codes = ExpandThaiClass(c->candidates[0], &n);
        for (int at = 1; !done && codes && at < n; ++at)
            for (const MarkLookAlikes& g : kMarkLookAlikes)
                for (int m = 0; !done && m < g.size; ++m) {
                    if (g.codes[m] == codes[at] ||
                        std::find(g.codes, g.codes + g.size, codes[at]) == g.codes + g.size)
                        continue;
                    const int k = withCode(c->candidates[0], at, g.codes[m]);
                    if (k < 0 || !makesListedRun(static_cast<std::uint16_t>(k))) continue;
                    putFirst(c, static_cast<std::uint16_t>(k));
                    done = true;
                }
        if (done) ++repaired;
    }
    return repaired;
}

int ReadObsoleteCodesAsCurrent(ComponentRecord* group, WordLookup lookup) {
    int changed = 0;
    std::uint16_t text[kWordTextCapacity];
    std::uint16_t bounds[kWordTextCapacity + 1], counts[kWordTextCapacity + 1];
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        if (c->space || c->candidateCount < 1 || !isThaiLetterClass(c->candidates[0])) continue;
        const int k = currentReadingOf(c->candidates[0]);
        if (k < 0) continue;
        // A run of whole groups over the glyph that the list holds as read keeps it.
        std::int32_t offset = 0, length = 0;
        std::uint32_t count = 0;
        CollectWordCodes(c, text, kWordTextCapacity, &offset, &count, &length);
        if (length >= kShortestWord) {
            const int groups = SegmentThaiSyllables(text, bounds, counts);
            if (FindLexiconWindow(text, 0, offset, static_cast<int>(count), bounds, groups, lookup)) continue;
        }
        putFirst(c, static_cast<std::uint16_t>(k));
        ++changed;
    }
    return changed;
}

}  // namespace alphaline::thai
