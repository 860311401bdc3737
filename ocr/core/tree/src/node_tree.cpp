// The node pool and tree operations, written once and instantiated for the three builds.
#include "ocrcore/node_tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ocr {

void* AllocZeroed(std::size_t /*count*/, std::size_t size) { return std::calloc(1, size == 0 ? 1 : size); }

void InitFreeList(OcrNode* nodes, std::uint32_t n) {
    if (nodes == nullptr) return;
    for (std::uint32_t i = 0; i + 1 < n; ++i) nodes[i].next = &nodes[i + 1];
    nodes[n == 0 ? 0 : n - 1].next = nullptr;
}

namespace {

enum class Build { Document, Grouping, LineTree };

constexpr std::int16_t kOpenEdge = -1;  // 0xFFFF: an edge ChangeLine does not take into the parent's box

void GrowBox(PackedRect* box, PackedRect by, bool exemptOpenEdges) {
    if (!exemptOpenEdges || by.left != kOpenEdge) box->left = std::min(box->left, by.left);
    if (!exemptOpenEdges || by.bottom != kOpenEdge) box->bottom = std::min(box->bottom, by.bottom);
    box->right = std::max(box->right, by.right);
    box->top = std::max(box->top, by.top);
}

// Unlinks a node from a sibling chain whose head is *head.
void Unlink(OcrNode* node, OcrNode** head) {
    if (node->prev != nullptr) {
        node->prev->next = node->next;
    } else if (*head == node) {
        *head = node->next;
    }
    if (node->next != nullptr) node->next->prev = node->prev;
}

void CopyCandidates(CharCandidates* to, const CharCandidates& from) {
    to->count = from.count;
    const int n = std::min<int>(from.count, kMaxCandidates);
    for (int i = 0; i < n; ++i) {
        to->codes[i] = from.codes[i];
        to->distances[i] = from.distances[i];
    }
}

void CopyStageFields(OcrNode* to, const OcrNode* from) {
    to->weight = from->weight;
    to->mark = from->mark;
    to->flags = from->flags;
    to->charSize = from->charSize;
    to->orient = from->orient;
}

template <Build B>
struct Tree {
    static void Set(OcrNode* node, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
                    OcrNode* next, OcrNode* parent, OcrNode* firstChild) {
        node->box = box;
        node->tag = tag;
        node->level = level;
        node->prev = prev;
        node->next = next;
        node->parent = parent;
        node->firstChild = firstChild;
        node->state = 0;
        node->cand.count = 0;
        node->weight = 0;
        if constexpr (B != Build::LineTree) {
            node->mark = 0;
            node->flags = 0;
            node->charSize = 0;
            node->orient = 0;
        }
    }

    static OcrNode* Request(OcrNodeList* list, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
                            OcrNode* next, OcrNode* parent, OcrNode* firstChild) {
        if (list == nullptr || list->nodes == nullptr) return nullptr;
        if (list->freeHead == nullptr) {
            if (list->carved >= list->capacity) return nullptr;
            const std::uint32_t k = std::min(list->chunk, list->capacity - list->carved);
            if (k == 0) return nullptr;
            InitFreeList(list->nodes + list->carved, k);
            list->freeHead = list->nodes + list->carved;
            list->carved += k;
        }
        OcrNode* node = list->freeHead;
        list->freeHead = node->next;
        ++list->inUse;
        Set(node, box, tag, level, prev, next, parent, firstChild);
        return node;
    }

    static void Return(OcrNodeList* list, OcrNode* node) {
        if (node == nullptr) return;
        node->next = list->freeHead;
        list->freeHead = node;
        --list->inUse;
    }

    static OcrNode* RequestChild(OcrNodeList* list, OcrNode* parent, OcrNode* prev, OcrNode* next, PackedRect box,
                                 std::uint16_t tag, std::uint32_t level) {
        OcrNode* node = Request(list, box, tag, level, prev, next, parent, nullptr);
        if (node == nullptr) return nullptr;
        if (next != nullptr) next->prev = node;
        if (prev != nullptr) {
            prev->next = node;
        } else {
            parent->firstChild = node;
        }
        return node;
    }

