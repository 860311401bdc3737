// Word suggestions from typical misreadings: rewrites of two glyphs for one letter or one for two, and up to
// two look-alike substitutions, ranked; the best listed spelling is applied to the glyphs.
#include "alphaline/word_suggestions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/components.h"
#include "line_words.h"

namespace alphaline {

namespace {

constexpr int kListSize = 20;
constexpr int kPerPosition = 19;

struct Rewrite {
    const MisreadEntry* entry;
    std::uint16_t operation;
};

bool listedWord(const LineRecognitionContext* context, std::uint16_t sub, const std::string& text) {
    if (!context->state || text.empty() || text.size() > 25) return false;
    const WordLists& lists = context->state->lists;
    if (context->profile->alphanumeric) return LookupFlaggedWord(lists, text.c_str(), 65535) == 1;
    return IsLexiconWord(lists, sub, text.c_str()) == 1;
}

bool listsMapped(const LineRecognitionContext* context) {
    return context->state && context->state->lists.flagged.mapped();
}

}  // namespace

void InsertSuggestion(WordSuggestion* list, std::int32_t* count, const char* text, std::int32_t score,
                      const WordSuggestion::Edit* edits, std::int16_t editCount) {
    int place = *count;
    while (place > 0 && static_cast<std::int32_t>(list[place - 1].score) > score)
        --place;
    if (place >= kListSize) return;
    const int last = *count < kListSize ? *count : kListSize - 1;
    for (int i = last; i > place; --i)
        list[i] = list[i - 1];
    WordSuggestion& r = list[place];
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.text, sizeof r.text, "%s", text);
    r.score = static_cast<std::uint32_t>(score);
    int n = 0;
    for (int e = 0; e < editCount && n < 5; ++e) {
        int at = n;
        while (at > 0 && r.edits[at - 1].position > edits[e].position) {
            r.edits[at] = r.edits[at - 1];
            --at;
        }
        r.edits[at] = edits[e];
        ++n;
    }
    r.editCount = static_cast<std::uint16_t>(n);
    if (*count < kListSize) ++*count;
}

std::int32_t GenerateWordSuggestions(const LineRecognitionContext* context, std::uint16_t sub,
                                     const char* word, WordSuggestion* list, std::int32_t* count) {
    const PassTables* t = context->profile->passes;
    const std::string w = word;
    const int n = static_cast<int>(w.size());
    if (n < 2 || n > 30 || !t) return 0;
    std::vector<std::vector<Rewrite>> multi(static_cast<std::size_t>(n)), subst(static_cast<std::size_t>(n));
    const std::pair<const MisreadEntry*, std::uint16_t> multiTables[] = {
        {t->misread21, 21}, {t->misread12, 12}, {t->misread13, 13}, {t->misread22, 22}};
    for (int i = 0; i < n; ++i) {
        for (const auto& [table, op] : multiTables)
            for (const MisreadEntry* e = table; e && e->replacement; ++e)
                if (w.compare(static_cast<std::size_t>(i), std::strlen(e->pattern), e->pattern) == 0 &&
                    multi[i].size() < kPerPosition)
                    multi[i].push_back({e, op});
        for (const MisreadEntry* e = t->misread11; e && e->replacement; ++e)
            if (e->pattern[0] == w[i] && subst[i].size() < kPerPosition) subst[i].push_back({e, 11});
    }
    auto rewrite = [](const std::string& s, int at, const Rewrite& r) {
        return s.substr(0, static_cast<std::size_t>(at)) + r.entry->replacement +
               s.substr(static_cast<std::size_t>(at) + std::strlen(r.entry->pattern));
    };
    for (int i = 0; i < n; ++i)
        for (const Rewrite& r : multi[i]) {
            const std::string c = rewrite(w, i, r);
            if (listedWord(context, sub, c)) {
                const WordSuggestion::Edit edit{static_cast<std::uint16_t>(i), r.operation};
                InsertSuggestion(list, count, c.c_str(), 0, &edit, 1);
                return 1;
            }
        }
    std::vector<int> P;
    for (int i = 0; i < n && P.size() < 16; ++i)
        if (!subst[i].empty()) P.push_back(i);
    const int most = n <= 7 ? 1 : 2;
    const int np = static_cast<int>(P.size());
    for (int e = 1; e <= most; ++e)
        for (std::uint32_t mask = 1; mask < (1u << np); ++mask) {
            if (__builtin_popcount(mask) != e) continue;
            std::vector<int> chosen;
            for (int b = 0; b < np; ++b)
                if (mask & (1u << b)) chosen.push_back(P[b]);
            std::vector<std::size_t> odometer(chosen.size(), 0);
            for (;;) {
                std::string c = w;
                WordSuggestion::Edit edits[5];
                for (std::size_t k = 0; k < chosen.size(); ++k) {
                    c[chosen[k]] = subst[chosen[k]][odometer[k]].entry->replacement[0];
                    edits[k] = {static_cast<std::uint16_t>(chosen[k]), 11};
                }
                if (listedWord(context, sub, c)) {
                    InsertSuggestion(list, count, c.c_str(), 3 * e, edits, static_cast<std::int16_t>(e));
                } else {
                    for (int j = 0; j < n; ++j)
                        for (const Rewrite& r : multi[j]) {
                            const int reads = static_cast<int>(std::strlen(r.entry->pattern));
                            if ((reads + e) * 2 > n + 1) continue;
                            bool overlaps = false;
                            for (int p : chosen)
                                if (p >= j && p < j + reads) overlaps = true;
                            if (overlaps) continue;
                            const std::string c2 = rewrite(c, j, r);
                            if (listedWord(context, sub, c2)) {
                                edits[e] = {static_cast<std::uint16_t>(j), r.operation};
                                InsertSuggestion(list, count, c2.c_str(), 3 * e, edits,
                                                 static_cast<std::int16_t>(e + 1));
                            }
                        }
                }
                int k = static_cast<int>(chosen.size()) - 1;
                while (k >= 0 && ++odometer[k] == subst[chosen[k]].size()) {
                    odometer[k] = 0;
                    --k;
                }
                if (k < 0) break;
            }
        }
    return 0;
}

