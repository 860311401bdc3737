// Small measures and walks shared by the grouping passes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ocrcore/grouping_glimmet.h"
#include "ocrcore/remove_noise.h"

namespace ocr::groupingutil {

inline int Hgt(const OcrNode* n) {
    return NodeHeight(n);
}
inline int Wid(const OcrNode* n) {
    return NodeWidth(n);
}
inline int Cx(const OcrNode* n) {
    return (n->box.left + n->box.right) / 2;
}
inline int Cy(const OcrNode* n) {
    return (n->box.top + n->box.bottom) / 2;
}
inline OcrNode* FirstLine(const OcrNodeList* list) {
    return list != nullptr && list->firstGroup != nullptr ? list->firstGroup->firstChild : nullptr;
}
inline int Count(const OcrNode* line) {
    int n = 0;
    for (const OcrNode* c = line != nullptr ? line->firstChild : nullptr; c != nullptr; c = c->next)
        ++n;
    return n;
}
inline OcrNode* LastChild(const OcrNode* node) {
    OcrNode* c = node != nullptr ? node->firstChild : nullptr;
    while (c != nullptr && c->next != nullptr)
        c = c->next;
    return c;
}
// Columns two boxes share (negative: the gap between them).
inline int OverlapX(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.right, b->box.right) - std::max(a->box.left, b->box.left);
}
inline int OverlapY(const OcrNode* a, const OcrNode* b) {
    return std::min(a->box.top, b->box.top) - std::max(a->box.bottom, b->box.bottom);
}
// max(bottom) - min(top): negative when the boxes share rows.
inline int VerticalGap(const OcrNode* a, const OcrNode* b) {
    return std::max(a->box.bottom, b->box.bottom) - std::min(a->box.top, b->box.top);
}
inline int JointHeight(const OcrNode* a, const OcrNode* b) {
    return std::abs(std::max(a->box.top, b->box.top) - std::min(a->box.bottom, b->box.bottom)) + 1;
}
inline void Union(PackedRect* into, PackedRect by) {
    into->left = std::min(into->left, by.left);
    into->right = std::max(into->right, by.right);
    into->top = std::max(into->top, by.top);
    into->bottom = std::min(into->bottom, by.bottom);
}
// Moves every character of `from` into `into` and returns `from` to the pool.
inline void MoveCharactersAndReturn(OcrNodeList* list, OcrNode* from, OcrNode* into) {
    while (from->firstChild != nullptr)
        grouping::ChangeLine(list, from, from->firstChild, into);
    grouping::ReturnLine(list, from);
}
// Returns the lines without characters and the groups without lines.
inline void ReturnEmpty(OcrNodeList* list) {
    OcrNode* g = list->firstGroup;
    while (g != nullptr) {
        OcrNode* nextGroup = g->next;
        OcrNode* line = g->firstChild;
        while (line != nullptr) {
            OcrNode* nextLine = line->next;
            if (line->firstChild == nullptr) grouping::ReturnLine(list, line);
            line = nextLine;
        }
        if (g->firstChild == nullptr) grouping::ReturnGroup(list, g);
        g = nextGroup;
    }
}

// A 500-bin height histogram; heights of 500 or more count in the last bin.
struct HeightHistogram {
    std::uint16_t bins[500] = {};
    int smallest = 500, largest = -1, total = 0;
    void Add(int h) {
        h = std::clamp(h, 0, 499);
        ++bins[h];
        smallest = std::min(smallest, h);
        largest = std::max(largest, h);
        ++total;
    }
    bool Empty() const { return total == 0; }
};
int PeakFrom(const std::uint16_t* bins, int start, int largest);

}  // namespace ocr::groupingutil
