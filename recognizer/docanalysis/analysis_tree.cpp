// The analysis tree of a page: stroke groups under one top node, one node per stroke under each group.
// Rectangles are kept in the point frame, so the tree's own y-up rectangle upkeep is not used here.
#include <algorithm>

#include "docanalysis/analysis_page.h"
#include "lines/segment.h"

HWR_NAMESPACE_BEGIN

void SetNodeRect(bListNode* node, const int32_t rect[4]) {
    node->left = static_cast<int16_t>(rect[0]);
    node->top = static_cast<int16_t>(rect[1]);
    node->right = static_cast<int16_t>(rect[2]);
    node->bottom = static_cast<int16_t>(rect[3]);
}

static void unlinkChild(bListNode* node) {
    bListNode* parent = node->parent;
    if (node->prev)
        node->prev->next = node->next;
    else if (parent && parent->firstChild == node)
        parent->firstChild = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

void MoveStrokeNode(bListNode* node, bListNode* target, bool first) {
    unlinkChild(node);
    node->parent = target;
    if (first || target->firstChild == nullptr) {
        node->next = target->firstChild;
        if (node->next) node->next->prev = node;
        target->firstChild = node;
        return;
    }
    bListNode* last = target->firstChild;
    while (last->next)
        last = last->next;
    last->next = node;
    node->prev = last;
}

void ChangeLine_Pellam(bListNode* source, bListNode* node, bListNode* target) {
    node->parent = source;
    MoveStrokeNode(node, target, true);
}

bListNode* AddStrokeNode(AnalysisPage* page, bListNode* group, int stroke) {
    bListNode* node = RequestCharacter(&page->tree, group, LastChild(group), nullptr, TreeRect{});
    if (node == nullptr) return nullptr;
    SetNodeRect(node, page->strokeInfo[stroke].rect);
    node->key = static_cast<uint32_t>(stroke);
    return node;
}

void SortCharacter_By_StrokeIndex(bListNode* group) {
    // Selection of the smallest remaining key to the end: stable for equal keys.
    const int n = ChildCount(group);
    for (int k = 0; k < n; ++k) {
        bListNode* c = group->firstChild;
        for (int skip = 0; skip < k; ++skip)
            c = c->next;
        bListNode* pick = c;
        for (bListNode* d = c; d; d = d->next)
            if (d->key < pick->key) pick = d;
        if (pick != c) {
            unlinkChild(pick);
            pick->parent = group;
            pick->next = c;
            pick->prev = c->prev;
            if (c->prev)
                c->prev->next = pick;
            else
                group->firstChild = pick;
            c->prev = pick;
        }
    }
}

void BuildGroupRect(AnalysisPage* page) {
    bListNode* top = page->tree.firstGroup;
    for (bListNode* g = top ? top->firstChild : nullptr; g; g = g->next) {
        int32_t r[4] = {32767, 32767, -32768, -32768};
        for (bListNode* s = g->firstChild; s; s = s->next) {
            const int32_t* sr = page->strokeInfo[StrokeOf(s)].rect;
            r[0] = std::min(r[0], sr[0]), r[1] = std::min(r[1], sr[1]);
            r[2] = std::max(r[2], sr[2]), r[3] = std::max(r[3], sr[3]);
        }
        if (g->firstChild) SetNodeRect(g, r);
    }
}

HWR_NAMESPACE_END