    static OcrNode* RequestCharacter(OcrNodeList* list, OcrNode* line, OcrNode* prev, OcrNode* next, PackedRect box,
                                     std::uint16_t tag) {
        if (line == nullptr) return nullptr;
        OcrNode* node = RequestChild(list, line, prev, next, box, tag, NODE_CHARACTER);
        if (node != nullptr) ++list->charCount;
        return node;
    }

    static OcrNode* RequestLine(OcrNodeList* list, OcrNode* group, OcrNode* prev, OcrNode* next, PackedRect box,
                                std::uint16_t tag) {
        if (group == nullptr) return nullptr;
        // The request clears flags in the document-analysis and grouping builds; the line-tree build keeps them.
        OcrNode* node = RequestChild(list, group, prev, next, box, tag, NODE_LINE);
        if (node == nullptr) return nullptr;
        ++list->lineCount;
        return node;
    }

    static OcrNode* RequestGroup(OcrNodeList* list, OcrNode* prev, OcrNode* next, PackedRect box,
                                 std::uint16_t tag) {
        OcrNode* node = Request(list, box, tag, NODE_GROUP, prev, next, nullptr, nullptr);
        if (node == nullptr) return nullptr;
        if (next != nullptr) next->prev = node;
        if (prev != nullptr) {
            prev->next = node;
        } else {
            list->firstGroup = node;
        }
        ++list->groupCount;
        return node;
    }

    static void ReturnCharacter(OcrNodeList* list, OcrNode* node) {
        if (node == nullptr) return;
        OcrNode* noHead = nullptr;
        Unlink(node, node->parent != nullptr ? &node->parent->firstChild : &noHead);
        Return(list, node);
        --list->charCount;
    }

    static void ReturnLine(OcrNodeList* list, OcrNode* line) {
        if (line == nullptr) return;
        if (line->parent != nullptr) Unlink(line, &line->parent->firstChild);
        while (line->firstChild != nullptr) ReturnCharacter(list, line->firstChild);
        Return(list, line);
        --list->lineCount;
    }

    static void ReturnGroup(OcrNodeList* list, OcrNode* group) {
        if (group == nullptr) return;
        Unlink(group, &list->firstGroup);
        while (group->firstChild != nullptr) ReturnLine(list, group->firstChild);
        Return(list, group);
        --list->groupCount;
    }

    static void Relink(OcrNode* oldParent, OcrNode* node, OcrNode* newParent, bool exemptOpenEdges) {
        if (node == nullptr || newParent == nullptr) return;
        OcrNode* prev = node->prev;
        OcrNode* next = node->next;
        OcrNode* first = newParent->firstChild;
        const bool hadChild = first != nullptr;
        if (prev != nullptr) prev->next = next;
        if (next != nullptr) next->prev = prev;
        if (oldParent != nullptr && oldParent->firstChild == node) {
            oldParent->firstChild = next;
            first = newParent->firstChild;
        }
        newParent->firstChild = node;
        node->next = first;
        node->parent = newParent;
        node->prev = nullptr;
        if (first != nullptr) first->prev = node;
        if (node->level == 0) return;
        if (hadChild) {
            GrowBox(&newParent->box, node->box, exemptOpenEdges);
        } else {
            newParent->box = node->box;
        }
    }
    static void ChangeLine(OcrNode* oldParent, OcrNode* node, OcrNode* newParent) {
        Relink(oldParent, node, newParent, true);
    }
    static void MoveNode(OcrNode* oldParent, OcrNode* node, OcrNode* newParent) {
        Relink(oldParent, node, newParent, false);
    }

    // Selection by moving picks to the head: `replaces(candidate, pick)` decides the pick among the children
    // from the current position on.
    template <typename Replaces>
    static void SelectionSort(OcrNode* node, Replaces replaces, bool change) {
        if (node == nullptr) return;
        OcrNode* s = node->firstChild;
        while (s != nullptr) {
            OcrNode* pick = s;
            for (OcrNode* c = s->next; c != nullptr; c = c->next) {
                if (replaces(c, pick)) pick = c;
            }
            if (pick == s) s = s->next;
            if (change) {
                ChangeLine(node, pick, node);
            } else {
                MoveNode(node, pick, node);
            }
        }
    }

