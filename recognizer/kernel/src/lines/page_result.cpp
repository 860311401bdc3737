// Page result buffers: the recognised ink tree written into the caller's buffer of 16-bit words in one of
// six layouts, in the input frame, truncated at a line or character boundary when the buffer is short.
#include <algorithm>
#include <vector>

#include "segment.h"

HWR_NAMESPACE_BEGIN
namespace {

constexpr int kMaxDumpLines = 100;

// Candidate i of a node: a word node of the English line path keeps more than ten letters in its three
// arrays read as one string.
uint16_t candidate(const bListNode* c, int i) {
    if (i < 10) return c->candCode[i];
    if (i < 20) return static_cast<uint16_t>(c->candAux[i - 10]);
    return static_cast<uint16_t>(c->candScore[i - 20]);
}
int16_t aux_of(const bListNode* c, int i) {
    return c->candCount > 10 || i >= 10 ? -1 : c->candAux[i];
}
int cand_count(const bListNode* c) {
    return std::min<int>(c->candCount, 30);
}

struct Writer {
    PageParam* page;
    int16_t* buf;
    int capacity;
    int cursor = 1;

    void put(int v) { buf[cursor++] = static_cast<int16_t>(v); }
    void rect(const bListNode* n) {
        put(n->left);
        put(page->maxY - n->top);
        put(n->right);
        put(page->maxY - n->bottom);
    }
};

void turn_back(PageParam* page, bListNode* n) {
    TreeRect r = n->rect();
    deRotationRECT(&r, 1, page->maxX, page->maxY);
    n->set_rect(r);
}

int stroke_count(const bListNode* c) {
    return ChildCount(c);
}

// Sequence words of a node, or null for a plain candidate list; a full buffer gives the empty sequence.
const int16_t* sequence_of(const PageParam* page, const bListNode* c, int* n, bool* empty) {
    *empty = false;
    if (kEnglishBuild || c->candCount == 0 || c->candCode[0] != 0xFFFF) return nullptr;
    const int16_t* words = sequence_words(page->seqBuf, c->candCode, n);
    if (!words) {
        *n = 1;
        *empty = true;
    }
    return words;
}

// Types 1, 2, 4 and 5: a line header, then the characters with their candidates.
int dump_lines(PageParam* page, int16_t* buffer, int capacity, int type) {
    if (capacity <= 0) return 0;
    bList& tree = page->tree;
    buffer[0] = 0;
    if (tree.firstGroup == nullptr && (type == 1 || type == 2)) return 1;
    if (capacity == 1) return 1;
    Writer w{page, buffer, capacity};
    const bool kinded = type >= 4;
    const bool pairs = type == 2 || type == 5;
    const int header = kinded ? 6 : 5;
    int lines = 0;
    bool full = false;
    for (bListNode* g = tree.firstGroup; g && !full; g = g->next) {
        const bool vertical = hwr::is_vertical_group(g);
        for (bListNode* l = g->firstChild; l; l = l->next) {
            if (w.cursor + header >= capacity) {
                full = true;
                break;
            }
            if (vertical) turn_back(page, l);
            if (kinded) w.put(vertical ? 0x2000 : 0x1000);
            w.rect(l);
            const int countAt = w.cursor++;
            int written = 0;
            for (bListNode* c = l->firstChild; c; c = c->next) {
                int n = cand_count(c);
                bool empty = false;
                const int16_t* seq = kinded ? sequence_of(page, c, &n, &empty) : nullptr;
                const bool isSeq = seq != nullptr || empty;
                const int k = kinded ? stroke_count(c) : 0;
                const int size = 5 + n + (pairs ? n : 0) + (kinded ? 1 + k : 0);
                if (w.cursor + size >= capacity) break;
                if (vertical) turn_back(page, c);
                w.rect(c);
                if (isSeq) {
                    w.put(0x8000 | n);
                    for (int i = 0; i < n; ++i) {
                        w.put(empty ? 0x3001 : seq[i]);
                        if (pairs) w.put(-1);
                    }
                } else {
                    w.put(n);
                    for (int i = 0; i < n; ++i) {
                        w.put(candidate(c, i));
                        if (pairs) w.put(aux_of(c, i));
                    }
                }
                if (kinded) {
                    w.put(k);
                    for (const bListNode* s = c->firstChild; s; s = s->next)
                        w.put(static_cast<int16_t>(s->key & 0xFFFF));
                }
                ++written;
            }
            buffer[countAt] = static_cast<int16_t>(written);
            ++lines;
        }
    }
    buffer[0] = static_cast<int16_t>(lines);
    if (w.cursor < capacity) buffer[w.cursor] = 0;
    return 1;
}

}  // namespace

