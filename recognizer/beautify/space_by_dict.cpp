// Doubtful word gaps of an English line settled by the dictionary: a word is split after a stroke when
// both parts read as words and the whole is not a likelier word; words are joined when together they
// read as a likelier word than apart.
#include <hwrkernel/english_dictionary.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "word_ink_tree.h"

// Each candidate gap names a word by its key and is handled by its kind: unsplit may cut one word
// in two, join may merge neighbours. Both gather the stroke indexes, copy that ink into a buffer
// of its own, have the recogniser read whole and parts afresh, and compare dictionary ranks, where
// a smaller rank is commoner. The tree is edited in place, so later candidates see the words as
// earlier ones left them.
HWR_NAMESPACE_BEGIN

#if HWR_IS_ENGLISH
namespace {

constexpr int kResultWords = 1024;  // the 2,048-byte result buffers

// Strokes of the words, in their order, as one sentence point list.
bool build_ink(const PageParam* page, const point_type* points, const std::vector<int>& keys,
               std::unique_ptr<point_type[]>& out) {
    // strokeEnd holds the index just past each stroke's end mark, so a stroke's length is the
    // difference of two neighbouring ends, mark included. With ends 5 and 9, stroke 1 takes 4
    // entries: points 5 to 7 and its mark. The one extra entry allocated serves an empty key list,
    // which still needs a closing mark.
    size_t n = 0;
    for (int s : keys)
        n += static_cast<size_t>(page->strokeEnd[s] - (s == 0 ? 0 : page->strokeEnd[s - 1]));
    out.reset(new (std::nothrow) point_type[n + 1]);
    if (!out) return false;
    size_t w = 0;
    for (int s : keys) {
        const int from = s == 0 ? 0 : page->strokeEnd[s - 1];
        for (int i = from; i < page->strokeEnd[s] - 1; ++i)
            out[w++] = points[i];
        out[w++] = {-1, -1};
    }
    if (w == 0) out[w++] = {-1, -1};
    // The last stroke's mark is overwritten by the mark that ends the whole sentence, so no stroke
    // mark stands before it.
    out[w - 1] = {-1, 0};
    return true;
}

// The first reading of the kernel's word recogniser for the strokes; false when memory or a
// recognition step fails.
bool read_strokes(HWRData* handle, const PageParam* page, const point_type* points,
                  const std::vector<int>& keys, std::string* reading) {
    std::unique_ptr<point_type[]> ink;
    if (!build_ink(page, points, keys, ink)) return false;
    std::unique_ptr<int16_t[]> result(new (std::nothrow) int16_t[kResultWords]());
    if (!result) return false;
    if (QZHWRProcessStrokes_for_Alpha_eng(handle, ink.get(), result.get()) != 0) return false;
    if (QZHWRFinalProcess_for_Alpha_eng(handle, result.get()) != 0) return false;
    reading->clear();
    // The reading ends at the first zero code, and only the low byte of each code is kept.
    for (int i = 0; i < kResultWords && result[i] != 0; ++i)
        reading->push_back(static_cast<char>(result[i] & 0xFF));
    return true;
}

// Whether the reading is an English word, with its rank byte (smaller is commoner). One letter counts as
// a word: a common one for "a" and "I", a rare one otherwise.
bool word_rank(HWRData* handle, const std::string& word, int* rank) {
    if (word.empty()) return false;
    if (word.size() == 1) {
        *rank = word == "a" || word == "I" ? 20 : 170;
        return true;
    }
    const uint8_t* dict = GetConstantPointer(handle, "DictEng");
    uint8_t attr = 0;
    // Both searches report a hit by returning 0. The second runs only when the first misses, and
    // the rank is whatever the successful one left in attr.
    if (WordSearch(handle, word.c_str(), 0xFFFF, dict, &attr) == 0 ||
        PrototypeSearch(handle, word.c_str(), &attr) == 0) {
        *rank = attr;
        return true;
    }
    return false;
}

std::vector<int> strokes_of(const bListNode* w) {
    std::vector<int> keys;
    for (const bListNode* s = w->firstChild; s; s = s->next)
        keys.push_back(static_cast<int16_t>(s->key));
    return keys;
}

bool common_part(const std::string& part) {
    return part.size() > 1 || part == "a" || part == "I";
}

class SpaceDecider {
  public:
    SpaceDecider(HWRData* h, PageParam* p, bList* t, bListNode* l)
        : handle_(h), page_(p), tree_(t), line_(l) {}