    static void SortByLeftThenRight(OcrNode* line, int order) {
        const bool ascending = B == Build::Document ? order == 1 : order != 0;
        const bool descending = order == 0;
        SelectionSort(
            line,
            [&](const OcrNode* c, const OcrNode* p) {
                if (ascending) return c->box.left > p->box.left || (c->box.left == p->box.left && c->box.right > p->box.right);
                if (descending) return c->box.left < p->box.left || (c->box.left == p->box.left && c->box.right < p->box.right);
                return false;
            },
            true);
    }

    static void AdjustGroupLines(OcrNodeList* list, OcrNode* group) {
        if (group == nullptr) return;
        OcrNode* line = group->firstChild;
        while (line != nullptr) {
            OcrNode* following = line->next;
            if (line->firstChild == nullptr) {
                ReturnLine(list, line);
            } else {
                PackedRect box{9999, 0, 0, 9999};
                for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
                    GrowBox(&box, c->box, false);
                    c->level = NODE_CHARACTER;
                    c->parent = line;
                }
                line->box = box;
                line->level = NODE_LINE;
            }
            line = following;
        }
    }

    static void AdjustLineData(OcrNode* node) {
        if (node == nullptr) return;
        PackedRect box{32767, 0, 0, 32767};
        for (OcrNode* c = node->firstChild; c != nullptr; c = c->next) {
            GrowBox(&box, c->box, false);
            c->parent = node;
        }
        node->box = box;
    }
};

using DocTree = Tree<Build::Document>;
using GroupTree = Tree<Build::Grouping>;
using LineTreeOps = Tree<Build::LineTree>;

template <Build B>
bool CreatePool(OcrNodeList* list, std::uint32_t carved, std::uint32_t chunk) {
    if (list == nullptr) return false;
    // Both pool builds are zero-filled: later stages copy fields that a request leaves as the pool held them.
    auto* nodes = static_cast<OcrNode*>(AllocZeroed(1, sizeof(OcrNode) * kGroupingPoolCapacity));
    *list = OcrNodeList{};
    list->nodes = nodes;
    if (nodes == nullptr) return false;
    list->capacity = kGroupingPoolCapacity;
    list->chunk = chunk;
    list->carved = std::min(carved, kGroupingPoolCapacity);
    if (list->carved > 0) {
        InitFreeList(nodes, list->carved);
        list->freeHead = nodes;
    }
    return true;
}

void FreePool(OcrNodeList* list) {
    if (list == nullptr || list->nodes == nullptr) return;
    std::free(list->nodes);
    *list = OcrNodeList{};
}

}  // namespace

// ---- document-analysis build -----------------------------------------------------------------------------

int bListConstructor(OcrNode* nodes, OcrNodeList* list, std::uint32_t capacity, std::uint32_t carved,
                     std::uint32_t chunk) {
    if (list == nullptr) return 0;
    list->nodes = nodes;
    if (nodes == nullptr) return 0;
    carved = std::clamp<std::uint32_t>(carved, 1, std::max<std::uint32_t>(capacity, 1));
    list->freeHead = nodes;
    list->firstGroup = nullptr;
    list->capacity = capacity;
    list->chunk = chunk;
    list->carved = carved;
    list->inUse = list->groupCount = list->lineCount = list->charCount = 0;
    InitFreeList(nodes, carved);
    return 1;
}

void bListDestructor(OcrNodeList*) {}