int DumpResultPage0(PageParam* page, int16_t* buffer, int capacity) {
    if (capacity <= 0) return 0;
    const int strokes = page->strokeCount;
    int L = 0, C = 0, K = 0;
    for (bListNode* g = page->tree.firstGroup; g; g = g->next)
        for (bListNode* l = g->firstChild; l && L < kMaxDumpLines; l = l->next) {
            int chars = 0;
            for (bListNode* c = l->firstChild; c && C < strokes; c = c->next) {
                page->dumpCharCodes[C] = static_cast<int16_t>(c->candCount ? c->candCode[0] : 0);
                int k = 0;
                for (const bListNode* s = c->firstChild; s && K < strokes; s = s->next) {
                    page->dumpStrokeOrder[K++] = static_cast<int16_t>(s->key);
                    ++k;
                }
                page->dumpCharStrokes[C++] = static_cast<int16_t>(k);
                ++chars;
            }
            page->dumpLineChars[L++] = static_cast<int16_t>(chars);
        }
    if (L + 2 * C + strokes + 2 > capacity) return -1;
    int w = 0;
    buffer[w++] = static_cast<int16_t>(L);
    for (int i = 0; i < L; ++i)
        buffer[w++] = page->dumpLineChars[i];
    buffer[w++] = static_cast<int16_t>(C);
    for (int i = 0; i < C; ++i)
        buffer[w++] = page->dumpCharCodes[i];
    for (int i = 0; i < C; ++i)
        buffer[w++] = page->dumpCharStrokes[i];
    for (int i = 0; i < K; ++i)
        buffer[w++] = page->dumpStrokeOrder[i];
    return 1;
}

int DumpResultPage1(PageParam* page, int16_t* buffer, int capacity) {
    return dump_lines(page, buffer, capacity, 1);
}

int DumpResultPage2(PageParam* page, int16_t* buffer, int capacity) {
    return dump_lines(page, buffer, capacity, 2);
}

int DumpResultPage3(PageParam* page, int16_t* buffer, int capacity) {
    if (capacity <= 0) return 0;
    buffer[0] = 0;
    int used = 1, lines = 0;
    std::vector<int16_t> keys;
    for (bListNode* g = page->tree.firstGroup; g; g = g->next) {
        const bool vertical = hwr::is_vertical_group(g);
        for (bListNode* l = g->firstChild; l; l = l->next) {
            if (used + 6 >= capacity) {
                buffer[0] = static_cast<int16_t>(lines);
                return 1;
            }
            keys.clear();
            for (const bListNode* c = l->firstChild; c; c = c->next)
                for (const bListNode* s = c->firstChild; s; s = s->next)
                    keys.push_back(static_cast<int16_t>(s->key));
            std::stable_sort(keys.begin(), keys.end());
            const int S = std::min<int>(static_cast<int>(keys.size()), capacity - used - 7);
            if (S <= 0) {
                buffer[0] = static_cast<int16_t>(lines);
                return 1;
            }
            if (vertical) turn_back(page, l);
            int w = used;
            buffer[w++] = static_cast<int16_t>(vertical ? 0x2000 : 0x1000);
            buffer[w++] = l->left;
            buffer[w++] = static_cast<int16_t>(page->maxY - l->top);
            buffer[w++] = l->right;
            buffer[w++] = static_cast<int16_t>(page->maxY - l->bottom);
            buffer[w++] = static_cast<int16_t>(S);
            for (int i = 0; i < S; ++i)
                buffer[w++] = keys[static_cast<size_t>(i)];
            used = w;
            ++lines;
        }
    }
    buffer[0] = static_cast<int16_t>(lines);
    return 1;
}

int DumpResultPage45(PageParam* page, int16_t* buffer, int capacity) {
    return dump_lines(page, buffer, capacity, page->resultType == 4 ? 4 : 5);
}

int DumpResultPage(PageParam* page, int16_t* buffer, int capacity) {
    switch (page->resultType) {
        case 0:
            DumpResultPage0(page, buffer, capacity);
            break;
        case 1:
            DumpResultPage1(page, buffer, capacity);
            break;
        case 2:
            DumpResultPage2(page, buffer, capacity);
            break;
        case 3:
            DumpResultPage3(page, buffer, capacity);
            break;
        case 4:
        case 5:
            DumpResultPage45(page, buffer, capacity);
            break;
        default:
            break;
    }
    return 1;
}

HWR_NAMESPACE_END
