// The ink tree of one page: groups, lines, characters and strokes, all of one node record taken from a
// fixed pool. Segmentation passes move strokes between characters and characters between lines; giving a
// node back gives back its whole subtree. Both kernel builds share this one module.
#pragma once

#include <cstdint>

namespace hwr {

// A rectangle in the tree's y-up frame: left <= right, bottom <= top.
struct TreeRect {
    int16_t left, top, right, bottom;
};

// Widens `bounds` to take in `r` (y up: top is the larger edge).
inline void JoinBounds(TreeRect& bounds, const TreeRect& r) {
    bounds.left = bounds.left < r.left ? bounds.left : r.left;
    bounds.bottom = bounds.bottom < r.bottom ? bounds.bottom : r.bottom;
    bounds.right = bounds.right > r.right ? bounds.right : r.right;
    bounds.top = bounds.top > r.top ? bounds.top : r.top;
}

struct bListNode {
    int16_t left, top, right, bottom;
    // Candidates held, 0..10. A word node of the English line path keeps up to 30 letters in the three
    // arrays read as one string; line extraction keeps sizes of lines and groups here.
    uint16_t candCount;
    uint16_t candCode[10];
    int16_t candAux[10];
    int16_t candScore[10];
    // Stroke: index of its input stroke. Group: high half 0x3E9 vertical, 0x3EA horizontal, low half the
    // typical character size.
    uint32_t key;
    bListNode* prev;
    bListNode* next;
    bListNode* parent;
    bListNode* firstChild;

    TreeRect rect() const { return {left, top, right, bottom}; }
    void set_rect(const TreeRect& r) {
        left = r.left;
        top = r.top;
        right = r.right;
        bottom = r.bottom;
    }
};

struct bList {
    bListNode* nodes;     // the pool, owned (freed by bListDestructor)
    bListNode* freeList;  // linked through next
    bListNode* firstGroup;
    int32_t capacity;
    int32_t growth;
    int32_t carved;  // nodes from the start of the pool ever linked into the free list
    int32_t inUse;
    int32_t groupCount, lineCount, charCount, strokeCount;
};

inline constexpr uint32_t kVerticalGroup = 0x3E9;
inline constexpr uint32_t kHorizontalGroup = 0x3EA;
inline bool is_vertical_group(const bListNode* group) {
    return group != nullptr && (group->key >> 16) == kVerticalGroup;
}

// nodes: allocated by the caller with new[] (or null). Links nodes 0 .. carved-1 into the free list.
int bListConstructor(bListNode* nodes, bList* list, int32_t capacity, int32_t carved, int32_t growth);
void bListDestructor(bList* list);
void InitFreeList(bListNode* nodes, int32_t n);
void SetNode(bListNode* node, TreeRect rect, bListNode* prev, bListNode* next, bListNode* parent,
             bListNode* firstChild);
bListNode* RequestNode(bList* list, TreeRect rect, bListNode* prev, bListNode* next, bListNode* parent,
                       bListNode* firstChild);
void ReturnNode(bList* list, bListNode* node);

bListNode* RequestGroup(bList* list, bListNode* prev, bListNode* next, TreeRect rect);
bListNode* RequestLine(bList* list, bListNode* group, bListNode* prev, bListNode* next, TreeRect rect);
bListNode* RequestCharacter(bList* list, bListNode* line, bListNode* prev, bListNode* next, TreeRect rect);
bListNode* RequestStroke(bList* list, bListNode* character, bListNode* prev, bListNode* next, TreeRect rect);
void ReturnStroke(bList* list, bListNode* stroke);
void ReturnCharacter(bList* list, bListNode* character);
void ReturnLine(bList* list, bListNode* line);
void ReturnGroup(bList* list, bListNode* group);

void ChangeCharacter(bList* list, bListNode* from, bListNode* node, bListNode* to);
// Moves the strokes of `from` that follow `after` (all of them when `after` is null) to the front of `to`,
// leaving both characters as moving each in turn with ChangeCharacter would, in time linear in the strokes.
void MoveCharacterStrokes(bList* list, bListNode* from, bListNode* after, bListNode* to);
// ChangeCharacter without re-bounding `from`: for a caller that takes strokes out one by one and then
// returns `from` or re-bounds it (AdjustCharacterData) once.
void TakeStroke(bList* list, bListNode* from, bListNode* node, bListNode* to);
void ChangeLine(bList* list, bListNode* from, bListNode* node, bListNode* to);
void ChangeGroup(bList* list, bListNode* from, bListNode* node, bListNode* to);
void AdjustCharacterData(bList* list, bListNode* node);
void AdjustLineData(bList* list, bListNode* node);
bListNode* AdjustGroupData(bList* list, bListNode* group);
// order 1 ascending by key, 0 descending.
void SortStroke(bList* list, bListNode* character, int order);
// order 1 ascending by left (then right), 0 descending.
void SortCharacter(bList* list, bListNode* node, int order);
// Replaces dst's characters by copies of src's; 0 when the pool runs out (the partial copy stays).
int CopyLine(bList* list, bListNode* dst, bListNode* src);

// Helpers of the tree walk.
bListNode* LastChild(const bListNode* node);

}  // namespace hwr