void SetNode(OcrNode* node, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev, OcrNode* next,
             OcrNode* parent, OcrNode* firstChild) {
    if (node != nullptr) DocTree::Set(node, box, tag, level, prev, next, parent, firstChild);
}
OcrNode* RequestNode(OcrNodeList* list, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
                     OcrNode* next, OcrNode* parent, OcrNode* firstChild) {
    return DocTree::Request(list, box, tag, level, prev, next, parent, firstChild);
}
void ReturnNode(OcrNodeList* list, OcrNode* node) { DocTree::Return(list, node); }
OcrNode* RequestCharacter(OcrNodeList* list, OcrNode* line, OcrNode* prev, OcrNode* next, PackedRect box,
                          std::uint16_t tag) {
    return DocTree::RequestCharacter(list, line, prev, next, box, tag);
}
void ReturnCharacter(OcrNodeList* list, OcrNode* node) { DocTree::ReturnCharacter(list, node); }
OcrNode* RequestLine(OcrNodeList* list, OcrNode* group, OcrNode* prev, OcrNode* next, PackedRect box,
                     std::uint16_t tag) {
    return DocTree::RequestLine(list, group, prev, next, box, tag);
}
void ReturnLine(OcrNodeList* list, OcrNode* line) { DocTree::ReturnLine(list, line); }
OcrNode* RequestGroup(OcrNodeList* list, OcrNode* prev, OcrNode* next, PackedRect box, std::uint16_t tag) {
    return DocTree::RequestGroup(list, prev, next, box, tag);
}
void ReturnGroup(OcrNodeList* list, OcrNode* group) { DocTree::ReturnGroup(list, group); }
void ChangeLine(OcrNode* oldParent, OcrNode* node, OcrNode* newParent) {
    DocTree::ChangeLine(oldParent, node, newParent);
}
void MoveNode(OcrNode* oldParent, OcrNode* node, OcrNode* newParent) { DocTree::MoveNode(oldParent, node, newParent); }
void SortCharacter(OcrNode* line, int order) { DocTree::SortByLeftThenRight(line, order); }
void AdjustGroupLines(OcrNodeList* list, OcrNode* group) { DocTree::AdjustGroupLines(list, group); }
void AdjustLineData(OcrNodeList*, OcrNode* node) { DocTree::AdjustLineData(node); }

int CopyLine(OcrNodeList* list, OcrNode* dst, const OcrNode* src) {
    if (src == nullptr || dst == nullptr) return 0;
    while (dst->firstChild != nullptr) ReturnCharacter(list, dst->firstChild);
    dst->tag = src->tag;
    dst->box = src->box;
    CopyStageFields(dst, src);
    OcrNode* previous = nullptr;
    for (const OcrNode* c = src->firstChild; c != nullptr; c = c->next) {
        OcrNode* copy = RequestCharacter(list, dst, previous, nullptr, c->box, c->tag);
        if (copy == nullptr) {
            while (dst->firstChild != nullptr) ReturnCharacter(list, dst->firstChild);
            return 0;
        }
        CopyCandidates(&copy->cand, c->cand);
        CopyStageFields(copy, c);
        previous = copy;
    }
    return 1;
}

int CopyGroup(OcrNodeList* list, OcrNode* dstGroup, const OcrNode* srcGroup) {
    if (srcGroup == nullptr || dstGroup == nullptr) return 0;
    while (dstGroup->firstChild != nullptr) ReturnLine(list, dstGroup->firstChild);
    dstGroup->tag = srcGroup->tag;
    dstGroup->box = srcGroup->box;
    CopyStageFields(dstGroup, srcGroup);
    OcrNode* previous = nullptr;
    for (const OcrNode* line = srcGroup->firstChild; line != nullptr; line = line->next) {
        OcrNode* copy = RequestLine(list, dstGroup, previous, nullptr, line->box, line->tag);
        if (copy == nullptr || CopyLine(list, copy, line) == 0) {
            while (dstGroup->firstChild != nullptr) ReturnLine(list, dstGroup->firstChild);
            return 0;
        }
        previous = copy;
    }
    return 1;
}

int CopyTree(const OcrNodeList* srcList, OcrNodeList* dstList) {
    if (srcList == nullptr || dstList == nullptr) return 0;
    OcrNode* previous = nullptr;
    for (const OcrNode* group = srcList->firstGroup; group != nullptr; group = group->next) {
        OcrNode* copy = RequestGroup(dstList, previous, nullptr, group->box, group->tag);
        if (copy == nullptr || CopyGroup(dstList, copy, group) == 0) {
            while (dstList->firstGroup != nullptr) ReturnGroup(dstList, dstList->firstGroup);
            return 0;
        }
        previous = copy;
    }
    return 1;
}