std::int32_t SuggestWords(const LineRecognitionContext* context, std::uint16_t sub, const char* word,
                          WordSuggestion* list, std::int32_t* count) {
    *count = 0;
    if (!listsMapped(context) || std::strlen(word) > 29) return -1;
    if (listedWord(context, sub, word)) {
        InsertSuggestion(list, count, word, 0, nullptr, 0);
        return 0;
    }
    GenerateWordSuggestions(context, sub, word, list, count);
    if (*count == 1 && list[0].score == 0) return 1;
    return *count > 0 ? 2 : -1;
}

void ApplyWordSuggestions(const LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool,
                          std::uint16_t sub) {
    const bool alnum = context->profile->alphanumeric;
    for (const words::Word& w : words::collectWords(group, alnum)) {
        if (w.glyphs.size() < 2) continue;
        if (!alnum && w.endsLine && w.text.back() == '-') continue;
        auto* list = static_cast<WordSuggestion*>(std::calloc(kListSize, sizeof(WordSuggestion)));
        if (!list) return;
        std::int32_t count = 0;
        const std::int32_t answer = SuggestWords(context, sub, w.text.c_str(), list, &count);
        if (answer == 1 || answer == 2) {
            const WordSuggestion& best = list[0];
            const int length = static_cast<int>(w.glyphs.size());
            int s = 0, t = 0;
            ComponentRecord* g = w.glyphs[0];
            for (int e = 0; e < best.editCount && g && s < length; ++e) {
                const int q = best.edits[e].position;
                ComponentRecord* x = g;
                for (int k = s; k < q && x; ++k)
                    x = x->next;
                if (!x || q >= length) break;
                const int r = t + (q - s);
                const auto code = [&](int i) {
                    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(best.text[i]));
                };
                auto absorb = [&](int pieces) {
                    for (int k = 0; k < pieces && x->next; ++k) {
                        ComponentRecord* y = x->next;
                        x->xMax = y->xMax;
                        if (y->yMax > x->yMax) x->yMax = y->yMax;
                        if (y->yMin < x->yMin) x->yMin = y->yMin;
                        DeleteComponent(pool, y);
                    }
                };
                const std::uint16_t op = best.edits[e].operation;
                if (op == 11) {
                    x->candidates[0] = code(r);
                    s = q + 1;
                    t = r + 1;
                } else if (op == 12 || op == 13) {
                    x->candidates[0] = code(r);
                    absorb(op == 12 ? 1 : 2);
                    s = q + (op == 12 ? 2 : 3);
                    t = r + 1;
                } else if (op == 21) {
                    const std::int16_t m = static_cast<std::int16_t>((x->xMin + x->xMax) / 2);
                    Box box{m, x->yMax, x->xMax, x->yMin};
                    ComponentRecord* y = AddComponent(pool, x->parent, x, x->next, box);
                    if (!y) break;
                    x->candidates[0] = code(r);
                    x->xMax = m;
                    y->candidateCount = 1;
                    y->candidates[0] = code(r + 1);
                    s = q + 1;
                    t = r + 2;
                } else if (op == 22) {
                    x->candidates[0] = code(r);
                    if (x->next) x->next->candidates[0] = code(r + 1);
                    s = q + 2;
                    t = r + 2;
                } else {
                    s = q;
                    t = r;
                }
                // On to the glyph at position s: past x, the glyph a split added and the glyph recoded beside
                // x.
                const int steps = (op == 11 || op == 12 || op == 13) ? 1 : (op == 21 || op == 22) ? 2 : 0;
                g = x;
                for (int k = 0; k < steps && g; ++k)
                    g = g->next;
            }
        }
        std::free(list);
    }
}

}  // namespace alphaline
