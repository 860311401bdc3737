// Candidate insertion and the reading-order sort of the Chinese build.
#include "ocrcharrec/cocr_candidates.h"

#include <utility>

namespace ocr {

void NodeCandInsert(OcrNode* node, EngineCharCode code, int p) {
    if (node == nullptr || p < 0 || p >= kMaxCandidates) return;
    CharCandidates& c = node->cand;
    const int count = c.count < kMaxCandidates ? c.count : kMaxCandidates;
    for (int k = 0; k < count; ++k)
        if (c.codes[k] == code) {
            std::swap(c.codes[k], c.codes[p]);
            std::swap(c.distances[k], c.distances[p]);
            return;
        }
    if (p < count) {
        const int last = count < kMaxCandidates ? count : kMaxCandidates - 1;
        for (int k = last; k > p; --k) {
            c.codes[k] = c.codes[k - 1];
            c.distances[k] = c.distances[k - 1];
        }
    }
    // Distance p stays: the new code takes over the distance of the candidate it displaced.
    c.codes[p] = code;
    if (c.count < kMaxCandidates) ++c.count;
}

int NodeCandSwap(OcrNode* node, int i, int j) {
    if (node != nullptr && i >= 0 && j >= 0 && i < kMaxCandidates && j < kMaxCandidates) {
        std::swap(node->cand.codes[i], node->cand.codes[j]);
        std::swap(node->cand.distances[i], node->cand.distances[j]);
    }
    return i;
}

void LineSortReadingOrder(OcrNodeList* tree, OcrNode* line, int orientation, int direction) {
    const bool descending = (orientation == 0 && (direction == 2 || direction == 3)) ||
                            (orientation == 1 && (direction == 1 || direction == 2));
    linetree::SortCharacterByRight(tree, line, !descending);
}

}  // namespace ocr
