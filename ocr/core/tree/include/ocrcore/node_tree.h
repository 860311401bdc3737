// The node tree every OCR stage works on: groups hold lines, lines hold characters, all taken from one
// fixed pool with a free list. The pool header `OcrNodeList` and the node `OcrNode` are shared by three
// builds of the operations that differ in where the pool lives, what a request clears and a few guards:
//   ocr::            the document-analysis build (pool inside a document context, all nodes carved at once);
//   ocr::grouping::  the grouping build of the line-image kernel (own zero-filled pool of 65,535 nodes);
//   ocr::linetree::  the line-tree build of character recognition's post-processing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/packed_rect.h"
#include "ocrcore/recog_records.h"

namespace ocr {

enum OcrNodeLevel : std::uint32_t {
    NODE_NONE = 0,
    NODE_CHARACTER = 1,
    NODE_INSERTED = 2,  // spaces and split pieces inserted by post-processing
    NODE_LINE = 4,
    NODE_GROUP = 8,
};

inline constexpr std::uint32_t kGroupVertical = 1001;
inline constexpr std::uint32_t kGroupHorizontal = 1002;

struct OcrNode {
    std::uint8_t mark;
    std::uint16_t flags;
    PackedRect box;
    std::uint16_t tag;  // travels with the box; the tree never interprets it
    std::uint32_t level;
    std::uint16_t state;
    CharCandidates cand;
    std::uint32_t weight;    // ink count, a group's kind, or a line's work label
    std::uint16_t charSize;  // charSize and orient are also read as one 32-bit word, charSize low
    std::uint16_t orient;    // 1: box held in the turned frame of vertical text
    OcrNode* prev;
    OcrNode* next;  // also links the free list
    OcrNode* parent;
    OcrNode* firstChild;
    std::uint8_t reserved[8];
};
static_assert(sizeof(OcrNode) == 144);
static_assert(offsetof(OcrNode, flags) == 2 && offsetof(OcrNode, box) == 4 && offsetof(OcrNode, tag) == 12 &&
              offsetof(OcrNode, level) == 16 && offsetof(OcrNode, state) == 20 &&
              offsetof(OcrNode, cand) == 24 && offsetof(OcrNode, weight) == 92 &&
              offsetof(OcrNode, charSize) == 96 && offsetof(OcrNode, orient) == 98 &&
              offsetof(OcrNode, prev) == 104 && offsetof(OcrNode, next) == 112 &&
              offsetof(OcrNode, parent) == 120 && offsetof(OcrNode, firstChild) == 128);

// charSize and orient as the one 32-bit word that some stages read and write.
inline std::uint32_t NodeSizeOrientWord(const OcrNode* node) {
    return static_cast<std::uint32_t>(node->charSize) | (static_cast<std::uint32_t>(node->orient) << 16);
}
inline void SetNodeSizeOrientWord(OcrNode* node, std::uint32_t word) {
    node->charSize = static_cast<std::uint16_t>(word & 0xFFFF);
    node->orient = static_cast<std::uint16_t>(word >> 16);
}

struct OcrNodeList {
    OcrNode* nodes;
    OcrNode* freeHead;
    OcrNode* firstGroup;
    std::uint32_t capacity;
    std::uint32_t chunk;
    std::uint32_t carved;
    std::uint32_t inUse;
    std::uint32_t groupCount;
    std::uint32_t lineCount;
    std::uint32_t charCount;
};
static_assert(sizeof(OcrNodeList) == 56);
static_assert(offsetof(OcrNodeList, capacity) == 24 && offsetof(OcrNodeList, charCount) == 48);

inline constexpr std::uint32_t kDocumentPoolCapacity = 16384;
inline constexpr std::uint32_t kGroupingPoolCapacity = 65535;

// Engine-wide zero-filling allocation; `count` is not used (callers pass 1). A size of 0 still answers a
// block. Freed with std::free.
void* AllocZeroed(std::size_t count, std::size_t size);

void InitFreeList(OcrNode* nodes, std::uint32_t n);

// ---- document-analysis build -----------------------------------------------------------------------------

int bListConstructor(OcrNode* nodes, OcrNodeList* list, std::uint32_t capacity, std::uint32_t carved,
                     std::uint32_t chunk);
void bListDestructor(OcrNodeList* list);
void SetNode(OcrNode* node, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
             OcrNode* next, OcrNode* parent, OcrNode* firstChild);
OcrNode* RequestNode(OcrNodeList* list, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
                     OcrNode* next, OcrNode* parent, OcrNode* firstChild);
void ReturnNode(OcrNodeList* list, OcrNode* node);
OcrNode* RequestCharacter(OcrNodeList* list, OcrNode* line, OcrNode* prev, OcrNode* next, PackedRect box,
                          std::uint16_t tag);
void ReturnCharacter(OcrNodeList* list, OcrNode* node);
OcrNode* RequestLine(OcrNodeList* list, OcrNode* group, OcrNode* prev, OcrNode* next, PackedRect box,
                     std::uint16_t tag);
void ReturnLine(OcrNodeList* list, OcrNode* line);
OcrNode* RequestGroup(OcrNodeList* list, OcrNode* prev, OcrNode* next, PackedRect box, std::uint16_t tag);
void ReturnGroup(OcrNodeList* list, OcrNode* group);
// Moves `node` to the head of newParent's children and grows newParent's box by it (an edge of 0xFFFF on
// the left or bottom is not taken); oldParent's box stays.
void ChangeLine(OcrNode* oldParent, OcrNode* node, OcrNode* newParent);
void MoveNode(OcrNode* oldParent, OcrNode* node, OcrNode* newParent);
// Children by left edge, ties by right edge: 1 ascending, 0 descending, any other order reverses them.
void SortCharacter(OcrNode* line, int order);
void AdjustGroupLines(OcrNodeList* list, OcrNode* group);
void AdjustLineData(OcrNodeList* list, OcrNode* node);
int CopyLine(OcrNodeList* list, OcrNode* dst, const OcrNode* src);
int CopyGroup(OcrNodeList* list, OcrNode* dstGroup, const OcrNode* srcGroup);
int CopyTree(const OcrNodeList* srcList, OcrNodeList* dstList);
bool IsLeafNode(const OcrNode* node);
OcrNode* FirstGroup(const OcrNodeList* list);
bool ListIsEmpty(const OcrNodeList* list);
std::uint32_t GroupCount(const OcrNodeList* list);
std::uint32_t LineCount(const OcrNodeList* list);
std::uint32_t CharacterCount(const OcrNodeList* list);
std::uint32_t ChildCount(const OcrNode* node);
// Rewrites candidate distances into a confidence: the best against the runner-up.
void CandidateConfidence(CharCandidates* cand);

// ---- grouping build --------------------------------------------------------------------------------------

namespace grouping {
bool NodePoolCreate(OcrNodeList* list, std::uint32_t carved, std::uint32_t chunk);
void NodePoolFree(OcrNodeList* list);
void SetNode(OcrNode* node, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
             OcrNode* next, OcrNode* parent, OcrNode* firstChild);
OcrNode* RequestNode(OcrNodeList* list, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
                     OcrNode* next, OcrNode* parent, OcrNode* firstChild);
void ReturnNode(OcrNodeList* list, OcrNode* node);
OcrNode* RequestCharacter(OcrNodeList* list, OcrNode* line, OcrNode* prev, OcrNode* next, PackedRect box,
                          std::uint16_t tag);
void ReturnCharacter(OcrNodeList* list, OcrNode* node);
OcrNode* RequestLine(OcrNodeList* list, OcrNode* group, OcrNode* prev, OcrNode* next, PackedRect box,
                     std::uint16_t tag);
void ReturnLine(OcrNodeList* list, OcrNode* line);
OcrNode* RequestGroup(OcrNodeList* list, OcrNode* prev, OcrNode* next, PackedRect box, std::uint16_t tag);
void ReturnGroup(OcrNodeList* list, OcrNode* group);
void ChangeLine(OcrNodeList* list, OcrNode* oldParent, OcrNode* node, OcrNode* newParent);
void MoveNode(OcrNodeList* list, OcrNode* oldParent, OcrNode* node, OcrNode* newParent);
// Nonzero order ascending, zero descending.
void SortCharacter(OcrNodeList* list, OcrNode* line, int order);
void SortCharacterByTop(OcrNodeList* list, OcrNode* node, bool ascending);
void SortCharacterByLeft(OcrNodeList* list, OcrNode* node, bool ascending);
void SortCharacterByWidth(OcrNodeList* list, OcrNode* node, bool ascending);
std::int16_t CountChildren(OcrNodeList* list, const OcrNode* node);
void AdjustGroupLines(OcrNodeList* list, OcrNode* group);
void AdjustLineData(OcrNodeList* list, OcrNode* node);
// Copies src's characters to the head of dst (they stand reversed); dst is not emptied first.
int CopyLine(OcrNodeList* list, OcrNode* dst, const OcrNode* src);
}  // namespace grouping

// ---- line-tree build -------------------------------------------------------------------------------------

namespace linetree {
bool NodePoolCreate(OcrNodeList* list, std::uint32_t carved, std::uint32_t chunk);
void NodePoolFree(OcrNodeList* list);
OcrNode* RequestNode(OcrNodeList* list, PackedRect box, std::uint16_t tag, std::uint32_t level, OcrNode* prev,
                     OcrNode* next, OcrNode* parent, OcrNode* firstChild);
void ReturnNode(OcrNodeList* list, OcrNode* node);
OcrNode* RequestCharacter(OcrNodeList* list, OcrNode* line, OcrNode* prev, OcrNode* next, PackedRect box,
                          std::uint16_t tag);
void ReturnCharacter(OcrNodeList* list, OcrNode* node);
OcrNode* RequestLine(OcrNodeList* list, OcrNode* group, OcrNode* prev, OcrNode* next, PackedRect box,
                     std::uint16_t tag);
void ReturnLine(OcrNodeList* list, OcrNode* line);
OcrNode* RequestGroup(OcrNodeList* list, OcrNode* prev, OcrNode* next, PackedRect box, std::uint16_t tag);
void ReturnGroup(OcrNodeList* list, OcrNode* group);
void ChangeLine(OcrNodeList* list, OcrNode* oldParent, OcrNode* node, OcrNode* newParent);
void SortCharacterByRight(OcrNodeList* list, OcrNode* node, bool ascending);
}  // namespace linetree

}  // namespace ocr
