// A page's ink tree without recognition, in both builds: lines from the page line finder, strokes standing
// over each other joined into one character, punctuation marks given to the word before them, a word-gap
// threshold per line, and every run of characters without a word gap merged into one word node; doubtful
// gaps go to the dictionary test in the English build.
#include <hwrfeature/geometry.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

#include "word_ink_tree.h"
#include "words/sentence_state.h"

HWR_NAMESPACE_BEGIN

namespace {

// English build: no word gap is narrower than the line's letter height (units of the ink) divided by
// this. Letters written apart leave pen lifts of a quarter to a third of their height inside a word.
constexpr int kLetterHeightPerWordGap = 3;
// The same divisor for a line of letters written apart: no character three times as wide as it is high
// (no long run of joined letters), characters at least the letter height divided by
// kLetterHeightPerApartWidth wide on average, and the line's small gaps at least the letter height
// divided by kLetterHeightPerApartLift. Such letters leave pen lifts of up to half their height inside
// a word.
constexpr int kLetterHeightPerWordGapApart = 2;
constexpr int kLetterHeightPerApartWidth = 4;
constexpr int kLetterHeightPerApartLift = 16;

// The page line finder's result: at least 8,192 words, and room for every stroke on a line of its own.
int line_result_words(const PageParam* page) {
    return std::max(8192, 1 + 7 * page->strokeCount);
}

int height(const bListNode* n) {
    return n->top - n->bottom + 1;
}
int width(const bListNode* n) {
    return n->right - n->left + 1;
}
int tree_stroke_count(const bListNode* c) {
    int k = 0;
    for (const bListNode* s = c->firstChild; s; s = s->next)
        ++k;
    return k;
}
[[maybe_unused]] int last_stroke_key(const bListNode* c) {
    const bListNode* s = LastChild(c);
    return s ? static_cast<int16_t>(s->key) : -1;
}

TreeRect stroke_rect(const PageParam* page, int s) {
    const int32_t* r = page->strokeRect[s];
    return TreeRect{static_cast<int16_t>(r[0]), static_cast<int16_t>(page->maxY - r[1]),
                    static_cast<int16_t>(r[2]), static_cast<int16_t>(page->maxY - r[3])};
}

// The page line finder's lines (line count; per line its orientation, left, upper y, right, lower y,
// stroke count and stroke indexes) as lines of one-stroke characters.
int16_t lines_from_finder(HWRData* handle, PageParam* page, uint32_t mode, point_type* points,
                          bListNode* group) {
    const int kLineResultWords = line_result_words(page);
    int16_t* result = new (std::nothrow) int16_t[kLineResultWords]();
    if (result == nullptr) return 254;
    HWR_EXPORT(QZHWRProcessPageBR)(handle, mode, points, nullptr, nullptr, result, kLineResultWords, 3);
    bList* tree = &page->tree;
    const int H = page->maxY;
    int pos = 1;
    bListNode* lastLine = nullptr;
    const int lines = std::max<int>(result[0], 0);
    for (int l = 0; l < lines && pos + 6 <= kLineResultWords; ++l) {
        const int16_t left = result[pos + 1], upper = result[pos + 2], right = result[pos + 3],
                      lower = result[pos + 4];
        const int k = std::clamp<int>(result[pos + 5], 0, kLineResultWords - pos - 6);
        pos += 6;
        bListNode* line = RequestLine(
            tree, group, lastLine, nullptr,
            TreeRect{left, static_cast<int16_t>(H - upper), right, static_cast<int16_t>(H - lower)});
        if (line == nullptr) {
            delete[] result;
            return 254;
        }
        lastLine = line;
        bListNode* lastChar = nullptr;
        for (int i = 0; i < k; ++i) {
            const int s = result[pos + i];
            // The finder's indexes are checked against the page like any other input.
            if (s < 0 || s >= page->strokeCount) continue;
            const TreeRect rect = stroke_rect(page, s);
            bListNode* c = RequestCharacter(tree, line, lastChar, nullptr, rect);
            if (c == nullptr) break;
            bListNode* stroke = RequestStroke(tree, c, nullptr, nullptr, rect);
            if (stroke == nullptr) {
                ReturnCharacter(tree, c);
                break;
            }
            stroke->key = static_cast<uint32_t>(s);
            lastChar = c;
        }
        pos += k;
        SortChar(tree, line, 1);
    }
    delete[] result;
    return 0;
}

// The rectangle SortStroke leaves on a character: the bounds of its strokes but the first by index, joined
// with the first's (its unset left or bottom not counted), or the one stroke's own. Kept as strokes are
// added, and joined for two characters at once, in constant time.
struct SortedBounds {
    const bListNode* front = nullptr;
    TreeRect others{32767, 0, 0, 32767};
    bool single = true;

