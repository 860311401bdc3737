// The Chinese line recognizer: reads a traditional (Big5) or simplified (GB) line by segmentation by
// recognition over the lattice of seg_lattice.h, its rule passes, neighbour lists, write-back, the phrase
// dictionary and spaces. Every named pass can be switched off, so that a model's figures can be taken with
// and without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrcjkline/seg_lattice.h"

namespace ocr {

// 1 when the line was read, 0 when it was left as it was.
int CocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                  std::uint16_t charsetFlags, int variantA, OcrImage page, int variantB, int simplified,
                  int reserved);

// The passes of the recognizer in the order they run.
enum CocrPass : int {
    PASS_PATH_RESEGMENT,
    PASS_BRACKET_PAIR,
    PASS_LINE_STATS,
    PASS_NARROW_PAIR_MERGE,
    PASS_OVERSIZE_REREAD,
    PASS_TALL_STROKE_RUN,
    PASS_SMALL_PIECE_MERGE,
    PASS_SQUARE_UNION_MERGE,
    PASS_PIECE_PAIR_RULES,
    PASS_DASH_RUN,
    PASS_NARROW_RUN_MERGE,
    PASS_RULE_MERGE_NARROW_PAIRS,
    PASS_SQUARE_LINE_MERGE,
    PASS_WIDTH_REGROUP,
    PASS_SPLIT_HOOK,
    PASS_LOOKALIKE_RULES,
    PASS_PHRASE_MATCH,
    PASS_WIDE_NODE_SPLIT,
    PASS_PH30_APPLY,
    PASS_LINE_INSERT_SPACES,
    PASS_COUNT,
};
const char* CocrPassName(CocrPass pass);
// Switches the named passes off and every other on; false (nothing changed) with the first unknown name.
bool CocrSetPassesOff(const std::vector<std::string>& names, std::string* unknown);
bool CocrPassEnabled(CocrPass pass);
// Told the name of every pass as it runs (null: nobody).
using CocrPassObserver = void (*)(CocrPass pass);
void SetCocrPassObserver(CocrPassObserver observer);

// ---- the steps after the path search -------------------------------------------------------------------

// Re-segmentation, rule passes and line statistics.
void PathResegmentPass(CocrLineContext* context);
void RulePassesRun(CocrLineContext* context);
void LineStatsPass(CocrLineContext* context);

// Shape and bracket rules.
int SegSplitOnCode(CocrLineContext* context, int i, EngineCharCode code, std::uint16_t shapeMask);
int SegSplitOnCodeNear(CocrLineContext* context, int i, EngineCharCode code, const EngineCharCode* list,
                       int listCount, std::uint16_t shapeMask, int side);
void BracketPairPass(CocrLineContext* context);
void NarrowPairMergePass(CocrLineContext* context);
void OversizeRereadPass(CocrLineContext* context);
void TallStrokeRunPass(CocrLineContext* context);
void SmallPieceMergePass(CocrLineContext* context);
void DashRunPass(CocrLineContext* context);
void SplitHookPass(CocrLineContext* context);
bool IsChineseNumeral(EngineCharCode code, bool simplified);
// Offered, no pass order runs them: a two-segment hanzi read again as two letters or digits, and the
// narrow run around the first Latin character of an address line read again.
void AlnumPairSplit(CocrLineContext* context);
void MarkerRereadPass(CocrLineContext* context);

// Merge rules.
void SquareUnionMergePass(CocrLineContext* context);
void PiecePairRulesPass(CocrLineContext* context);
void NarrowRunMergePass(CocrLineContext* context);
void RuleMergeNarrowPairs(CocrLineContext* context);
void SquareLineMergePass(CocrLineContext* context);
void WidthRegroupPass(CocrLineContext* context);
struct NodePiece {
    PackedRect box;
    std::uint16_t boxExtra;
};
std::int16_t WideNodePieces(const OcrNode* node, const CocrLineContext* context, NodePiece* pieces,
                            int limit);
std::int16_t BoxPiecesAtCuts(const CocrLineContext* context, NodePiece box, const std::int16_t* cuts,
                             int cutCount, NodePiece* pieces, int limit);
void TurnedNumeralPass(CocrLineContext* context);
// The earlier form of PathResegmentPass (no pass order runs it).
void AltResegmentPass(CocrLineContext* context);
int NullRulePass();

