// The Korean line recognizer: reads a KS X 1001 line by segmentation by recognition over the shared CJK
// lattice of seg_lattice.h in its Korean form (own segment classes, size statistics, grouping labels, cell
// classification, refinement and range split), the Korean rule passes, write-back into the line's nodes,
// punctuation fixes, spaces, the Hangul verifier and the phrase dictionary. Every named pass can be
// switched off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrcjkline/seg_lattice.h"

namespace ocr {

// The working state of one Korean line is the lattice context of the shared framework: its best path is
// the chosen path, its path the working path, its hanzi size the size of single-segment double-byte
// characters and variantB the low byte of the mode-bit-17 word.
using KocrLineState = CocrLineContext;

// 1 when the passes ran, 0 when the line was left as it was (no character nodes, 300 or more, no memory).
int KocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                  std::uint16_t charsetFlags, int modeBit17, OcrImage page);

// The passes of the Korean recognizer in the order they run.
enum KocrPass : int {
    KPASS_LINE_PRE_CLEAN,
    KPASS_SEG_PATH_REFINE,
    KPASS_RULE_PAREN_PAIRS,
    KPASS_RULE_CLASS_SIZES,
    KPASS_RULE_NARROW_JOIN_SQUARE,
    KPASS_RULE_RESEGMENT_WIDE,
    KPASS_RULE_MERGE_TO_SQUARE,
    KPASS_RULE_HANGUL_BAR_JOIN,
    KPASS_RULE_PAIR_FIXES,
    KPASS_RULE_DASH_RUNS,
    KPASS_RULE_MERGE_NARROW_PAIRS,
    KPASS_NODE_REPAIR,
    KPASS_NODE_PUNCT_FIX,
    KPASS_LINE_SPACE_INSERT,
    KPASS_VERIFY_HANGUL,
    KPASS_PH30_APPLY,
    KPASS_COUNT,
};
const char* KocrPassName(KocrPass pass);
// Whether a name is one of the Korean passes.
bool KocrIsPassName(const std::string& name);
// Switches the named Korean passes off and every other on; names of other recognizers' passes are
// skipped. false (nothing changed) with the first name that no CJK recognizer knows.
bool KocrSetPassesOff(const std::vector<std::string>& names, std::string* unknown);
bool KocrPassEnabled(KocrPass pass);
using KocrPassObserver = void (*)(KocrPass pass);
void SetKocrPassObserver(KocrPassObserver observer);

// The reader behind the Korean cell classifier (the request of seg_lattice.h); null puts back
// kocr::KocrRecogCropped.
void SetKocrCellReader(CocrCellReader reader);