bool IsLeafNode(const OcrNode* node) { return node->firstChild == nullptr; }
OcrNode* FirstGroup(const OcrNodeList* list) { return list->firstGroup; }
bool ListIsEmpty(const OcrNodeList* list) { return list->firstGroup == nullptr; }
std::uint32_t GroupCount(const OcrNodeList* list) { return list->groupCount; }
std::uint32_t LineCount(const OcrNodeList* list) { return list->lineCount; }
std::uint32_t CharacterCount(const OcrNodeList* list) { return list->charCount; }
std::uint32_t ChildCount(const OcrNode* node) {
    std::uint32_t n = 0;
    for (const OcrNode* c = node != nullptr ? node->firstChild : nullptr; c != nullptr; c = c->next) ++n;
    return n;
}

void CandidateConfidence(CharCandidates* cand) {
    if (cand == nullptr || cand->count == 0) return;
    std::uint16_t* d = cand->distances;
    if (cand->count == 1) {
        d[1] = d[0];
        d[0] = 255;
        return;
    }
    const std::uint16_t best = d[0];
    d[0] = d[1] != 0 ? static_cast<std::uint16_t>(256 - (static_cast<std::uint32_t>(best) * 256) / d[1]) : 255;
    d[1] = best;
    const int n = std::min<int>(cand->count, kMaxCandidates);
    for (int i = 2; i < n; ++i) d[i] = 0;
}

// ---- grouping build --------------------------------------------------------------------------------------

namespace grouping {
bool NodePoolCreate(OcrNodeList* list, std::uint32_t carved, std::uint32_t chunk) {
    return CreatePool<Build::Grouping>(list, carved, chunk);
}
void NodePoolFree(OcrNodeList* list) { FreePool(list); }
void SetNode(OcrNode* node, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev, OcrNode* next,
             OcrNode* parent, OcrNode* firstChild) {
    if (node != nullptr) GroupTree::Set(node, box, tag, level, prev, next, parent, firstChild);
}
OcrNode* RequestNode(OcrNodeList* list, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
                     OcrNode* next, OcrNode* parent, OcrNode* firstChild) {
    return GroupTree::Request(list, box, tag, level, prev, next, parent, firstChild);
}
void ReturnNode(OcrNodeList* list, OcrNode* node) { GroupTree::Return(list, node); }
OcrNode* RequestCharacter(OcrNodeList* list, OcrNode* line, OcrNode* prev, OcrNode* next, PackedRect box,
                          std::uint16_t tag) {
    return GroupTree::RequestCharacter(list, line, prev, next, box, tag);
}
void ReturnCharacter(OcrNodeList* list, OcrNode* node) { GroupTree::ReturnCharacter(list, node); }
OcrNode* RequestLine(OcrNodeList* list, OcrNode* group, OcrNode* prev, OcrNode* next, PackedRect box,
                     std::uint16_t tag) {
    return GroupTree::RequestLine(list, group, prev, next, box, tag);
}
void ReturnLine(OcrNodeList* list, OcrNode* line) { GroupTree::ReturnLine(list, line); }
OcrNode* RequestGroup(OcrNodeList* list, OcrNode* prev, OcrNode* next, PackedRect box, std::uint16_t tag) {
    return GroupTree::RequestGroup(list, prev, next, box, tag);
}
void ReturnGroup(OcrNodeList* list, OcrNode* group) { GroupTree::ReturnGroup(list, group); }
void ChangeLine(OcrNodeList*, OcrNode* oldParent, OcrNode* node, OcrNode* newParent) {
    GroupTree::ChangeLine(oldParent, node, newParent);
}
void MoveNode(OcrNodeList*, OcrNode* oldParent, OcrNode* node, OcrNode* newParent) {
    GroupTree::MoveNode(oldParent, node, newParent);
}
void SortCharacter(OcrNodeList*, OcrNode* line, int order) { GroupTree::SortByLeftThenRight(line, order); }
void SortCharacterByTop(OcrNodeList*, OcrNode* node, bool ascending) {
    GroupTree::SelectionSort(
        node,
        [ascending](const OcrNode* c, const OcrNode* p) {
            if (ascending) return c->box.top > p->box.top || (c->box.top == p->box.top && c->box.bottom > p->box.bottom);
            return c->box.top < p->box.top || (c->box.top == p->box.top && c->box.bottom < p->box.bottom);
        },
        true);
}
void SortCharacterByLeft(OcrNodeList*, OcrNode* node, bool ascending) {
    GroupTree::SelectionSort(
        node,
        [ascending](const OcrNode* c, const OcrNode* p) {
            return ascending ? c->box.left >= p->box.left : c->box.left <= p->box.left;
        },
        false);
}
void SortCharacterByWidth(OcrNodeList*, OcrNode* node, bool ascending) {
    auto width = [](const OcrNode* n) { return static_cast<std::uint16_t>(n->box.right + 1 - n->box.left); };
    GroupTree::SelectionSort(
        node,
        [ascending, width](const OcrNode* c, const OcrNode* p) {
            return ascending ? width(c) >= width(p) : width(c) <= width(p);
        },
        false);
}
std::int16_t CountChildren(OcrNodeList*, const OcrNode* node) {
    return static_cast<std::int16_t>(ChildCount(node));
}
void AdjustGroupLines(OcrNodeList* list, OcrNode* group) { GroupTree::AdjustGroupLines(list, group); }
void AdjustLineData(OcrNodeList*, OcrNode* node) { GroupTree::AdjustLineData(node); }
int CopyLine(OcrNodeList* list, OcrNode* dst, const OcrNode* src) {
    if (src == nullptr || dst == nullptr) return 0;
    for (const OcrNode* c = src->firstChild; c != nullptr; c = c->next) {
        OcrNode* copy = GroupTree::RequestCharacter(list, dst, nullptr, dst->firstChild, c->box, c->tag);
        if (copy == nullptr) return 0;
        CopyCandidates(&copy->cand, c->cand);
        CopyStageFields(copy, c);
    }
    return 1;
}
}  // namespace grouping

