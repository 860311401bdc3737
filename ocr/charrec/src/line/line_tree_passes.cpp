// Line-tree passes of the Chinese build that the engine offers but does not call: joining split pieces of
// characters and joining lines that stand side by side, with the mean character gap they measure by.
#include <algorithm>
#include <cstdlib>

#include "ocrcharrec/cell_crop.h"
#include "ocrcharrec/post_process.h"

namespace ocr {

namespace {

bool PassOff(int flag) {
    const int low = flag & 0xFF;
    return low == 0 || low == 2;
}

int TreePassHeight(const OcrNode* n) {
    return std::abs(n->box.top - n->box.bottom) + 1;
}

}  // namespace

int DaNodeMeanCharGap(const OcrNode* node, int limit) {
    long sum = 0;
    int count = 0;
    if (node != nullptr)
        for (const OcrNode* c = node->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
            const int gap = c->next->box.left - c->box.right;
            if (std::max(gap, 0) < limit) {
                sum += gap;
                ++count;
            }
        }
    if (count == 0) return 999;
    const int mean = static_cast<int>(sum / count);
    return mean < limit / 2 ? mean : 999;
}

void LineMergeSplitChars(OcrNodeList* tree, int flag) {
    if (tree == nullptr || PassOff(flag)) return;
    for (OcrNode* group = tree->firstGroup; group != nullptr; group = group->next) {
        if (group->weight != kGroupHorizontal) continue;
        for (OcrNode* line = group->firstChild; line != nullptr; line = line->next) {
            const int g = DaNodeMeanCharGap(line, DaNodeMeanGapWidth(line, line->box.left, line->box.right));
            if (g >= TreePassHeight(line) / 2) continue;
            for (OcrNode* a = line->firstChild; a != nullptr && a->next != nullptr; a = a->next) {
                OcrNode* b = a->next;
                const int gap = std::max(b->box.left - a->box.right, 0);
                if (gap > g) continue;
                PackedRect u;
                RectUnion(a->box, b->box, &u);
                const int w = u.right - u.left, h = u.top - u.bottom;
                if (std::max(w, h) >= 13 * std::min(w, h) / 10) continue;
                a->box = u;
                linetree::ReturnCharacter(tree, b);
            }
        }
    }
}

int LineTreeJoinLines(OcrNodeList* tree, int flag) {
    if (tree == nullptr || PassOff(flag)) return 0;
    int joinedLast = 0;
    for (OcrNode* group = tree->firstGroup; group != nullptr; group = group->next) {
        if (group->weight != kGroupHorizontal) continue;
        for (OcrNode* l = group->firstChild; l != nullptr; l = l->next) {
            int joins = 0;
            OcrNode* other = tree->firstGroup;
            while (other != nullptr) {
                OcrNode* nextGroup = other->next;
                if (other->weight == kGroupHorizontal) {
                    OcrNode* m = other->firstChild;
                    while (m != nullptr) {
                        OcrNode* nextLine = m->next;
                        // L's box grows with every join, so its measures are taken afresh.
                        const int lMid = l->box.top + l->box.bottom;
                        const int limit = lMid >= 651 && lMid < 1050 ? 250 : 150;
                        const int offset = std::abs(m->box.top + m->box.bottom - lMid) / 2 / 4 * 4;
                        const int hl = TreePassHeight(l), hm = TreePassHeight(m);
                        const int right = m->box.left - l->box.right, left = l->box.left - m->box.right;
                        if (m != l && offset < 20 && std::abs(hl - hm) < std::max(hl, hm) / 2 &&
                            ((right > 0 && right < limit) || (left > 0 && left < limit))) {
                            while (m->firstChild != nullptr)
                                linetree::ChangeLine(tree, m, m->firstChild, l);
                            linetree::ReturnLine(tree, m);
                            ++joins;
                        }
                        m = nextLine;
                    }
                    if (other != group && other->firstChild == nullptr) linetree::ReturnGroup(tree, other);
                }
                other = nextGroup;
            }
            if (joins > 0) linetree::SortCharacterByRight(tree, l, true);
            joinedLast = joins > 0 ? 1 : 0;
        }
    }
    return joinedLast;
}

}  // namespace ocr