namespace kocr {

// Size-class bits of a Korean segment.
enum SegClassBits : std::uint16_t {
    SEG_CLASS_TALL = 0x0001,
    SEG_CLASS_UPRIGHT = 0x0002,
    SEG_CLASS_WIDE = 0x0010,
    SEG_CLASS_FLAT = 0x0020,
    SEG_CLASS_ENCLOSED = 0x0100,
};

// ---- pre-cleaning ---------------------------------------------------------------------------------------

// Raises tall nodes' bottoms above specks cut off by blank rows and drops small marks hanging below their
// neighbours; lines of images over 150 rows are left alone.
void KocrLinePreClean(OcrImage image, OcrNodeList* list, OcrNode* line);
bool LineTypicalSize(const OcrNode* line, int* width, int* height);
// Ink of the image at (x, row from the bottom); outside the image is paper.
bool BoxInk(const OcrImage& image, int x, int y);
// counts[row - bottom] (mode non-zero) or counts[column - left] (mode 0) raised by the ink of the box.
void BoxInkProfile(const OcrImage& image, PackedRect box, int* counts, int mode);
// Per row (mode non-zero) or column: out[i] the ink extent, out[n + i] the far and out[2n + i] the near ink.
void BoxInkExtents(const OcrImage& image, PackedRect box, int* out, int mode);
bool BoxRowBlank(const OcrImage& image, PackedRect box, int row);
bool BoxColumnBlank(const OcrImage& image, PackedRect box, int column);
void BoxShrinkToInk(const OcrImage& image, PackedRect* box);

// ---- segments and cells ----------------------------------------------------------------------------------

std::int16_t SegCollectPrimitives(const OcrNode* line, std::uint32_t orientation, SegSize* sizes,
                                  std::int16_t* gaps, std::uint16_t* classes, SegSizeStat* widthStats,
                                  SegSizeStat* heightStats, SegSizeStat* gapStats);
// flag 0: values up to 5 are small; 1: up to 0.
void SegSizeStats(const std::int16_t* values, int count, float* typical, float* second, int flag);
// scoreFlag 0 leaves the score, 1 scores, 2 scores a cell read as several segments.
void SegCellClassify(KocrLineState* state, int cell, int size, EngineCharCode neighbourCode, int scoreFlag);
// The shape word of a cut of w x h for a character of `size`.
std::uint16_t CellShapeWord(int w, int h, int size, bool multiSegment);
bool KocrRecogCropped(PackedRect box, std::uint16_t nodeField, CharCandidates* candidates,
                      EngineCharCode neighbourCode, OcrImage bitmap, CharBitmapDesc desc);
void SegLabelSegments(const KocrLineState* state, std::uint16_t* labels, float width, float height,
                      float gap);
int SegCellMerge(KocrLineState* state, int first, int last, EngineCharCode forcedCode);

extern const LatticeBuild kKocrLatticeBuild;

// ---- path ------------------------------------------------------------------------------------------------

std::uint16_t CodeKindFlags(EngineCharCode code);
// Codes with the lead byte high.
bool IsOpenBarSyllable(std::uint16_t natural);
std::uint16_t CodePairFind(std::uint16_t natural, const std::uint16_t (*pairs)[2], int count);
std::uint16_t SyllableLookalikeFind(std::uint16_t natural);
void SegPathRefine(KocrLineState* state);
std::uint32_t SegRangeBestSplit(KocrLineState* state, int size, std::int16_t* pathOut,
                                std::uint16_t* countOut, int first, int last, std::uint16_t kindMask);

// The generated syllable tables: pairs (key, value) of KS X 1001 codes with the lead byte high.
extern const std::uint16_t kOpenBarSyllables[19];
extern const std::uint16_t kSyllableLookalikeTable[215][2];
extern const std::uint16_t kSyllableBarTableA[74][2];
extern const std::uint16_t kSyllableBarTableB[89][2];

// ---- rule passes -----------------------------------------------------------------------------------------

void RulePassesRun(KocrLineState* state);
void RuleParenPairs(KocrLineState* state);
void RuleClassSizes(KocrLineState* state);
void RuleNarrowJoinSquare(KocrLineState* state);
void RuleResegmentWide(KocrLineState* state);
void RuleMergeToSquare(KocrLineState* state);
void RuleHangulBarJoin(KocrLineState* state);
void RulePairFixes(KocrLineState* state);
void RuleDashRuns(KocrLineState* state);
int SegPathSplitIfReads(KocrLineState* state, int entry, EngineCharCode code, std::uint16_t classMask);

// ---- nodes -----------------------------------------------------------------------------------------------

void CellToNode(SegmentCell* cell, OcrNode* node);
// Repairs the written-back nodes: bad runs read again over their ink pieces, borders of touching syllables,
// and single-node faults.
void KocrNodeRepair(KocrLineState* state);
// Cut columns of a box from its column profiles (counts; extents, far and near rows): flags 0 none, 1 weak,
// 2 strong; then the cut positions (image columns), at most max, or at most 2.
void CutColumnsMark(const int* counts, const int* extents, int from, int to, PackedRect box,
                    std::uint8_t* flags, int mode);
int CutColumnsPick(std::uint8_t* flags, const int* counts, const int* extents, PackedRect box,
                   std::int16_t* cuts, int max);
int CutColumnsPickTwo(std::uint8_t* flags, const int* counts, const int* extents, PackedRect box,
                      std::int16_t* cuts, int max);
// The pieces of a box between the cuts, shrunk to ink; the empty ones are left out.
int BoxCutPieces(const OcrImage& image, PackedRect box, const std::int16_t* cuts, int n, PackedRect* out,
                 int max);
// The narrowest paper gap between A's ink and B's on a common row (and the row); the touch finder also
// confirms a touch through the components near A's right edge.
int InkRowGap(const OcrImage& image, PackedRect a, PackedRect b, int* row);
int TouchRowFind(const OcrImage& image, PackedRect a, PackedRect b, int* row);
// Ink pieces of a node, and of its left part; -1 when its profiles cannot be had.
int NodeCutPieces(const OcrNode* node, const KocrLineState* state, PackedRect* out, int max, bool extended);
int NodeLeftPieces(const OcrNode* node, const KocrLineState* state, PackedRect* out, int max);
void SegPathWriteBack(KocrLineState* state);
void NodePunctFix(KocrLineState* state);
struct SpaceGap {
    std::uint16_t distance;
    std::uint32_t excluded;
};
std::int16_t SpaceGapThreshold(const SpaceGap* list, int count);
std::int16_t SpaceCentreThreshold(const SpaceGap* list, int count);
int LineSpaceInsert(KocrLineState* state);

}  // namespace kocr

}  // namespace ocr