// ---- line-tree build -------------------------------------------------------------------------------------

namespace linetree {
bool NodePoolCreate(OcrNodeList* list, std::uint32_t carved, std::uint32_t chunk) {
    return CreatePool<Build::LineTree>(list, carved, chunk);
}
void NodePoolFree(OcrNodeList* list) { FreePool(list); }
OcrNode* RequestNode(OcrNodeList* list, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
                     OcrNode* next, OcrNode* parent, OcrNode* firstChild) {
    return LineTreeOps::Request(list, box, tag, level, prev, next, parent, firstChild);
}
void ReturnNode(OcrNodeList* list, OcrNode* node) { LineTreeOps::Return(list, node); }
OcrNode* RequestCharacter(OcrNodeList* list, OcrNode* line, OcrNode* prev, OcrNode* next, PackedRect box,
                          std::uint16_t tag) {
    return LineTreeOps::RequestCharacter(list, line, prev, next, box, tag);
}
void ReturnCharacter(OcrNodeList* list, OcrNode* node) { LineTreeOps::ReturnCharacter(list, node); }
OcrNode* RequestLine(OcrNodeList* list, OcrNode* group, OcrNode* prev, OcrNode* next, PackedRect box,
                     std::uint16_t tag) {
    return LineTreeOps::RequestLine(list, group, prev, next, box, tag);
}
void ReturnLine(OcrNodeList* list, OcrNode* line) { LineTreeOps::ReturnLine(list, line); }
OcrNode* RequestGroup(OcrNodeList* list, OcrNode* prev, OcrNode* next, PackedRect box, std::uint16_t tag) {
    return LineTreeOps::RequestGroup(list, prev, next, box, tag);
}
void ReturnGroup(OcrNodeList* list, OcrNode* group) { LineTreeOps::ReturnGroup(list, group); }
void ChangeLine(OcrNodeList*, OcrNode* oldParent, OcrNode* node, OcrNode* newParent) {
    LineTreeOps::ChangeLine(oldParent, node, newParent);
}
void SortCharacterByRight(OcrNodeList*, OcrNode* node, bool ascending) {
    LineTreeOps::SelectionSort(
        node,
        [ascending](const OcrNode* c, const OcrNode* p) {
            return ascending ? c->box.right >= p->box.right : c->box.right <= p->box.right;
        },
        true);
}
}  // namespace linetree

}  // namespace ocr
