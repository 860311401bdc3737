// Steps the late line passes share: copying a block recognition into a character node, and recognising
// consecutive character nodes as one character and merging them when the reading is the one wanted.
#include <algorithm>

#include "segment.h"

HWR_NAMESPACE_BEGIN

int DumpRecogResult2Char(const RecogOut* r, bListNode* node) {
    node->left = r->left;
    node->top = r->top;
    node->right = r->right;
    node->bottom = r->bottom;
    const int n = std::clamp<int>(r->count, 0, 10);
    node->candCount = static_cast<uint16_t>(n);
    if (n == 0) return 0;
    for (int i = 0; i < n; ++i) {
        node->candCode[i] = r->code(i);
        node->candScore[i] = static_cast<int16_t>(r->score(i));
        node->candAux[i] = r->aux(i);
    }
    // A code sequence keeps its length and reference beside its one candidate.
    if (node->candCode[0] == 0xFFFF && n == 1)
        for (int k = 0; k < 5; ++k)
            node->candCode[1 + k] = r->words[3 * r->count + k];
    return n;
}

int MergeCharR(LineParam& rec, bListNode* first, int n, uint16_t required) {
    const RecogOut* r = RecognizeCharNode(rec, first, n, false);
    if (r == nullptr || r->count <= 0) return 0;
    if (required != 0 && r->code(0) != required) return 0;
    for (int i = 1; i < n && first->next; ++i)
        MergeChar(rec.tree, first, first->next);
    DumpRecogResult2Char(r, first);
    return 1;
}

HWR_NAMESPACE_END