// Look-alikes, neighbour lists, wide nodes.
void LookalikeRulesPass(CocrLineContext* context);
void PhraseMatchPass(CocrLineContext* context);
void WideNodeSplitPass(CocrLineContext* context);

// Range search and character types.
std::int32_t SegRangeBestPath(CocrLineContext* context, int size, std::int16_t* pathOut,
                              std::uint16_t* countOut, int first, int last, std::uint16_t typeMask);
// Character types of a code, as CharTypeOf gives them: a kind in the high bits, a variant in the low two.
inline constexpr std::uint16_t kTypeHanzi = 0x100;  // a double-byte character
inline constexpr std::uint16_t kTypeHanziFloorNo =
    0x101;  // 樓 and 號 (楼 and 号): an address's floor and number
inline constexpr std::uint16_t kTypeHanziTurn = 0x102;   // 轉 (转): an address's extension
inline constexpr std::uint16_t kTypeLatin = 0x200;       // a single-byte character other than a digit
inline constexpr std::uint16_t kTypeLatinRound = 0x201;  // ( ) O Q i l o: shapes a piece of a hanzi has too
inline constexpr std::uint16_t kTypeDigit = 0x400;       // '2' to '9'
inline constexpr std::uint16_t kTypeDigitThin = 0x401;   // '0' and '1'
inline constexpr std::uint16_t kTypeSingleByteBits = 0x600;  // the kinds of single-byte characters
inline constexpr std::uint16_t kTypeVariantBits = 3;         // the variant bits
std::uint16_t CharTypeOf(EngineCharCode code, bool simplified);
// The code with its lead byte in the high byte.
bool IsMultiPieceChar(std::uint16_t natural, bool simplified);
bool IsAcceptedDistance(int distance);

// Write-back and spaces.
void SegCellToNode(const SegmentCell& cell, OcrNode* node);
void SegPathToNodes(CocrLineContext* context);
struct SpaceGapRecord {
    std::uint16_t gap;
    std::uint32_t excluded;
};
std::int16_t SpaceGapThreshold(const SpaceGapRecord* records, int count, int longestRun);
int LineInsertSpaces(CocrLineContext* context);

// ---- the Chinese build's post-processing module (no caller) -------------------------------------------

// What the module's driver leaves for its passes.
struct CocrPostSettings {
    bool simplified = false;
    bool variantA = false;
    bool variantB = false;
    std::uint16_t charsetFlags = 0;
    int referenceLetterHeight = 0;  // nothing sets it, so the letter-shape case pass never runs
};
const CocrPostSettings& CocrPostProcessSettings();
// Character recognition's post-processing passes over the line with the Chinese settings.
void CocrPostProcessLine(CocrLineContext* context);
// '0', 'O', 'o' and the ideographic full stop and circle of the script the driver last set.
bool IsZeroLike(EngineCharCode code);
// A case twin between two lower-case letters becomes lower case, between two upper-case letters upper.
void CocrHarmoniseCase(OcrNode* line);
// In a run of letters holding one that reads one way only, upper-case case twins after a non-space
// character are promoted to their lower case.
void CocrRunCasePass(OcrNode* line);
// The share of the line's characters whose code lies in 32 to 126; 0 for a line without characters.
double CocrPrintableShare(const OcrNode* line);

namespace cocr {
// Spacing classes of a code, as CharClassOf here and jocr::CharClassOf give them.
inline constexpr int kSpacingHanzi = 0;    // a Big5 character (the Japanese build: kana and kanji)
inline constexpr int kSpacingGbHanzi = 1;  // a GB 2312 character
inline constexpr int kSpacingDigit = 2;    // '0' to '9'
inline constexpr int kSpacingPunct = 3;    // ASCII punctuation
inline constexpr int kSpacingLetter = 4;   // 'A' to 'Z', 'a' to 'z'
inline constexpr int kSpacingOther = 5;    // anything else
// Spacing class of a code: 0 Big5 and 1 GB characters, 2 digits, 3 ASCII punctuation, 4 letters, 5 other.
int CharClassOf(EngineCharCode code, bool simplified);
bool IsLatinLetter(EngineCharCode code);
bool IsDigit(EngineCharCode code);
bool IsAsciiPunct(EngineCharCode code);
bool IsBig5Hanzi(EngineCharCode code);
bool IsBig5Symbol(EngineCharCode code);
bool IsGbHanzi(EngineCharCode code);
bool IsGbSymbol(EngineCharCode code);
}  // namespace cocr

}  // namespace ocr
