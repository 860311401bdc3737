// The English line path: a line is cut into words by its gaps and each word is read by the English word
// recogniser; a word left unread is tried again as two halves.
#include <algorithm>
#include <memory>
#include <new>

#include "block_measures.h"

HWR_NAMESPACE_BEGIN
namespace {

using namespace measure;

// Letter i of a word node: its three candidate arrays read as one 30-word string.
void set_letter(bListNode* w, int i, uint16_t code) {
    if (i < 10)
        w->candCode[i] = code;
    else if (i < 20)
        w->candAux[i - 10] = static_cast<int16_t>(code);
    else
        w->candScore[i - 20] = static_cast<int16_t>(code);
}

bool narrow_tall(const bListNode* c, int H) {
    const int W = c->right - c->left + 1;
    return W < H && c->top - c->bottom >= H && c->top - c->bottom >= 4 * W;
}

LineParam on_line(const LineParam& rec, bListNode* line) {
    LineParam r = rec;
    r.line = line;
    return r;
}

}  // namespace

int MergeWordBySpace(LineParam& rec) {
    bListNode* line = rec.line;
    const int H = AvgMaxCharHeight(line);
    const int n = ChildCount(line);
    if (n < 1) return 1;
    // A line of one character is one word: it still gets its word line, or it would stay unread.
    std::unique_ptr<int16_t[]> gaps(new (std::nothrow) int16_t[static_cast<size_t>(std::max(n - 1, 1))]);
    if (!gaps) return -1;
    int sum = 0, mx = 0, k = 0;
    for (const bListNode* c = line->firstChild->next; c; c = c->next, ++k) {
        gaps[k] = static_cast<int16_t>(c->left - c->prev->right);
        sum += gaps[k];
        mx = std::max<int>(mx, gaps[k]);
    }
    // Gaps split into the small ones inside words and the middling ones between them; the join and space
    // limits sit between the two kinds, never below a quarter of the letter height.
    const int avg = n > 1 ? sum / (n - 1) : 0;
    int t = (5 * avg + 1) / 3;
    if (4 * t < H) t = H / 4;
    int smallN = 0, smallSum = 0, midN = 0, midSum = 0;
    for (int i = 0; i < n - 1; ++i) {
        const int g = gaps[i];
        if (g <= t) {
            ++smallN;
            smallSum += g;
        } else if (g <= 3 * t) {
            ++midN;
            midSum += g;
        }
    }
    const int S = smallN ? smallSum / smallN + 1 : 0;
    const int M = midN ? midSum / midN : 0;
    int join = t, space = t;
    if (S != 0 && M != 0) {
        const int mid = (S + M) / 2;
        join = mid > 3 * S ? 3 * S : std::max(std::max(mid, S + 3), 3 * S / 2);
        const int m = midN >= 2 ? (S + 2 * M) / 3 + 1 : 3 * S;
        // Evenly spaced writing has no clear word gaps: half a letter height separates words.
        if (2 * m < H && H < 12 * avg && n > 2 && 5 * mx < 12 * avg)
            space = H / 2;
        else
            space = std::clamp(m, 2 * S, 4 * S);
    }
    bList* tree = rec.tree;
    bListNode* first = tree->firstGroup;
    bListNode* group = RequestGroup(tree, first, first ? first->next : nullptr, line->rect());
    if (!group) return -1;
    bListNode* copy = RequestLine(tree, group, nullptr, nullptr, line->rect());
    if (!copy || !CopyLine(tree, copy, line)) {
        ReturnGroup(tree, group);
        return -1;
    }
    // Pieces closer than the join limit are one word; narrow tall ones (l, i, 1) join up to the space limit.
    for (bListNode* c = copy->firstChild ? copy->firstChild->next : nullptr; c;) {
        bListNode* prev = c->prev;
        bListNode* next = c->next;
        const int g = c->left - prev->right;
        if (g <= join || (g <= space && (narrow_tall(c, H) || narrow_tall(prev, H))))
            MergeChar(tree, prev, c);
        c = next;
    }
    copy->key = static_cast<uint32_t>(join) * 65536u + static_cast<uint32_t>(space & 0xFFFF);
    return 1;
}

