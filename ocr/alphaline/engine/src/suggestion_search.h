// The suggestion search of the word passes, for word texts of 8-bit code-page letters and of 16-bit
// codes alike: the ranked list, the search over a build's confusion tables, and the edits of the best
// spelling applied to the glyphs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/glyph_grouping.h"
#include "alphaline/second_words.h"
#include "alphaline/word_lists.h"

namespace alphaline::suggestions {

inline constexpr int kListSize = kMaxSuggestions;
inline constexpr int kPerPosition = 19;
inline constexpr int kPositionsTried = 16;

template <typename Unit>
int textLength(const Unit* text, int limit) {
    int n = 0;
    while (n < limit && text[n])
        ++n;
    return n;
}

// Ranked by rising score, an equal score after those already listed; the 21st falls out. The edits are kept
// in position order.
template <typename Unit>
void insert(BasicWordSuggestion<Unit>* list, std::int32_t* count, const Unit* text, std::int32_t score,
            const SuggestionEdit* edits, std::int16_t editCount) {
    int place = *count;
    while (place > 0 && static_cast<std::int32_t>(list[place - 1].score) > score)
        --place;
    if (place >= kListSize) return;
    const int last = *count < kListSize ? *count : kListSize - 1;
    for (int i = last; i > place; --i)
        list[i] = list[i - 1];
    BasicWordSuggestion<Unit>& r = list[place];
    std::memset(&r, 0, sizeof r);
    constexpr int kStored = static_cast<int>(sizeof r.text / sizeof r.text[0]) - 1;
    const int n = textLength(text, kStored);
    for (int i = 0; i < n; ++i)
        r.text[i] = text[i];
    r.score = static_cast<std::uint32_t>(score);
    int kept = 0;
    for (int e = 0; e < editCount && kept < 5; ++e) {
        int at = kept;
        while (at > 0 && r.edits[at - 1].position > edits[e].position) {
            r.edits[at] = r.edits[at - 1];
            --at;
        }
        r.edits[at] = edits[e];
        ++kept;
    }
    r.editCount = static_cast<std::uint16_t>(kept);
    if (*count < kListSize) ++*count;
}

// A build's confusion tables: the multi-character tables in search order, the one-for-one table, the
// longest word searched and the most one-for-one changes made together (n / 4 for words of 4 or more).
template <typename Unit>
struct SearchTables {
    const BasicConfusionTable<Unit>* multiTables = nullptr;
    int multiTableCount = 0;
    const BasicMisreadEntry<Unit>* singleTable = nullptr;
    int longest = 36;
    int maxChanges = 3;
};

// The tables of a build's word spec (8-bit or 16-bit: the same member names).
template <typename Unit, typename Spec>
SearchTables<Unit> TablesOf(const Spec& spec) {
    SearchTables<Unit> t;
    t.multiTables = spec.multiTables;
    t.multiTableCount = spec.multiTableCount;
    t.singleTable = spec.singleTable;
    t.longest = spec.suggestLongest;
    t.maxChanges = spec.maxChanges;
    return t;
}

template <typename Unit>
struct Alternative {
    const BasicMisreadEntry<Unit>* entry;
    std::uint16_t code;
    int reads;  // pattern length
};

template <typename Unit>
std::basic_string<Unit> rewrite(const std::basic_string<Unit>& s, int at, const Alternative<Unit>& a) {
    return s.substr(0, static_cast<std::size_t>(at)) + a.entry->replacement +
           s.substr(static_cast<std::size_t>(at + a.reads));
}

// Per position the rewrites that start there; one multi-character rewrite tried alone (the first listed
// one ends the search with 1); then up to K one-for-one changes with or without one rewrite beside them,
// every listed spelling ranked by 3 a change. `listed(text)` is the word-list check.
template <typename Unit, typename Listed>
std::int32_t searchByConfusion(const SearchTables<Unit>& t, const Unit* word, Listed listed,
                               BasicWordSuggestion<Unit>* list, std::int32_t* count) {
    using Text = std::basic_string<Unit>;
    const Text w = word;
    const int n = static_cast<int>(w.size());
    if (n < 2 || n > t.longest) return 0;
    std::vector<std::vector<Alternative<Unit>>> multi(static_cast<std::size_t>(n)),
        single(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < t.multiTableCount; ++k)
            for (const BasicMisreadEntry<Unit>* e = t.multiTables[k].entries; e && e->replacement; ++e) {
                const int reads = static_cast<int>(std::char_traits<Unit>::length(e->pattern));
                if (i + reads <= n && w.compare(static_cast<std::size_t>(i), reads, e->pattern) == 0 &&
                    multi[i].size() < kPerPosition)
                    multi[i].push_back({e, t.multiTables[k].code, reads});
            }
        for (const BasicMisreadEntry<Unit>* e = t.singleTable; e && e->replacement; ++e)
            if (e->pattern[0] == w[i] && single[i].size() < kPerPosition) single[i].push_back({e, 11, 1});
    }
    for (int i = 0; i < n; ++i)
        for (const Alternative<Unit>& a : multi[i]) {
            const Text c = rewrite(w, i, a);
            if (!listed(c)) continue;
            const SuggestionEdit edit{static_cast<std::uint16_t>(i), a.code};
            insert(list, count, c.c_str(), 0, &edit, 1);
            return 1;
        }
    std::vector<int> P;
    for (int i = 0; i < n && static_cast<int>(P.size()) < kPositionsTried; ++i)
        if (!single[i].empty()) P.push_back(i);
    int K = n >= 4 ? n / 4 : 1;
    if (K > t.maxChanges) K = t.maxChanges;
    if (K > 3) K = 3;
    const int np = static_cast<int>(P.size());
    for (int k = 1; k <= K && k <= np; ++k)
        for (std::uint32_t mask = 1; mask < (1u << np); ++mask) {
            if (__builtin_popcount(mask) != k) continue;
            int chosen[3], nc = 0;
            for (int b = 0; b < np; ++b)
                if (mask & (1u << b)) chosen[nc++] = P[b];
            std::size_t odometer[3] = {0, 0, 0};
            for (;;) {
                Text c = w;
                SuggestionEdit edits[4];
                for (int j = 0; j < k; ++j) {
                    c[chosen[j]] = single[chosen[j]][odometer[j]].entry->replacement[0];
                    edits[j] = {static_cast<std::uint16_t>(chosen[j]), 11};
                }
                if (listed(c)) {
                    insert(list, count, c.c_str(), 3 * k, edits, static_cast<std::int16_t>(k));
                } else {
                    for (int i = 0; i < n; ++i)
                        for (const Alternative<Unit>& a : multi[i]) {
                            if (2 * (a.reads + k) > n + 1) continue;
                            bool overlaps = false;
                            for (int j = 0; j < k; ++j)
                                overlaps |= chosen[j] >= i && chosen[j] < i + a.reads;
                            if (overlaps) continue;
                            const Text r = rewrite(c, i, a);
                            if (!listed(r)) continue;
                            edits[k] = {static_cast<std::uint16_t>(i), a.code};
                            insert(list, count, r.c_str(), 3 * k, edits, static_cast<std::int16_t>(k + 1));
                        }
                }
                int j = k - 1;
                while (j >= 0 && ++odometer[j] == single[chosen[j]].size()) {
                    odometer[j] = 0;
                    --j;
                }
                if (j < 0) break;
            }
        }
    return 0;
}

