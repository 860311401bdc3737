// The segmentation lattice of the CJK line recognizers: a line's primitive ink segments, the cells of one
// to six consecutive segments read as one character, the greedy groupings and their comparison, cell
// classification and the path edits that the rule passes share. Written once; what a build does its own
// way (cell classification, candidate insertion) is a member of its LatticeBuild.
#pragma once

#include <cstdint>

#include "ocrcharrec/cjk_classifier.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/packed_rect.h"
#include "ocrcore/recog_records.h"

namespace ocr {

inline constexpr int kSegMaxSegments = 300;  // a line is read with 1 to 299 segments
inline constexpr int kSegMaxSpan = 6;
// The reading directions of a line (its readingDirection): two that run across, two that run down.
inline constexpr int kReadAcross = 0, kReadAcrossOther = 2;  // horizontal lines
inline constexpr int kReadDown = 1, kReadDownOther = 3;      // vertical lines
// The orientations of a line (its orientation): the frame its boxes lie in.
inline constexpr int kOrientPage = 0;     // page coordinates
inline constexpr int kOrientQuarter = 1;  // a vertical line in the frame turned by a quarter
inline constexpr int kOrientHalf = 2;     // turned by a half
// Classifier distances (the classifiers' own units; lower is closer).
inline constexpr int kConfidentDistance = 1999;  // a first candidate at most this far is a confident read
inline constexpr int kAcceptedDistance = 2000;   // at most this far is accepted; farther is poorly matched
inline constexpr std::int32_t kCellScoreImpossible = 30000;
inline constexpr std::int32_t kCellScoreForced = 1500;

struct SegmentCell {
    PackedRect box;
    std::uint16_t boxExtra;
    CharCandidates cand;
    std::int32_t score;  // best distance plus the shape penalty; lower is better
};

// Marks of the lattice cells.
enum SegCellMark : std::uint16_t {
    SEG_MARK_NONE = 0,
    SEG_MARK_BOX = 1,
    SEG_MARK_CLASSIFIED = 2,
    SEG_MARK_ON_PATH = 3,
};

// SegShapeFlags: the aspect class in the low byte, then the position against neighbour A (0x100 high,
// 0x200 middle, 0x400 low) and neighbour B (0x1000, 0x2000, 0x4000).
enum SegShapeBits : std::uint16_t {
    SEG_SHAPE_TALL4 = 0x1,
    SEG_SHAPE_TALL25 = 0x2,
    SEG_SHAPE_TALL15 = 0x4,
    SEG_SHAPE_WIDE4 = 0x10,
    SEG_SHAPE_WIDE25 = 0x20,
    SEG_SHAPE_WIDE15 = 0x40,
    SEG_SHAPE_HIGH_A = 0x100,
    SEG_SHAPE_MIDDLE_A = 0x200,
    SEG_SHAPE_LOW_A = 0x400,
    SEG_SHAPE_HIGH_B = 0x1000,
    SEG_SHAPE_MIDDLE_B = 0x2000,
    SEG_SHAPE_LOW_B = 0x4000,
};

// A segment's grouping label: a 12-bit group number and the flags of how it joins the one before it.
inline constexpr std::uint16_t kSegLabelJoin = 0x4000;    // belongs to the character before it
inline constexpr std::uint16_t kSegLabelNarrow = 0x2000;  // a narrow segment
inline constexpr std::uint16_t kSegLabelBreak = 0x8000;   // a wide gap before it
inline constexpr std::uint16_t kSegLabelGroup = 0x0FFF;

struct SegSize {
    std::int32_t width;
    std::int32_t height;
};

// A size statistic: the main value and a second mode (0 when the sizes do not split into two groups).
struct SegSizeStat {
    float main;
    float second;
};

struct CocrLineContext;

// What one CJK build does its own way over the shared lattice.
enum LatticeKind : int { LATTICE_CHINESE = 1, LATTICE_JAPANESE = 3, LATTICE_KOREAN = 4 };
struct LatticeBuild {
    LatticeKind kind;
    // Classifies lattice cell `cell` with the character size; neighbour 0 reads without a neighbour list;
    // scoreFlag 0 leaves the score.
    void (*classifyCell)(CocrLineContext* context, int cell, int size, EngineCharCode neighbour,
                         int scoreFlag);
    // Puts code at position of a cell's list (the builds move distances differently).
    int (*candListInsert)(CharCandidates* candidates, EngineCharCode code, int position);
    // The Korean grouping: its own segment labels (null: the shared rules), the size-class bits of a
    // joining segment that keep it in its cell, and the distance below which a path entry's reading is
    // the neighbour of the next cell (0: 2000). scoreFlag 2 tells classifyCell that the cell is read as
    // several segments.
    void (*labelSegments)(const CocrLineContext* context, std::uint16_t* labels, float typicalWidth,
                          float typicalHeight, float typicalGap);
    std::uint16_t joinKeepMask;
    std::uint16_t neighbourLimit;
};

// The working record of one line, handed by address to every step.
struct CocrLineContext {
    SegSize* sizes;
    std::int16_t* gaps;
    std::uint16_t* shapes;
    SegSizeStat widthStat;
    SegSizeStat heightStat;
    SegSizeStat gapStat;
    std::int16_t segCount;
    SegmentCell* cells;    // 6 x segCount
    std::uint16_t* marks;  // 6 x segCount
    std::int16_t* bestPath;
    std::int16_t* path;
    std::int16_t bestPathLength;
    float charSize;
    std::int16_t largestBeforeColon;
    std::int16_t colonSegment;
    std::int16_t digitHeight, digitWidth, hanziHeight, hanziWidth, letterHeight, letterWidth;
    OcrImage page;
    OcrNodeList* list;
    OcrNode* line;
    std::uint32_t readingDirection;
    std::uint32_t orientation;
    std::uint16_t charsetFlags;
    std::uint8_t variantB, simplified, reserved, variantA;
    std::int16_t pathLength;
    const LatticeBuild* build;
};

// ---- box measures ----------------------------------------------------------------------------------------

inline int BoxWidth(PackedRect b) {
    return b.right + 1 - b.left;
}
inline int BoxHeight(PackedRect b) {
    const int d = b.bottom - b.top;
    return (d < 0 ? -d : d) + 1;
}
inline bool IsDoubleByte(EngineCharCode code) {
    return code > 0xFF;
}
// A code given lead byte first (A440) as the engine holds it (lead byte low).
inline constexpr EngineCharCode Dbcs(unsigned natural) {
    return static_cast<EngineCharCode>(((natural & 0xFF) << 8) | ((natural >> 8) & 0xFF));
}
// The Big5 or the GB code by the line's script.
inline EngineCharCode ByScript(const CocrLineContext* c, unsigned big5, unsigned gb) {
    return c->simplified ? Dbcs(gb) : Dbcs(big5);
}

// Cell index helpers: index = (span - 1) x n + first.
inline int CellFirst(const CocrLineContext* c, int index) {
    return index % c->segCount;
}
inline int CellSpan(const CocrLineContext* c, int index) {
    return index / c->segCount + 1;
}
inline int CellLast(const CocrLineContext* c, int index) {
    return index / c->segCount + index % c->segCount;
}
inline int CellIndex(const CocrLineContext* c, int first, int span) {
    return (span - 1) * c->segCount + first;
}
inline SegmentCell& PathCell(CocrLineContext* c, int entry) {
    return c->cells[c->path[entry]];
}
inline EngineCharCode PathCode(const CocrLineContext* c, int entry) {
    const SegmentCell& cell = c->cells[c->path[entry]];
    return cell.cand.count > 0 ? cell.cand.codes[0] : 0;
}

// ---- the steps -------------------------------------------------------------------------------------------

// Measures the line's character nodes; the segment count, or 300 for 300 nodes and more.
std::int16_t SegCollectPrimitives(const OcrNode* line, std::uint32_t orientation, SegSize* sizes,
                                  std::int16_t* gaps, std::uint16_t* shapes, SegSizeStat* widthStat,
                                  SegSizeStat* heightStat, SegSizeStat* gapStat);
// The aspect class and neighbour position bits of segment i among count boxes.
std::uint16_t SegShapeOf(const PackedRect* boxes, int count, int i, std::uint32_t orientation);
// mode 0 widths, 1 heights, 2 gaps.
void SegSizeStats(const std::int16_t* values, const std::uint16_t* shapes, int count, float* mainOut,
                  float* secondOut, int mode);
int SegBestPath(CocrLineContext* context);
int SegPathSearch(CocrLineContext* context, std::uint16_t* marks, std::int16_t* pathOut, float typicalWidth,
                  float typicalHeight, float typicalGap);
void SegPathClassify(CocrLineContext* context);
int SegLatticeCell(CocrLineContext* context, int i, int j, EngineCharCode code);
int SegPathMerge(CocrLineContext* context, int i, int j, EngineCharCode code);
// Replaces path entries [from, from + removed) by `count` cells (in order).
void SegPathReplace(CocrLineContext* context, int from, int removed, const std::int16_t* cells, int count);
// Classifies the cell when its mark is 0 or 1 (scoring on, no neighbour) and marks it `mark`.
void SegCellEnsureClassified(CocrLineContext* context, int cell, int size, std::uint16_t mark);
// The per-segment arrays of one line, on the recognizer's stack.
struct SegLineArrays {
    SegSize sizes[kSegMaxSegments];
    std::int16_t gaps[kSegMaxSegments] = {};
    std::uint16_t shapes[kSegMaxSegments];
};
// A build's segment measure: SegCollectPrimitives or the Japanese one.
using SegCollector = std::int16_t (*)(const OcrNode* line, std::uint32_t orientation, SegSize* sizes,
                                      std::int16_t* gaps, std::uint16_t* shapes, SegSizeStat* widthStat,
                                      SegSizeStat* heightStat, SegSizeStat* gapStat);
// Measures the line's segments, allocates its lattice and fills the context's shared fields; false (nothing
// allocated) for a line of no segments or of 300 and more, or when memory is short.
bool SegLineOpen(CocrLineContext* context, SegLineArrays* arrays, SegCollector collect,
                 const LatticeBuild* build, OcrNodeList* list, OcrNode* line, int readingDirection,
                 int orientation, std::uint16_t charsetFlags, OcrImage page);
// Allocates the zeroed lattice of n segments (cells, marks, best path, path) and gives each segment's span-1
// cell the box and tag of its character node; false (nothing kept) when memory is short.
bool SegLatticeAlloc(CocrLineContext* context, const OcrNode* line, int n);
// Frees the lattice, marks, best path and path of the context.
void SegFreeBuffers(CocrLineContext* context);

// The Chinese build's cell operations.
void SegCellClassify(CocrLineContext* context, int cell, int size, EngineCharCode neighbour, int scoreFlag);
std::int16_t SegShapeHints(const CocrLineContext* context, int cell, PackedRect cutBox,
                           std::uint16_t boxExtra, int size);
bool SegIsNotRaised(const CocrLineContext* context, int cell, int size);
std::int16_t SegCellPenalty(const CocrLineContext* context, int cell, int cutWidth, int cutHeight, int size);
int CandListInsert(CharCandidates* candidates, EngineCharCode code, int position);

extern const LatticeBuild kCocrLatticeBuild;

// The reader behind the Chinese cell classifier: classifies `cutBox` of the cut image of a cell (whose box
// on the page is `cellBox`) into `candidates`; 1 when the classifier ran. The default is CocrRecogCropped;
// tests put a scripted reader in. Null puts the default back.
struct CellReadRequest {
    PackedRect cellBox;
    PackedRect cutBox;
    std::uint16_t boxExtra;
    EngineCharCode neighbour;
    OcrImage cut;
    CharBitmapDesc desc;
    const std::uint16_t* codes;  // not null: read against these engine codes only (ended by 0)
};
using CocrCellReader = int (*)(const CellReadRequest& request, CharCandidates* candidates);
void SetCocrCellReader(CocrCellReader reader);

}  // namespace ocr