void RecogCharEng(LineParam& rec, bListNode* word) {
    word->candCount = 0;
    word->key = 0;
    if (!GetCharInk(rec, word) || rec.wordOut == nullptr) return;
    const int r = RecogWordEng(rec.handle, rec.wordInk, 1, rec.wordOut, kWordOutWords);
    if (r < 0) return;
    const int letters = std::clamp<int>(rec.wordOut[0], 0, 30);
    for (int i = 0; i < letters; ++i)
        set_letter(word, i, static_cast<uint16_t>(rec.wordOut[1 + i]));
    word->candCount = static_cast<uint16_t>(letters);
    word->key = static_cast<uint32_t>(r);
}

bListNode* SplitWordBySpace(LineParam& rec, bListNode* word) {
    bList* tree = rec.tree;
    bListNode* wordLine = word->parent;
    bListNode* tmp = RequestLine(tree, wordLine->parent, wordLine, wordLine->next, word->rect());
    if (!tmp) return nullptr;
    bListNode* last = nullptr;
    for (const bListNode* s = word->firstChild; s; s = s->next) {
        bListNode* c = RequestCharacter(tree, tmp, last, nullptr, s->rect());
        bListNode* ns = c ? RequestStroke(tree, c, nullptr, nullptr, s->rect()) : nullptr;
        if (!ns) {
            ReturnLine(tree, tmp);
            return nullptr;
        }
        ns->key = s->key;
        last = c;
    }
    LineParam t = on_line(rec, tmp);
    MergeBlockByOverlapX(t);
    if (ChildCount(tmp) > 1) {
        bListNode* at = nullptr;
        int best = 0;
        for (bListNode* c = tmp->firstChild->next; c; c = c->next) {
            const int g = c->left - c->prev->right;
            if (g > best) {
                best = g;
                at = c;
            }
        }
        const int join = static_cast<int>(wordLine->key >> 16),
                  space = static_cast<int>(wordLine->key & 0xFFFF);
        if (at && best >= std::min(join, space)) {
            while (tmp->firstChild->next != at)
                MergeChar(tree, tmp->firstChild, tmp->firstChild->next);
            while (at->next)
                MergeChar(tree, at, at->next);
            return tmp;
        }
    }
    ReturnLine(tree, tmp);
    return nullptr;
}

void SplitWordByDict(LineParam& rec, bListNode* wordLine) {
    for (bListNode* w = wordLine->firstChild; w; w = w->next) {
        if (w->key != 0) continue;
        bListNode* halves = SplitWordBySpace(rec, w);
        if (!halves) continue;
        for (bListNode* h = halves->firstChild; h; h = h->next)
            RecogCharEng(rec, h);
        ReturnLine(rec.tree, halves);
    }
}

void PostProcessEng(LineParam& rec, bListNode* wordLine) {
    SplitWordByDict(rec, wordLine);
}

int RecogLineByWord(LineParam& rec) {
    bList* tree = rec.tree;
    bListNode* group = tree->firstGroup ? tree->firstGroup->next : nullptr;
    if (!group) return 0;
    bListNode* wordLine = group->firstChild;
    if (!wordLine) {
        ReturnGroup(tree, group);
        return 0;
    }
    for (bListNode* w = wordLine->firstChild; w; w = w->next)
        RecogCharEng(rec, w);
    SplitWordByDict(rec, wordLine);
    CopyLine(tree, rec.line, wordLine);
    ReturnGroup(tree, group);
    return 1;
}

int RecogLineEng(PageParam* page, bListNode* line) {
    LineParam rec;
    SetParamLineEng(page, &rec, line);
    MergeBlockByOverlapX(rec);
    if (MergeWordBySpace(rec) == -1) return -1;
    RecogLineByWord(rec);
    return 1;
}

HWR_NAMESPACE_END
