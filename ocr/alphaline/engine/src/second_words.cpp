// Word suggestions of the second-generation builds: per position the confusion-table rewrites that start
// there, one multi-character rewrite tried alone, then up to K one-for-one changes with or without one
// rewrite beside them; the best listed spelling is applied to the glyphs while they hold class numbers.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/second_words.h"
#include "alphaline/word_passes.h"
#include "alphaline/word_suggestions.h"

namespace alphaline {

namespace {

constexpr int kPerPosition = 19;
constexpr int kPositionsTried = 16;
constexpr int kLongestCollected = 253;

struct Alternative {
    const MisreadEntry* entry;
    std::uint16_t code;
    int reads;  // pattern length
};

bool listedBySpec(const LineRecognitionContext* context, const SecondWordSpec& spec, const std::string& w) {
    if (spec.suggestListed) return spec.suggestListed(context, w.c_str()) == 1;
    return IsListedWord(context, w.c_str(), 0);
}

std::string rewrite(const std::string& s, int at, const Alternative& a) {
    return s.substr(0, static_cast<std::size_t>(at)) + a.entry->replacement +
           s.substr(static_cast<std::size_t>(at + a.reads));
}

std::uint16_t classOf(const LineRecognitionContext* context, char code) {
    const Profile& p = *context->profile;
    const auto c = static_cast<std::uint8_t>(code);
    return c < p.codeToClassSize ? p.codeToClass[c] : 0xFF;
}

}  // namespace

std::uint8_t ClassTypeOf(const LineRecognitionContext* context, const ComponentRecord* g) {
    if (!g || g->space || g->candidateCount == 0 || g->candidates[0] >= context->profile->classCount)
        return 0;
    return context->state->classType[g->candidates[0]];
}

void TakeClassFirst(ComponentRecord* g, std::uint16_t k, bool keepDistance) {
    const int n = g->candidateCount < kCandidateLimit ? g->candidateCount : kCandidateLimit;
    if (n == 0) return;
    for (int i = 1; i < n; ++i)
        if (g->candidates[i] == k) {
            PromoteCandidate(g->candidates, g->distances, i);
            return;
        }
    if (g->candidates[0] == k) return;
    g->candidates[n - 1] = k;
    if (!keepDistance) g->distances[n - 1] = 1;
    if (n > 1) PromoteCandidate(g->candidates, g->distances, n - 1);
}

std::int32_t SuggestWordsByConfusion(const LineRecognitionContext* context, const SecondWordSpec& spec,
                                     const char* word, WordSuggestion* list, std::int32_t* count) {
    const std::string w = word;
    const int n = static_cast<int>(w.size());
    if (n < 2 || n > spec.suggestLongest) return 0;
    std::vector<std::vector<Alternative>> multi(static_cast<std::size_t>(n)),
        single(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        for (int t = 0; t < spec.multiTableCount; ++t)
            for (const MisreadEntry* e = spec.multiTables[t].entries; e && e->replacement; ++e) {
                const int reads = static_cast<int>(std::strlen(e->pattern));
                if (i + reads <= n && w.compare(static_cast<std::size_t>(i), reads, e->pattern) == 0 &&
                    multi[i].size() < kPerPosition)
                    multi[i].push_back({e, spec.multiTables[t].code, reads});
            }
        for (const MisreadEntry* e = spec.singleTable; e && e->replacement; ++e)
            if (e->pattern[0] == w[i] && single[i].size() < kPerPosition) single[i].push_back({e, 11, 1});
    }
    for (int i = 0; i < n; ++i)
        for (const Alternative& a : multi[i]) {
            const std::string c = rewrite(w, i, a);
            if (!listedBySpec(context, spec, c)) continue;
            const WordSuggestion::Edit edit{static_cast<std::uint16_t>(i), a.code};
            InsertSuggestion(list, count, c.c_str(), 0, &edit, 1);
            return 1;
        }
    std::vector<int> P;
    for (int i = 0; i < n && static_cast<int>(P.size()) < kPositionsTried; ++i)
        if (!single[i].empty()) P.push_back(i);
    int K = n >= 4 ? n / 4 : 1;
    if (K > spec.maxChanges) K = spec.maxChanges;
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
                std::string c = w;
                WordSuggestion::Edit edits[4];
                for (int j = 0; j < k; ++j) {
                    c[chosen[j]] = single[chosen[j]][odometer[j]].entry->replacement[0];
                    edits[j] = {static_cast<std::uint16_t>(chosen[j]), 11};
                }
                if (listedBySpec(context, spec, c)) {
                    InsertSuggestion(list, count, c.c_str(), 3 * k, edits, static_cast<std::int16_t>(k));
                } else {
                    for (int i = 0; i < n; ++i)
                        for (const Alternative& a : multi[i]) {
                            if (2 * (a.reads + k) > n + 1) continue;
                            bool overlaps = false;
                            for (int j = 0; j < k; ++j)
                                overlaps |= chosen[j] >= i && chosen[j] < i + a.reads;
                            if (overlaps) continue;
                            const std::string r = rewrite(c, i, a);
                            if (!listedBySpec(context, spec, r)) continue;
                            edits[k] = {static_cast<std::uint16_t>(i), a.code};
                            InsertSuggestion(list, count, r.c_str(), 3 * k, edits,
                                             static_cast<std::int16_t>(k + 1));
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

std::int32_t SuggestSecondWords(const LineRecognitionContext* context, const SecondWordSpec& spec,
                                const char* word, WordSuggestion* list, std::int32_t* count) {
    *count = 0;
    const bool central = spec.answers == SuggestAnswers::kCentral;
    if (!context->state || (spec.listMapped && !spec.listMapped())) return -1;
    if (static_cast<int>(std::strlen(word)) > spec.suggestLongest) return central ? -2 : -1;
    if (listedBySpec(context, spec, word)) {
        InsertSuggestion(list, count, word, 0, nullptr, 0);
        return 0;
    }
    SuggestWordsByConfusion(context, spec, word, list, count);
    if (*count == 1 && list[0].score == 0) return 1;
    if (spec.answers == SuggestAnswers::kCyrillic && spec.special && spec.special(word, list, count))
        return 1;
    if (*count > 0) return 2;
    return central ? -3 : -1;
}

void ApplySuggestionEdits(const LineRecognitionContext* context, ComponentPool* pool, ComponentRecord* first,
                          int length, const WordSuggestion& s, bool writeCodes) {
    const int stored = static_cast<int>(strnlen(s.text, sizeof s.text));
    int consumed = 0, out = 0;
    ComponentRecord* current = first;
    auto valueOf = [&](char code) -> std::uint16_t {
        return writeCodes ? static_cast<std::uint8_t>(code) : classOf(context, code);
    };
    auto take = [&](ComponentRecord* g, int at) {
        if (g->candidateCount == 0) g->candidateCount = 1;
        g->candidates[0] = valueOf(s.text[at]);
    };
    auto absorb = [&](ComponentRecord* g) {
        ComponentRecord* y = g->next;
        g->xMax = y->xMax;
        if (y->yMax > g->yMax) g->yMax = y->yMax;
        if (y->yMin < g->yMin) g->yMin = y->yMin;
        DeleteComponent(pool, y);
    };
    auto insertAfter = [&](ComponentRecord* g, Box box, char code) {
        ComponentRecord* y = AddComponent(pool, g->parent, g, g->next, box);
        if (!y) return static_cast<ComponentRecord*>(nullptr);
        y->candidateCount = 1;
        y->candidates[0] = valueOf(code);
        y->distances[0] = g->distances[0];
        y->zoneFlags = g->zoneFlags;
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

void CorrectWordsBySuggestions(const LineRecognitionContext* context, const SecondWordSpec& spec,
                               ComponentRecord* group, ComponentPool* pool) {
    const Profile& p = *context->profile;
    // A glyph whose class has no code reads as a byte that no table or separator holds.
    auto charOf = [&](const ComponentRecord* g) -> char {
        if (g->space) return ' ';
        if (g->candidates[0] >= p.classCount) return 0x7F;
        return static_cast<char>(p.classToCode[g->candidates[0]] & 0xFF);
    };
    ComponentRecord* g = group->firstChild;
    while (g) {
        ComponentRecord* first = nullptr;
        std::string text;
        int length = 0;
        for (; g; g = g->next) {
            const char c = charOf(g);
            if (c != 0 && std::strchr(spec.separators, c)) break;
            if (!first) first = g;
            if (length < kLongestCollected) text += c;
            ++length;
        }
        ComponentRecord* resume = g ? g->next : nullptr;
        if (first && length >= 2 && static_cast<int>(text.size()) == length) {
            // The spellings searched: the word as read, or its forms in each script.
            std::string forms[2];
            int formCount = 0;
            if (!spec.forms[0]) {
                forms[formCount++] = text;
            } else {
                for (int f = 0; f < 2 && spec.forms[f]; ++f) {
                    std::vector<char> out(text.size() + 1);
                    spec.forms[f](text.c_str(), out.data());
                    forms[formCount++] = out.data();
                }
            }
            const std::size_t bytes = 2 * kMaxSuggestions * sizeof(WordSuggestion);
            auto* lists = static_cast<WordSuggestion*>(std::calloc(1, bytes));
            if (!lists) return;
            std::int32_t answers[2] = {-1, -1}, counts[2] = {0, 0};
            int chosen = -1;
            for (int f = 0; f < formCount; ++f) {
                WordSuggestion* list = lists + f * kMaxSuggestions;
                answers[f] = SuggestSecondWords(context, spec, forms[f].c_str(), list, &counts[f]);
                if (!spec.eitherListedStops && (answers[f] == 1 || answers[f] == 2)) {
                    chosen = f;
                    break;
                }
            }
            if (spec.eitherListedStops && answers[0] != 0 && answers[1] != 0)
                for (int f = 0; f < formCount && chosen < 0; ++f)
                    if (answers[f] == 1 || answers[f] == 2) chosen = f;
            if (chosen >= 0)
                ApplySuggestionEdits(context, pool, first, length, lists[chosen * kMaxSuggestions]);
            std::free(lists);
        }
        g = resume;
    }
}

}  // namespace alphaline
