// Whole-tree edits of the grouping build.
#include "ocrcore/grouping_edits.h"

#include <algorithm>

namespace ocr::grouping {

namespace {

void CopyFields(OcrNode* to, const OcrNode* from) {
    to->flags = from->flags;
    to->mark = from->mark;
    to->weight = from->weight;
    to->charSize = from->charSize;
    to->orient = from->orient;
}

void CopyCandidates(OcrNode* to, const OcrNode* from) {
    to->cand.count = from->cand.count;
    const int n = std::min<int>(from->cand.count, kMaxCandidates);
    for (int i = 0; i < n; ++i) {
        to->cand.codes[i] = from->cand.codes[i];
        to->cand.distances[i] = from->cand.distances[i];
    }
}

}  // namespace

bool ImportTree(const OcrNodeList* source, OcrNodeList* list) {
    if (source == nullptr || list == nullptr) return false;
    OcrNode* lastGroup = list->firstGroup;
    while (lastGroup != nullptr && lastGroup->next != nullptr)
        lastGroup = lastGroup->next;
    for (const OcrNode* g = source->firstGroup; g != nullptr; g = g->next) {
        OcrNode* group = grouping::RequestGroup(list, lastGroup, nullptr, g->box, g->tag);
        if (group == nullptr) return false;
        CopyFields(group, g);
        lastGroup = group;
        OcrNode* lastLine = nullptr;
        for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            OcrNode* line = grouping::RequestLine(list, group, lastLine, nullptr, l->box, l->tag);
            if (line == nullptr) return false;
            CopyFields(line, l);
            lastLine = line;
            for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
                OcrNode* copy =
                    grouping::RequestCharacter(list, line, nullptr, line->firstChild, c->box, c->tag);
                if (copy == nullptr) return false;
                CopyFields(copy, c);
                CopyCandidates(copy, c);
            }
        }
    }
    return true;
}

bool DuplicateFirstGroup(OcrNodeList* list) {
    if (list == nullptr || list->firstGroup == nullptr) return false;
    OcrNode* g = list->firstGroup;
    OcrNode* copy = grouping::RequestGroup(list, nullptr, g, g->box, g->tag);
    if (copy == nullptr) return false;
    CopyFields(copy, g);
    OcrNode* lastLine = nullptr;
    for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
        OcrNode* line = grouping::RequestLine(list, copy, lastLine, nullptr, l->box, l->tag);
        if (line == nullptr || grouping::CopyLine(list, line, l) == 0) {
            grouping::ReturnGroup(list, copy);
            return false;
        }
        lastLine = line;
    }
    return true;
}

bool CollapseTree(const OcrNodeList* source, OcrNodeList* list, PackedRect lineBox, OcrNode* nextGroup) {
    if (source == nullptr || list == nullptr || source->firstGroup == nullptr) return false;
    OcrNode* group = grouping::RequestGroup(list, nullptr, nextGroup, source->firstGroup->box, 0);
    if (group == nullptr) return false;
    group->level = NODE_GROUP;
    OcrNode* line = grouping::RequestLine(list, group, nullptr, nullptr, lineBox, 0);
    if (line == nullptr) return false;
    line->level = NODE_LINE;
    line->flags = 0x80;
    for (const OcrNode* g = source->firstGroup; g != nullptr; g = g->next)
        for (const OcrNode* l = g->firstChild; l != nullptr; l = l->next)
            for (const OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
                OcrNode* copy = grouping::RequestCharacter(list, line, nullptr, line->firstChild, c->box, 0);
                if (copy == nullptr) return false;
                CopyCandidates(copy, c);
                copy->mark = 1;
            }
    return true;
}

int MergeOverlappingComponents(OcrNodeList* list) {
    if (list == nullptr) return 0;
    int merged = 0;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        g->weight = kGroupHorizontal;
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next)
            for (OcrNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
                OcrNode* d = c->next;
                while (d != nullptr) {
                    OcrNode* following = d->next;
                    const PackedRect i{std::max(c->box.left, d->box.left), std::min(c->box.top, d->box.top),
                                       std::min(c->box.right, d->box.right),
                                       std::max(c->box.bottom, d->box.bottom)};
                    const int area = (i.right - i.left + 1) * (i.top - i.bottom + 1);
                    const int areaC = (c->box.right - c->box.left + 1) * (c->box.top - c->box.bottom + 1);
                    const int areaD = (d->box.right - d->box.left + 1) * (d->box.top - d->box.bottom + 1);
                    const int smaller = std::min(areaC, areaD);
                    bool merge;
                    const bool marked = c->mark == 4 || d->mark == 4;
                    if (!marked) {
                        merge = (area > 0 && i.right > i.left && i.top > i.bottom) || i == c->box;
                    } else {
                        const bool inside = i.right >= i.left && i.top >= i.bottom && smaller > 0;
                        merge = inside && static_cast<float>(area) / static_cast<float>(smaller) == 1.0f;
                    }
                    if (merge) {
                        c->box.left = std::min(c->box.left, d->box.left);
                        c->box.right = std::max(c->box.right, d->box.right);
                        c->box.top = std::max(c->box.top, d->box.top);
                        c->box.bottom = std::min(c->box.bottom, d->box.bottom);
                        c->weight += d->weight;
                        if (marked) c->mark = 4;
                        grouping::ReturnCharacter(list, d);
                        merged = 1;
                    }
                    d = following;
                }
            }
    }
    return merged;
}

bool SplitRegion(OcrNodeList* list, PackedRect rect, std::uint16_t groupTag) {
    if (list == nullptr || list->firstGroup == nullptr || list->firstGroup->firstChild == nullptr)
        return false;
    OcrNode* g = list->firstGroup;
    OcrNode* l = g->firstChild;
    OcrNode* group = grouping::RequestGroup(list, g, g->next, PackedRect{0, 0, 0, 0}, groupTag);
    if (group == nullptr) return false;
    OcrNode* line = grouping::RequestLine(list, group, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0);
    if (line == nullptr) return false;
    PackedRect bounds{9999, 0, 0, 9999};
    OcrNode* c = l->firstChild;
    while (c != nullptr) {
        OcrNode* next = c->next;
        const int x = (c->box.left + c->box.right) / 2, y = (c->box.top + c->box.bottom) / 2;
        if (rect.left <= x && x <= rect.right && rect.bottom <= y && y <= rect.top) {
            grouping::ChangeLine(list, l, c, line);
            bounds.left = std::min(bounds.left, c->box.left);
            bounds.bottom = std::min(bounds.bottom, c->box.bottom);
            bounds.right = std::max(bounds.right, c->box.right);
            bounds.top = std::max(bounds.top, c->box.top);
        }
        c = next;
    }
    group->box = bounds;
    return true;
}

}  // namespace ocr::grouping