// Glyph `g` takes its right neighbour's box and ink, and the neighbour goes: `g`'s bitmap becomes the union
// of both (none where either has none), so that a later pass reading its width x height bytes stays inside
// them.
inline void absorbNext(ComponentPool* pool, ComponentRecord* g) {
    ComponentRecord* y = g->next;
    std::uint8_t* joined = nullptr;
    std::int16_t box[4] = {g->xMin, g->yMax, y->xMax, g->yMin};
    if (g->bitmap && y->bitmap) {
        const std::int16_t boxA[4] = {g->xMin, g->yMax, g->xMax, g->yMin};
        const std::int16_t boxB[4] = {y->xMin, y->yMax, y->xMax, y->yMin};
        joined = UnionGlyphBitmap(box, boxA, g->bitmap, boxB, y->bitmap);
    }
    std::free(g->bitmap);
    g->bitmap = joined;
    if (joined) {
        g->xMin = box[0];
        g->xMax = box[2];
    } else {
        g->xMax = y->xMax;
    }
    if (y->yMax > g->yMax) g->yMax = y->yMax;
    if (y->yMin < g->yMin) g->yMin = y->yMin;
    DeleteComponent(pool, y);
}

// Applies a suggestion's edits to the glyphs of a word from `first` on (`length` characters); `valueOf`
// turns a unit of the suggestion's text into what the glyph holds (a class or a code). Stops where the
// suggestion's stored text ends, where an edit points past the word, or where a join or split would need
// a neighbour that is missing or a space.
template <typename Unit, typename ValueOf>
void applyEdits(ComponentPool* pool, ComponentRecord* first, int length, const BasicWordSuggestion<Unit>& s,
                ValueOf valueOf) {
    const int stored = textLength(s.text, static_cast<int>(sizeof s.text / sizeof s.text[0]));
    int consumed = 0, out = 0;
    ComponentRecord* current = first;
    auto take = [&](ComponentRecord* g, int at) {
        if (g->candidateCount == 0) g->candidateCount = 1;
        g->candidates[0] = valueOf(s.text[at]);
    };
    auto absorb = [&](ComponentRecord* g) { absorbNext(pool, g); };
    auto insertAfter = [&](ComponentRecord* g, Box box, Unit code) {
        ComponentRecord* y = AddComponent(pool, g->parent, g, g->next, box);
        if (!y) return static_cast<ComponentRecord*>(nullptr);
        y->candidateCount = 1;
        y->candidates[0] = valueOf(code);
        y->distances[0] = g->distances[0];
        y->zoneFlags = g->zoneFlags;
        y->label = g->label;
        return y;
    };
    for (int e = 0; e < s.editCount && e < 5 && current && consumed < length; ++e) {
        const int p = s.edits[e].position;
        const std::uint16_t code = s.edits[e].operation;
        if (p < consumed || p >= length) break;
        const int d = p - consumed;
        ComponentRecord* x = current;
        for (int k = 0; k < d && x; ++k)
            x = x->next;
        if (!x) break;
        const int reads = code % 10, writes = code / 10;
        if (p + reads > length || out + d + writes > stored) break;
        for (int k = 1; k < reads; ++k)
            if (!x->next || x->next->space) return;
        ComponentRecord* after = nullptr;
        switch (code) {
            case 11:
                take(x, out + d);
                after = x->next;
                break;
            case 12:
            case 13:
                take(x, out + d);
                for (int k = 1; k < reads; ++k)
                    absorb(x);
                after = x->next;
                break;
            case 21: {
                const auto m = static_cast<std::int16_t>((x->xMin + x->xMax) / 2);
                ComponentRecord* y = insertAfter(x, Box{m, x->yMax, x->xMax, x->yMin}, s.text[out + d + 1]);
                if (!y) return;
                take(x, out + d);
                x->xMax = m;
                after = y->next;
                break;
            }
            case 22:
                take(x, out + d);
                take(x->next, out + d + 1);
                after = x->next->next;
                break;
            case 23: {
                ComponentRecord* second = x->next;
                ComponentRecord* third = second->next;
                const auto m = static_cast<std::int16_t>((x->xMin + third->xMax) / 2);
                take(x, out + d);
                x->xMax = m;
                if (second->yMax > x->yMax) x->yMax = second->yMax;
                if (second->yMin < x->yMin) x->yMin = second->yMin;
                take(second, out + d + 1);
                second->xMin = m;
                if (third->yMax > second->yMax) second->yMax = third->yMax;
                if (third->yMin < second->yMin) second->yMin = third->yMin;
                DeleteComponent(pool, third);
                after = second->next;
                break;
            }
            case 31: {
                const int width = x->xMax - x->xMin + 1;
                const std::int16_t left = x->xMin, right = x->xMax;
                const auto a = static_cast<std::int16_t>(left + width / 3);
                const auto b = static_cast<std::int16_t>(left + 2 * width / 3);
                ComponentRecord* y = insertAfter(x, Box{a, x->yMax, b, x->yMin}, s.text[out + d + 1]);
                if (!y) return;
                ComponentRecord* z = insertAfter(y, Box{b, x->yMax, right, x->yMin}, s.text[out + d + 2]);
                if (!z) {
                    DeleteComponent(pool, y);
                    return;
                }
                take(x, out + d);
                x->xMax = a;
                after = z->next;
                break;
            }
            default:
                return;
        }
        consumed = p + reads;
        out += d + writes;
        current = after;
    }
}

}  // namespace alphaline::suggestions