    bool unsplit(bListNode* w, const SpaceCandidate& c) {
        const std::vector<int> all = strokes_of(w);
        const auto at = std::find(all.begin(), all.end(), c.stroke);
        // An unknown stroke, or the word's last one, leaves nothing to the right to cut off. That
        // counts as done, not as a failure: false is kept for a reading that could not be made.
        if (at == all.end() || at + 1 == all.end()) return true;
        const std::vector<int> left(all.begin(), at + 1), right(at + 1, all.end());
        std::string whole, l, r;
        if (!read(all, &whole) || !read(left, &l) || !read(right, &r)) return false;
        int rL = 0, rR = 0, rW = 0;
        if (!word_rank(handle_, l, &rL) || !word_rank(handle_, r, &rR)) return true;
        bool split;
        // The whole is no word here, so the parts need less proof. Without closing, one part
        // ranked below 151 is enough: ranks 170 and 140 split, 170 and 160 do not unless the whole
        // has 15 letters or more. With closing, both must be at most 90 or the whole that long,
        // and clear forbids the split.
        if (!word_rank(handle_, whole, &rW)) {
            if (!c.closing)
                split = rL < 151 || rR < 151 || whole.size() >= 15;
            else
                split = !c.clear && ((rL <= 90 && rR <= 90) || whole.size() >= 15);
        } else {
            // A much commoner part wins: with ranks 20 and 60 against a whole of 100, 20 is within
            // 100 / 4, and even a clear candidate splits since 100 >= 83 and 60 < 181. Otherwise
            // the whole must be rare: with 50 and 70 against 120, 50 is over 30 but within 60, so
            // only a candidate that is not clear splits, and neither part may be a stray letter.
            const int m = std::min(rL, rR), M = std::max(rL, rR);
            if (m <= rW / 4)
                split = !c.clear || (rW >= 83 && M < 181) || (rW >= 61 && M <= 50);
            else
                split = rW >= 115 && m <= rW / 2 && !c.clear && common_part(l) && common_part(r);
        }
        if (split) SplitCharByStrokeIndex(tree_, line_, w, c.stroke);
        return true;
    }

    bool join(bListNode* w, const SpaceCandidate& c, int chain) {
        // A long chain is judged as one word, without reading the parts. Chain counts gaps, so a
        // chain of 3 gathers the strokes of four words, with keys first to first + 3.
        if (chain > 2) {
            std::vector<int> keys;
            const int first = static_cast<int>(w->key);
            for (const bListNode* x = line_->firstChild; x; x = x->next)
                if (static_cast<int>(x->key) >= first && static_cast<int>(x->key) <= first + chain)
                    for (int s : strokes_of(x))
                        keys.push_back(s);
            std::string whole;
            if (!read(keys, &whole)) return false;
            int rW = 0;
            // A join of this many pieces needs a whole of at least seven letters with rank 100 or
            // better. Each merge takes the word now following w, so w stays the one that grows.
            if (whole.size() >= 7 && word_rank(handle_, whole, &rW) && rW <= 100)
                for (int k = 0; k < chain && w->next; ++k)
                    MergeChar(tree_, w, w->next);
            return true;
        }
        bListNode* n = w->next;
        if (n == nullptr) return true;
        std::vector<int> all = strokes_of(w);
        const std::vector<int> left = all, right = strokes_of(n);
        all.insert(all.end(), right.begin(), right.end());
        std::string whole, l, r;
        if (!read(all, &whole) || !read(left, &l) || !read(right, &r)) return false;
        int rL = 0, rR = 0, rW = 0;
        const bool wholeWord = word_rank(handle_, whole, &rW);
        // The length tests come first, so one-letter readings never count as parts. The branch
        // without known parts asks for two letters as well, so a one-letter word is not joined
        // here.
        const bool parts =
            l.size() >= 2 && r.size() >= 2 && word_rank(handle_, l, &rL) && word_rank(handle_, r, &rR);
        bool merge = false;
        // With parts ranked 100 and 60 and a whole of 40, a candidate that is not clear joins, as
        // 40 is below both. A clear one needs 50 and 30 or better, so those words stay apart.
        if (parts && wholeWord)
            merge = (!c.clear && rW <= rL && rW <= rR) || (c.clear && rW <= rL / 2 && rW <= rR / 2);
        else if (wholeWord)
            merge = !c.clear && l.size() >= 2 && r.size() >= 2;
        if (merge) MergeChar(tree_, w, n);
        return true;
    }

  private:
    bool read(const std::vector<int>& keys, std::string* out) {
        return read_strokes(handle_, page_, page_->points, keys, out);
    }

    HWRData* handle_;
    PageParam* page_;
    bList* tree_;
    bListNode* line_;
};

}  // namespace

int16_t Split_Merge_Space_ByDict(HWRData* handle, PageParam* page, bList* tree, bListNode* line,
                                 SpaceCandidate* candidates, int count) {
    SpaceDecider decide(handle, page, tree, line);
    for (int i = 0; i < count; ++i) {
        const SpaceCandidate& c = candidates[i];
        int chain = 1;
        // Counts this candidate and the later ones of the same chain, so its first member sees the
        // full length and the following ones a shorter rest.
        if (c.kind == 2)
            for (int k = i + 1; k < count; ++k)
                if (candidates[k].kind == 2 && candidates[k].chain == c.chain) ++chain;
        for (bListNode* w = line->firstChild; w; w = w->next) {
            if (static_cast<int>(w->key) != c.word) continue;
            const bool ok = c.kind == 1   ? decide.unsplit(w, c)
                            : c.kind == 2 ? decide.join(w, c, chain)
                                          : true;
            // Stops at the first failed reading; splits and joins already made stay in the tree.
            if (!ok) return 254;
        }
    }
    return 0;
}

#endif

HWR_NAMESPACE_END