    void add(const bListNode* s) {
        SortedBounds one;
        one.front = s;
        join(one);
    }
    void join(const SortedBounds& b) {
        if (b.front == nullptr) return;
        if (front == nullptr) {
            *this = b;
            return;
        }
        const bListNode* back = b.front;
        if (b.front->key < front->key) {
            back = front;
            front = b.front;
        }
        JoinBounds(others, back->rect());
        JoinBounds(others, b.others);
        single = false;
    }
    TreeRect rect() const {
        if (single) return front->rect();
        TreeRect r = others;
        r.right = std::max(r.right, front->right);
        r.top = std::max(r.top, front->top);
        if (front->left != -1) r.left = std::min(r.left, front->left);
        if (front->bottom != -1) r.bottom = std::min(r.bottom, front->bottom);
        return r;
    }
};

bool key_less(const bListNode* a, const bListNode* b) {
    return a->key < b->key;
}

// Sorts strokes by index (no two of one) and hangs them under `into` in that order.
void hang_sorted(bListNode* into, std::vector<bListNode*>& strokes) {
    std::sort(strokes.begin(), strokes.end(), key_less);
    for (size_t i = 0; i < strokes.size(); ++i) {
        strokes[i]->prev = i > 0 ? strokes[i - 1] : nullptr;
        strokes[i]->next = i + 1 < strokes.size() ? strokes[i + 1] : nullptr;
        strokes[i]->parent = into;
    }
    into->firstChild = strokes.empty() ? nullptr : strokes.front();
}

// Whether no two strokes of the characters share an index. MergeChar ends with a stable sort of the merged
// strokes by index, so without ties the strokes of any chain of merges end in index order and the
// rectangle is the one SortedBounds gives, whatever the order of the merges.
bool distinct_strokes(const std::vector<bListNode*>& chars) {
    std::vector<uint32_t> keys;
    for (const bListNode* c : chars)
        for (const bListNode* s = c->firstChild; s; s = s->next)
            keys.push_back(s->key);
    std::sort(keys.begin(), keys.end());
    return !keys.empty() && std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

// MergeChar(tree, into, c) for each c of the run in turn, in one sort of all their strokes rather than a
// sort at every merge.
void merge_run(bList* tree, bListNode* into, const std::vector<bListNode*>& run) {
    std::vector<bListNode*> all = run;
    all.push_back(into);
    if (!distinct_strokes(all)) {
        for (bListNode* c : run)
            MergeChar(tree, into, c);
        return;
    }
    std::vector<bListNode*> strokes;
    SortedBounds bounds;
    for (bListNode* c : all) {
        for (bListNode* s = c->firstChild; s; s = s->next) {
            strokes.push_back(s);
            bounds.add(s);
        }
        if (c == into) continue;
        c->firstChild = nullptr;
        ReturnCharacter(tree, c);
    }
    hang_sorted(into, strokes);
    into->set_rect(bounds.rect());
}

// Characters standing over each other (by at least half the narrower) become one. Each merge joins the
// rectangles at once and the strokes are put in order at the end, once a character: a long run of crossing
// strokes merges one character at a time into a growing one, which a sort at every merge makes cubic in
// the strokes. A line whose characters the shortcut could read differently (a character without strokes,
// two strokes of one index) is merged by MergeChar one pair at a time.
void merge_overlapping(bList* tree, bListNode* line) {
    std::vector<bListNode*> chars;
    bool exact = true;
    for (bListNode* c = line->firstChild; c; c = c->next) {
        chars.push_back(c);
        exact = exact && c->firstChild != nullptr;
    }
    exact = exact && (chars.empty() || distinct_strokes(chars));
    struct Pending {
        std::vector<bListNode*> strokes;
        SortedBounds bounds;
    };
    std::unordered_map<bListNode*, Pending> pending;
    auto take = [&](bListNode* c) {
        Pending p;
        if (auto it = pending.find(c); it != pending.end()) {
            p = std::move(it->second);
            pending.erase(it);
            return p;
        }
        for (bListNode* s = c->firstChild; s; s = s->next) {
            p.strokes.push_back(s);
            p.bounds.add(s);
        }
        return p;
    };
    auto merge = [&](bListNode* into, bListNode* c) {
        if (!exact) {
            MergeChar(tree, into, c);
            return;
        }
        Pending from = take(c);
        auto it = pending.find(into);
        if (it == pending.end()) it = pending.emplace(into, take(into)).first;
        Pending& to = it->second;
        if (to.strokes.size() < from.strokes.size()) std::swap(to.strokes, from.strokes);
        to.strokes.insert(to.strokes.end(), from.strokes.begin(), from.strokes.end());
        to.bounds.join(from.bounds);
        into->set_rect(to.bounds.rect());
        c->firstChild = nullptr;
        ReturnCharacter(tree, c);
    };
    bool any = true;
    while (any) {
        any = false;
        for (bListNode* c = line->firstChild; c;) {
            bListNode* into = nullptr;
            for (bListNode* p = c->prev; p && !into; p = p->prev) {
                const int overlap = std::min(c->right, p->right) - std::max(c->left, p->left);
                const int narrower = std::min(c->right - c->left, p->right - p->left);
                if (2 * overlap + 2 > narrower + 1) into = p;
            }
            if (into) {
                merge(into, c);
                c = into;
                any = true;
            } else {
                c = c->next;
            }
        }
    }
    for (auto& [c, p] : pending)
        hang_sorted(c, p.strokes);
    AdjustLineData(tree, line);
}

struct LineStats {
    int n = 0, avgH = 0, avgW = 0, avgCy = 0;
    int letterH = 0;  // mean height of the characters at least half avgH tall: dots, bars, marks left out
};

LineStats line_stats(const bListNode* line, int H) {
    LineStats s;
    int sumH = 0, sumW = 0, sumCy = 0;
    for (const bListNode* c = line->firstChild; c; c = c->next) {
        ++s.n;
        sumH += height(c);
        sumW += width(c);
        sumCy += (2 * H - c->top - c->bottom) / 2;
    }
    if (s.n > 0) {
        s.avgH = sumH / s.n;
        s.avgW = sumW / s.n;
        s.avgCy = sumCy / s.n;
        int tall = 0, sumTall = 0;
        for (const bListNode* c = line->firstChild; c; c = c->next)
            if (2 * height(c) >= s.avgH) {
                ++tall;
                sumTall += height(c);
            }
        s.letterH = tall > 0 ? sumTall / tall : s.avgH;
    }
    return s;
}

// The word-gap threshold of a line from its gaps.
int threshold(const std::vector<int16_t>& gap, int16_t gapSum, int m, int overlaps, int wideCount,
              int letterH, int meanW) {
    const int mean = m > overlaps ? gapSum / (m - overlaps) : 0;
    int T = (5 * mean + 1) / 3;
    int sc = 0, lc = 0, ss = 0, ls = 0;
    for (int i = 0; i < m; ++i) {
        const int g = gap[static_cast<size_t>(i)];
        if (g >= 1 && g <= T) {
            ++sc;
            ss += g;
        } else if (g > T && g <= 3 * T) {
            ++lc;
            ls += g;
        }
    }
    const int sa = sc > 0 ? ss / sc + 1 : 0, la = lc > 0 ? ls / lc : 0;
    if (kEnglishBuild && sa > 0 && la == 0) {
        T = 3 * T / 2;
    } else if (sa > 0 && la > 0) {
        const bool ruleB = sc > m / 2 && sa - 2 <= mean / 2 && (!kEnglishBuild || 4 * lc <= sc);
        int t;
        if (ruleB) {
            t = lc < 2 ? 3 * sa : 2 * (sa + la) / 3 + 10;
            T = t < 2 * sa ? 2 * sa : std::min(t, 8 * sa);
        } else {
            t = lc < 2 ? 3 * sa : (sa + 2 * la) / 3 + 1;
            T = t < 2 * sa ? 2 * sa : std::min(t, 4 * sa);
        }
    }
#if HWR_IS_ENGLISH
    if (overlaps > m / 4) bItalicLine = 1;
#endif
    if (overlaps > m / 8 || wideCount > 1)
        T = 3 * T / 4;
    else if (4 * sa < la && sc + overlaps >= 0.85 * m)
        T = 4 * T / 5;
    // A line of overlapping characters has no mean gap; an overlap (gap 0) is never a word gap.
    T = std::max(T, 1);
    // A line that holds one word has only the word's own gaps to go by: pen lifts of a few units in
    // joined writing, of up to a third of the letter height between letters written apart, up to half
    // of it where every letter stands apart with clear lifts, and the largest of them would pass as a
    // word gap. The floor is measured by the letters, not by the mean of all characters, which an i's
    // dot or a full stop standing alone pulls down.
    const bool apart = wideCount == 0 && kLetterHeightPerApartWidth * meanW >= letterH &&
                       kLetterHeightPerApartLift * sa >= letterH;
    if (kEnglishBuild)
        T = std::max(T, letterH / (apart ? kLetterHeightPerWordGapApart : kLetterHeightPerWordGap));
    return T;
}

// Page-wide counters of the word pass.
struct WordPass {
    int run = 0;   // characters since the last word end
    int sure = 0;  // sure word gaps so far
};

// Gives `c` the word number w and merges the characters before it that still have none.
void end_word(bList* tree, bListNode* c, int w) {
    c->key = static_cast<uint32_t>(w);
    std::vector<bListNode*> run;
    for (bListNode* p = c->prev; p && p->key == 0; p = p->prev)
        run.push_back(p);
    if (!run.empty()) merge_run(tree, c, run);
}

#if HWR_IS_ENGLISH
// The English word pass: sure word gaps end words, doubtful ones are recorded for the dictionary test.
int16_t english_word_pass(HWRData* handle, PageParam* page, point_type* points, bListNode* line,
                          const std::vector<bListNode*>& chars, const std::vector<int16_t>& gap,
                          const std::vector<int16_t>& mark, int T, int m, int overlaps, WordPass& pass) {
    const int aslMean = Count_Stroke_ASL_Length(page, points);
    const int16_t t90 = static_cast<int16_t>(9 * T / 10), t75 = static_cast<int16_t>(3 * T / 4),
                  t60 = static_cast<int16_t>(3 * T / 5), t120 = static_cast<int16_t>(6 * T / 5),
                  t110 = static_cast<int16_t>(11 * T / 10), t150 = static_cast<int16_t>(3 * T / 2);
    const float t85 = 0.85f * T;
    const int asl180 = 9 * aslMean / 5, asl120 = 6 * aslMean / 5, asl160 = 8 * aslMean / 5;

    std::vector<SpaceCandidate> records;
    int w = 1;
    for (int i = 0; i < m; ++i) {
        bListNode* c = chars[static_cast<size_t>(i)];
        bListNode* next = chars[static_cast<size_t>(i + 1)];
        const int g = gap[static_cast<size_t>(i)];
        const int afterMark = i > 0 ? mark[static_cast<size_t>(i - 1)] : 0;
        const int asl =
            Count_ASL_Length_By_Strokeindex(page, points, last_stroke_key(c), last_stroke_key(next));
        enum { kNothing, kSure, kSplit, kUnsplit } decision = kNothing;
        if (g < 1 && !afterMark) {
            // An overlap, or a mark that closes c's word: however low a line of touching letters puts
            // its threshold (9T/10 and 3T/4 reach 0 at T = 1), the pair stays within a word.
        } else if (g >= T || (g >= t90 && g < T && asl > asl180)) {
            if (afterMark)
                decision = kSure;
            else if (g <= t120)
                decision = kSplit;
            else if (g > t150)
                decision = kSure;
            else
                decision = asl >= asl160 ? kSure : kSplit;
        } else if (afterMark) {
            decision = kSure;
        } else if (g >= t75 || (g >= t60 && asl >= asl120)) {
            decision = kUnsplit;
        } else if (pass.run == 1 && asl >= aslMean && g >= t60) {
            decision = kUnsplit;
        }
        if (decision == kSplit) {
            if (records.size() < static_cast<size_t>(4 * (i + 1))) {
                SpaceCandidate r{};
                r.word = static_cast<int16_t>(w);
                r.chain = static_cast<int16_t>(pass.sure);
                r.kind = 2;
                r.clear = overlaps > m / 8 ? g >= t120 : g >= t110;
                records.push_back(r);
            } else {
                decision = kSure;
            }
        }
        if (decision == kSure) ++pass.sure;
        if (decision == kSure || decision == kSplit) {
            if (afterMark)
                for (SpaceCandidate& r : records)
                    if (r.word == w) r.closing = 1;
            end_word(&page->tree, c, w++);
            pass.run = 1;
            continue;
        }
        if (decision == kUnsplit && records.size() < static_cast<size_t>(4 * (i + 1))) {
            SpaceCandidate r{};
            r.word = static_cast<int16_t>(w);
            r.stroke = static_cast<int16_t>(last_stroke_key(c));
            r.chain = -1;
            r.kind = 1;
            r.clear = g <= t85;
            records.push_back(r);
        }
        ++pass.run;
    }
    end_word(&page->tree, chars.back(), w);
    ++pass.run;

    if (!records.empty() && Split_Merge_Space_ByDict(handle, page, &page->tree, line, records.data(),
                                                     static_cast<int>(records.size())) != 0)
        return 254;
    return 0;
}

#endif

int16_t group_line(HWRData* handle, PageParam* page, point_type* points, bListNode* line, WordPass& pass) {
    bList* tree = &page->tree;
    const int H = page->maxY;
    merge_overlapping(tree, line);
    const LineStats st = line_stats(line, H);
    if (st.n == 0) return 0;
    const int avgH = st.avgH, avgW = st.avgW, avgCy = st.avgCy;
    std::vector<bListNode*> chars;
    for (bListNode* c = line->firstChild; c; c = c->next) {
        c->key = 0;
        chars.push_back(c);
    }
    const int n = st.n, m = n - 1;
    std::vector<int16_t> gap(static_cast<size_t>(n), 0), mark(static_cast<size_t>(n), 0);
    int wideCount = 0;
    for (const bListNode* c : chars)
        if (width(c) >= 3 * (c->top - c->bottom) + 3 && c->top - c->bottom >= static_cast<int>(avgH * 0.7))
            ++wideCount;

    int16_t gapSum = 0;
    int overlaps = 0;
    auto as_mark = [&](int i) {
        gap[static_cast<size_t>(i)] = 0;
        mark[static_cast<size_t>(i)] = 1;
        if (kEnglishBuild && i > 0 && mark[static_cast<size_t>(i - 1)]) {
            // Two marks in a row: the first one is a plain character again.
            const bListNode* c = chars[static_cast<size_t>(i)];
            const bListNode* p = chars[static_cast<size_t>(i - 1)];
            gap[static_cast<size_t>(i - 1)] = static_cast<int16_t>(c->left - p->right);
            gapSum = static_cast<int16_t>(gapSum + gap[static_cast<size_t>(i - 1)]);
            mark[static_cast<size_t>(i - 1)] = 0;
        }
    };
    for (int i = 0; i < m; ++i) {
        bListNode* c = chars[static_cast<size_t>(i)];
        bListNode* next = chars[static_cast<size_t>(i + 1)];
        const int afterMark = i > 0 ? mark[static_cast<size_t>(i - 1)] : 0;
#if HWR_IS_ENGLISH
        const bool comma = IsCommaChar(handle, page, points, line, c, next, avgH, avgW, avgCy, afterMark);
        const bool narrow = next->right - next->left < 2 * avgW / 5;
#else
        (void)afterMark;
        const bool comma = IsCommaChar(page, points, line, next, avgH, avgW, avgCy);
        const bool narrow = width(next) < avgW / 3;
#endif
        if (comma) {
            as_mark(i);
            continue;
        }
        if (height(next) < avgH / 4 && narrow && avgCy < H - next->bottom) {
            bool dot = false;
            for (const bListNode* x : chars)
                if (x != next && height(x) < avgH / 4 && width(x) < avgW / 4 && H - x->top <= avgCy &&
                    x->left >= next->left - avgW / 2 && x->right <= next->right + avgW / 2) {
                    dot = true;
                    break;
                }
            if (!dot && kEnglishBuild) {
                const int mid = (next->left + next->right) / 2;
                for (int k = i + 2; k < n && !dot; ++k) {
                    const bListNode* x = chars[static_cast<size_t>(k)];
                    const bool small = height(x) < 3 * avgH / 4 && width(x) < 3 * avgW / 4;
                    dot = !small && static_cast<int16_t>(x->left - avgW) <= mid &&
                          static_cast<int16_t>(x->right + avgW) >= mid;
                }
            }
            if (!dot) {
                as_mark(i);
                continue;
            }
            gap[static_cast<size_t>(i)] = static_cast<int16_t>(next->left - c->right);
            gapSum = static_cast<int16_t>(gapSum + gap[static_cast<size_t>(i)]);
            continue;
        }
        const int g = next->left - c->right;
        if (g < 1) {
            ++overlaps;
            gap[static_cast<size_t>(i)] = 0;
        } else {
            gap[static_cast<size_t>(i)] = static_cast<int16_t>(g);
            gapSum = static_cast<int16_t>(gapSum + g);
        }
    }

    const int T = threshold(gap, gapSum, m, overlaps, wideCount, st.letterH, avgW);
#if HWR_IS_ENGLISH
    return english_word_pass(handle, page, points, line, chars, gap, mark, T, m, overlaps, pass);
#else
    (void)handle;
    (void)pass;
    // A word ends at a gap of at least the threshold and after a punctuation mark.
    int w = 1;
    for (int i = 0; i < m; ++i) {
        const bool ends = gap[static_cast<size_t>(i)] >= T || (i > 0 && mark[static_cast<size_t>(i - 1)]);
        if (ends) end_word(tree, chars[static_cast<size_t>(i)], w++);
    }
    end_word(tree, chars.back(), w);
    return 0;
#endif
}

// The points of a one-stroke character's stroke with its terminator, or empty.
std::vector<point_type> stroke_copy(const PageParam* page, const point_type* points, const bListNode* c) {
    std::vector<point_type> out;
    if (tree_stroke_count(c) != 1) return out;
    const int s = static_cast<int16_t>(c->firstChild->key);
    if (s < 0 || s >= page->strokeCount) return out;
    const int from = s == 0 ? 0 : page->strokeEnd[s - 1];
    for (int i = from; i < page->strokeEnd[s]; ++i)
        out.push_back(points[i]);
    return out;
}

// Builds the tree of the page's one group and lines, then the words of every line.
int16_t build_tree(HWRData* handle, PageParam* page, uint32_t mode, point_type* points, int32_t separate,
                   int16_t kind) {
    bList* tree = &page->tree;
    if (!separate) {
        if (InitGroup(page) < 0) return 254;
    } else {
        GetInkInfo(page);
        if (RequestGroup(tree, nullptr, nullptr, TreeRect{0, 0, 0, 0}) == nullptr) return 254;
    }
    bListNode* group = tree->firstGroup;
    if (group == nullptr) return 254;
    if (kEnglishBuild && kind == 2) {
        if (bListNode* line = group->firstChild) {
            std::vector<bListNode*> run;
            for (bListNode* c = line->firstChild ? line->firstChild->next : nullptr; c; c = c->next)
                run.push_back(c);
            if (!run.empty()) merge_run(tree, line->firstChild, run);
            AdjustLineData(tree, line);
        }
        return 0;
    }
    if (separate && lines_from_finder(handle, page, mode, points, group) != 0) return 254;
    WordPass pass;
    for (bListNode* line = group->firstChild; line; line = line->next)
        if (line->firstChild && group_line(handle, page, points, line, pass) != 0) return 254;
    return 0;
}

}  // namespace

#if HWR_IS_ENGLISH
int IsCommaChar(HWRData*, PageParam* page, const point_type* points, bListNode* line, bListNode* previous,
                bListNode* c, int avgH, int avgW, int avgCy, int afterMark) {
    const std::vector<point_type> pts = stroke_copy(page, points, c);
    if (pts.size() < 2) return 0;
    const point_type* first = &pts[0];
    const point_type* last = &pts[pts.size() - 2];
    if (DetectLine1(pts.data(), first, last, avgH, avgW, 0) == 0) return 0;
    const int H = page->maxY;
    const int dir = dir_64(first->x, first->y, last->x, last->y);
    const int dist = Euclidean_Distance(first->x, last->x, first->y, last->y);
    const int16_t ext = static_cast<int16_t>(page->maxY - page->minY);
    const int minY = page->minY;
    if (dir < 35 || dir > 56 || dist > 1.25 * std::max(avgH, avgW)) return 0;
    const bListNode* next = c->next;
    const int y0 = first->y, y1 = last->y;
    bool tallPrev = false;
    int Pu = 0, Pl = 0;
    if (previous) {
        Pu = H - previous->top;
        Pl = H - previous->bottom;
        tallPrev = Pl >= minY + 4 * ext / 5 && Pl - Pu >= ext / 2;
    }
    auto within = [&](const bListNode* x, int widen) {
        return x->left >= c->left - widen && x->right <= c->right + widen;
    };
    if (y0 >= avgCy && (y1 >= minY + 3 * ext / 4 || (tallPrev && y1 >= (Pl + Pu) / 2))) {
        for (const bListNode* x = line->firstChild; x; x = x->next)
            if (x != c && height(x) < avgH / 3 && width(x) < avgW / 3 && H - x->top <= avgCy &&
                within(x, avgW))
                return 0;
        if (!previous || !next) return 1;
        if (c->left - previous->right >= avgW) return 1;
        if (next->left - c->right >= 4 * avgW / 5) return 1;
        return 0;
    }
    if (y0 < minY + ext / 5 && y1 < minY + ext / 4) {
        const int mid = (c->left + c->right) / 2;
        const int widen = afterMark ? 2 * avgW / 3 : 2 * avgW;
        for (const bListNode* x = line->firstChild; x; x = x->next) {
            if (x == c) continue;
            const bool small = height(x) < avgH / 3 && width(x) < avgW / 3;
            if (small && within(x, avgW) && H - x->top < y0) return 0;
            const bool notSmall = !(height(x) < avgH / 2 && width(x) < 2 * avgW / 3);
            if (notSmall && x->left - widen <= mid && x->right + widen >= mid) return 0;
        }
        if (afterMark) return 1;
        if (!previous && !next) return 1;
        const int gapPrev = previous ? c->left - previous->right : 0;
        return gapPrev < 2 * avgW ? 1 : 0;
    }
    return 0;
}

int16_t Build_Blist_Without_RecogResult(HWRData* handle, PageParam* page, uint32_t mode, point_type* points,
                                        int32_t separate, int16_t kind) {
    return build_tree(handle, page, mode, points, separate, kind);
}

#else

int IsCommaChar(PageParam* page, const point_type* points, bListNode* line, bListNode* c, int avgH, int avgW,
                int avgCy) {
    const std::vector<point_type> pts = stroke_copy(page, points, c);
    if (pts.size() < 2) return 0;
    const point_type* first = &pts[0];
    const point_type* last = &pts[pts.size() - 2];
    if (DetectLine(pts.data(), first, last) == 0) return 0;
    const int H = page->maxY;
    const int dir = dir_64(first->x, first->y, last->x, last->y);
    const int dist = Euclidean_Distance(first->x, last->x, first->y, last->y);
    const int16_t low = static_cast<int16_t>(page->minY + 3 * (page->maxY - page->minY) / 4);
    if (dir < 35 || dir > 56 || dist > 1.25 * std::max(avgH, avgW)) return 0;
    if (first->y < avgCy || last->y < low) return 0;
    for (const bListNode* x = line->firstChild; x; x = x->next)
        if (x != c && height(x) < avgH / 4 && width(x) < avgW / 4 && H - x->top <= avgCy &&
            x->left >= c->left - avgW / 3 && x->right <= c->right + avgW / 3)
            return 0;
    const bListNode* previous = c->prev;
    const bListNode* next = c->next;
    if (!previous || !next) return 1;
    if (c->left - previous->right < avgW / 3 && next->left - c->right < avgW / 3)
        return dir >= 37 && dir <= 43;
    return 1;
}

int16_t Build_Blist_Without_RecogResult(HWRData* handle, PageParam* page, uint32_t mode, point_type* points,
                                        int32_t separate) {
    return build_tree(handle, page, mode, points, separate, 0);
}

#endif

HWR_NAMESPACE_END
