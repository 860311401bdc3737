// The records of page and line recognition: the page work record over a caller's point list, the line
// work record with its work area in the segmentation memory, the block matrix and its cache, the DP cells
// and paths, the on-line-time state kept between calls, and where each of them lies in that memory.
#pragma once

#include <cstddef>

#include "kernel/common/ink_tree.h"
#include "lines.h"
#include "setup/setup.h"
#include "single/single.h"

HWR_NAMESPACE_BEGIN

using hwr::bList;
using hwr::bListNode;
using hwr::TreeRect;

inline constexpr int kMaxBlocks = kEnglishBuild ? 80 : 100;
inline constexpr int kPathLimit = kEnglishBuild ? 41 : 51;
inline constexpr int kMergeRows = 4;
inline constexpr int kCellEntries = 8;
inline constexpr int kBestPaths = 10;
inline constexpr int kLinePaths = 13;
inline constexpr int kCacheEntries = 1000;
inline constexpr int kSeqBufWords = 16384;
inline constexpr int kMaxPageStrokes = 15000;
inline constexpr int kMaxOnLineStrokes = HWR_ONLINE_MAX_STROKES;
inline constexpr int kOnLinePointSlots = HWR_ONLINE_POINT_SLOTS;
inline constexpr int kEnglishLineArea = 17920;
inline constexpr int kWordInkPoints = 4096;
inline constexpr int kWordOutWords = 512;

// One entry of the block matrix: the reading of a run of 1 to 4 blocks. The first nine fields match a
// bListNode's, so an entry copies into a character node and back.
struct BlockEntry {
    int16_t left, top, right, bottom;
    uint16_t candCount;
    uint16_t candCode[10];
    int16_t candAux[10];
    uint16_t candScore[10];
    int32_t cost;  // candScore[0] plus a penalty; 5000 unrecognised, 30000 not a legal block

    TreeRect rect() const { return {left, top, right, bottom}; }
};
static_assert(sizeof(BlockEntry) == 76);

// A cached block recognition, keyed by (first stroke, stroke count) alone.
struct RecogCacheEntry {
    int16_t firstStroke, strokeCount;
    int16_t left, top, right, bottom;
    int16_t candCount;
    uint16_t candCode[10];
    uint16_t candScore[10];
    int16_t candAux[10];
    int16_t spare;
};
static_assert(sizeof(RecogCacheEntry) == 76);

// What RecognizeStrokeAry hands back: the block's rectangle, count n, n triples (code, score, aux), and for
// a code sequence (first code 0xFFFF) its length and four reference words after the triples.
struct RecogOut {
    int16_t left, top, right, bottom;
    int16_t count;
    uint16_t words[1019];

    uint16_t code(int i) const { return words[3 * i]; }
    uint16_t score(int i) const { return words[3 * i + 1]; }
    int16_t aux(int i) const { return static_cast<int16_t>(words[3 * i + 2]); }
    TreeRect rect() const { return {left, top, right, bottom}; }
};
static_assert(sizeof(RecogOut) == 2048);

struct DPEntry {
    uint16_t cost;
    uint8_t lengthCode;   // merge length of the path's last character minus one
    uint8_t predecessor;  // entry index in the predecessor cell
};
struct DPCell {
    DPEntry entries[kCellEntries];
    int16_t count;
};
static_assert(sizeof(DPCell) == 34);

struct DPPath {
    int32_t cost;
    int16_t count;
    int16_t indices[kMaxBlocks];
    int16_t lengths[kMaxBlocks];
};
struct LinePath {
    int32_t cost;
    int16_t count;
    int16_t indices[kMaxBlocks];
    int16_t choices[kMaxBlocks];
};
static_assert(sizeof(DPPath) == (kEnglishBuild ? 328 : 408));
static_assert(sizeof(LinePath) == (kEnglishBuild ? 328 : 408));

// One candidate of the best-path search.
struct PathItem {
    uint16_t cost;
    uint8_t row;
    uint8_t entry;
};

// Kept in the segmentation memory between on-line-time calls.
struct OnLineTimeState {
    uint16_t savedRanges[kMaxBlocks][2];
    int16_t savedStrokeCount;
    int16_t savedPointSlots;
    int16_t savedBlockCount;
    int16_t savedCacheCount;
};

// The recognise-now trigger of QZHWRIsRecogInk, in the last 64 bytes of the segmentation memory.
struct RecogTrigger {
    int32_t boxMinX, boxMinY, boxMaxX, boxMaxY;
    int16_t walkedStrokes;
    int16_t resumePoint;
    int16_t splitCount;
    int16_t maxExtent;
    int16_t triggerStroke;
};

