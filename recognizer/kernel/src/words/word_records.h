// The word recogniser's work area: the records its stages share (blocks, cut strokes, segments, deferred
// strokes, DP cells and paths, candidate strings), their places inside the handle's segmentation memory,
// and the view record that the word drivers build for every call.
#pragma once

#include <algorithm>

#include "setup/setup.h"
#include "single/single.h"
#include "words.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kSegColumns = 80;  // segments a word may have (79 used), block matrix width
inline constexpr int kBlockRows = 4;    // runs of 1 to 4 segments
inline constexpr int kBlockCount = kBlockRows * kSegColumns;
inline constexpr int kSymbolBlock = 319;  // the whole word read as one character
inline constexpr int kBlockCandidates = 15;
inline constexpr int kWordCandidates = 13;
inline constexpr int kDPRows = 41;
inline constexpr int kDPEntries = 16;
inline constexpr int kBestPaths = 80;
inline constexpr int kPointInfoSlots = 1024;
inline constexpr int kWordStrokes = 80;
inline constexpr int kMaxCuts = 32;
inline constexpr int kDeferSlots = 16;
inline constexpr int kMaxDeferRecords = 15;
inline constexpr int kDeferTargets = 4;
inline constexpr int kMultiLetterEntries = 800;
inline constexpr int kWorkStringWords = 252;
inline constexpr int kCrossMapPoints = 2 * kWorkPointCapacity + 2;

// Index of the block of `length` segments (1..4) that starts at segment `first`.
inline constexpr int block_index(int first, int length) {
    return (length - 1) * kSegColumns + first;
}
inline constexpr int block_first(int index) {
    return index % kSegColumns;
}
inline constexpr int block_length(int index) {
    return index / kSegColumns + 1;
}

// The recognition of one block.
struct SegBlock {
    int16_t left, top, right, bottom;
#if HWR_IS_ENGLISH
    int32_t structMatch;
#endif
    uint16_t candCount;
#if HWR_IS_ENGLISH
    int32_t candForced[kBlockCandidates];
#endif
    uint16_t candCode[kBlockCandidates];
    int16_t candVariant[kBlockCandidates];
    uint16_t candDist[kBlockCandidates];
    int16_t candRecord[kBlockCandidates];
    int32_t score;
#if HWR_IS_ENGLISH
    int32_t mergeWide, mergeSeparate, mergeCrossed, mergeAllCross;
#endif
};

// Where one stroke of the word is cut and where it turns.
struct StrokeCutInfo {
    int16_t totalLength;
#if HWR_IS_ENGLISH
    int16_t upDownCount;
#endif
    int16_t pointSlots;
    int16_t cutCount;
    int16_t cutPoint[kMaxCuts];
    int16_t cutKind[kMaxCuts];
    int16_t turnCount;
    int16_t turnPoint[kMaxCuts];
    int16_t turnType[kMaxCuts];
};

// One piece of one stroke in the word's segment list.
struct CursiveSegment {
    int16_t stroke, piece;
};

struct DeferTarget {
    int16_t order;  // index of the target's entry in the segment list, -1 when not found
    int16_t stroke, piece;
    int16_t code;  // the letter confirmed for the pairing: i, j, t or x; 0 for a bar no letter confirmed
    int16_t distance;
    int16_t spare;
};

// A stroke written after the letters it belongs to (a dot, a bar, a crossing).
struct DeferStroke {
    DeferTarget targets[kDeferTargets];
    int16_t stroke;  // 0 ends the list
    int16_t targetCount;
    int16_t minOrder, maxOrder;
    int16_t taken;  // 1: the stroke has no entry of its own in the segment list
};

struct DPEntry {
    uint16_t cost;
    uint8_t lastBlock;
    uint8_t prevEntry;
};
struct DPNode {
    DPEntry entries[kDPEntries];
    int16_t count;
};

struct WordPath {
    int32_t cost;
    int16_t blockCount;
    int16_t blocks[kSegColumns];
    int16_t combined[kSegColumns];
};

struct WordCandidate {
    int32_t cost;
    int16_t source;  // the dictionary's attribute byte, 256 for a string from no dictionary
    int16_t blockCount;
    int16_t blocks[kSegColumns];
    int16_t selectors[kSegColumns];
};

// One step of a stroke: its direction, its length and the point at which it ends.
struct PointInfo {
    int16_t dir, len, point;
};

// The output region: one-character recognition output and cursive results, the crossing bitmap, and
// the block columns saved while the segment list is rearranged.
inline constexpr size_t kRecogResultBytes =
    std::max<size_t>(kBlockCount * (sizeof(SegBlock) + sizeof(int16_t)), 64 * 64 * sizeof(uint32_t));

// The regions of the segmentation memory, in their order.
struct WordArea {
    SegBlock blocks[kBlockCount];
    int16_t blockState[kBlockCount];
    WordCandidate candidates[kWordCandidates];
    DPNode dpMatrix[kDPRows * kSegColumns];
    WordPath bestPaths[kBestPaths];
    PointInfo pointInfo[kPointInfoSlots];
    point_type crossMap[kCrossMapPoints];
    int16_t pathOrder[kBestPaths][2];
    uint16_t workString[kWorkStringWords];
    alignas(8) uint8_t recogResult[kRecogResultBytes];
    StrokeCutInfo strokeCuts[kWordStrokes];
    CursiveSegment segments[kSegColumns];
    DeferStroke deferStrokes[kDeferSlots];
    int16_t strokeDone[kWordStrokes];
    char multiLetterStrings[kMultiLetterEntries][6];
};
static_assert(sizeof(WordArea) <= kSegMemSize, "the word area must fit the segmentation memory");

// The view of one word driver call over the handle's work area.
struct WordSegParam {
    HWRData* handle;
    SegBlock* blocks;
    SegBlock* symbolBlock;
    WordCandidate* candidates;
    DPNode* dpMatrix;
    WordPath* bestPaths;
    int32_t bestPathCost;
    int32_t recogType;
    char (*multiLetterStrings)[6];
    int16_t* blockState;
    PointInfo* pointInfo;
    point_type* crossMap;
    int16_t* recogResult;
    int16_t (*pathOrder)[2];
    uint16_t* workString;
    StrokeCutInfo* strokeCuts;
    CursiveSegment* segments;
    int16_t* strokeDone;
    DeferStroke* deferStrokes;
    int16_t deferCount;
    int16_t deferMultiCount;
    int16_t segmentCount;
    int16_t firstMovedSegment;
    int16_t lastDoneStroke;
    int16_t strokeCount;
    int16_t bestPathCount;
    int16_t candidateCount;
    int16_t dictWordCount;
    int16_t prefixWordCount;
    int16_t dpColumns;
    int16_t dpRows;
    int16_t multiLetterCount;
    int16_t allowPunctuation;
    int16_t filterResults;
};

inline WordArea* word_area(HWRData* handle) {
    return reinterpret_cast<WordArea*>(GetSegMemPointer(handle));
}
inline EngineState& engine(const WordSegParam& param) {
    return *state_of(param.handle);
}

HWR_NAMESPACE_END