// The line work area, one block inside the segmentation memory, its parts in this order.
struct LineWorkArea {
    BlockEntry blocks[kMergeRows][kMaxBlocks];
    int16_t blockStatus[kMergeRows][kMaxBlocks];
    LinePath linePath[kLinePaths];
    DPCell dpMatrix[kPathLimit * kMaxBlocks];
    DPPath bestPaths[kBestPaths];
    PathItem pathScratch[kBestPaths];
    RecogOut recogOut;
    RecogCacheEntry recogCache[kCacheEntries];
    uint16_t blockRanges[kMaxBlocks][2];
    BlockEntry backupBlocks[kMergeRows][kMaxBlocks];
};
inline constexpr int kLineWorkAreaSize = kEnglishBuild ? 246752 : 322872;
static_assert(sizeof(LineWorkArea) == kLineWorkAreaSize);

// Places inside the 512,000-byte segmentation memory.
namespace segmem {
inline constexpr int kStrokeRect = 0;
inline constexpr int kStrokeEnd = 16000;
inline constexpr int kDumpCharStrokes = 20000;
inline constexpr int kDumpStrokeOrder = 22000;
inline constexpr int kDumpCharCodes = 24000;
inline constexpr int kDumpLineChars = 26000;
inline constexpr int kPoints = 26200;
inline constexpr int kOnLineState = 56200;
inline constexpr int kSeqBuf = 57216;
inline constexpr int kOnLineWork = kEnglishBuild ? 57016 : 89984;
inline constexpr int kOnLineWorkWords = kEnglishBuild ? 74936 : 107904;  // page kinds above 4
inline constexpr int kTrigger = 511936;
static_assert(kOnLineState + sizeof(OnLineTimeState) <= (kEnglishBuild ? kOnLineWork : kSeqBuf));
static_assert(kTrigger + sizeof(RecogTrigger) <= 512000);
}  // namespace segmem

// The page work record over one point list.
struct PageParam {
    HWRData* handle;
    point_type* points;
    int32_t* strokeEnd;  // per stroke: the slot after its terminator
    int16_t* dumpLineChars;
    int16_t* dumpCharStrokes;
    int16_t* dumpStrokeOrder;
    int16_t* dumpCharCodes;
    int32_t (*strokeRect)[4];  // per stroke: min x, min y, max x, max y (input frame)
    OnLineTimeState* onLineState;
    int16_t*
        seqBuf;  // word 0 next free word (0 reads as 2), word 1 sequences stored; null in the English build
    int32_t workOffset;
    uint32_t mode;  // bits 0-6 page kind, 0x80000 one line, 0x100000 on-line-time
    int32_t pointSlots;
    bList tree;
    int16_t strokeCount, lineCount;
    int16_t maxX, maxY, minX, minY;
    int16_t resultType;
    int16_t pageType;
    // Our own: the page allocation and the English line area inside it (null when not laid out).
    uint8_t* allocation;
    uint8_t* englishArea;
};

// The line work record of one line recognition.
struct LineParam {
    HWRData* handle;
    BlockEntry (*blocks)[kMaxBlocks];
    LinePath* linePath;
    DPCell* dpMatrix;
    DPPath* bestPaths;
    int32_t pathCost;
    uint32_t recogType;
    int16_t (*blockStatus)[kMaxBlocks];
    PathItem* pathScratch;
    RecogOut* recogOut;
    bList* tree;
    bListNode* line;
    bListNode* savedLine;
    point_type* points;
    int32_t* strokeEnd;
    int32_t (*strokeRect)[4];
    uint32_t mode;
    int32_t pointSlots;
    RecogCacheEntry* recogCache;
    uint16_t (*blockRanges)[2];
    BlockEntry (*backupBlocks)[kMaxBlocks];
    OnLineTimeState* onLineState;
    int16_t* seqBuf;
    // The English line path's area: one word's ink, its status words and the word recogniser's output.
    point_type* wordInk;
    int16_t* wordStatus;
    int16_t* wordOut;
    int16_t cacheCount;
    int16_t pathCount;
    int16_t blockCount;
    int16_t charSize;
    int16_t bestPathCount;
    int16_t maxBlocks;
    int16_t pathLimit;
    int16_t pageType, maxX, maxY, strokeCount;
    int16_t avgSpace;
    int16_t resultType, lineCount;
    int16_t backedUp;  // this recognition backed up the block matrix (restored at its end)
};

inline bool is_on_line_time(uint32_t mode) {
    return (mode & 0x100000) != 0;
}
inline int page_kind(uint32_t mode) {
    return static_cast<int>(mode & 0x7F);
}
inline bool line_is_vertical(const LineParam& rec) {
    return rec.line != nullptr && hwr::is_vertical_group(rec.line->parent);
}
inline EngineState& engine(const LineParam& rec) {
    return *state_of(rec.handle);
}
inline BlockEntry& entry_at(LineParam& rec, int index) {
    return rec.blocks[index / kMaxBlocks][index % kMaxBlocks];
}

HWR_NAMESPACE_END
