// The Japanese line recognizer: reads a Shift-JIS line by segmentation by recognition over the shared
// lattice of seg_lattice.h, with its own segment statistics, grouping labels, cell score and candidate
// insertion, its re-segmentation and rule passes, the kana/kanji look-alike pass, the voiced-mark and kana
// script checks on the written nodes, the phrase dictionary and spaces. Every named pass can be switched
// off, so that a model's figures can be taken with and without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrcjkline/seg_lattice.h"

namespace ocr {

// The Japanese working record: the shared one plus the sizes and marks only this build keeps. The shared
// fields hold: shapes the segment flags (one neighbour, 0x100/0x200/0x400), hanzi sizes the kanji sizes,
// variantA the mode-bit-16 flag (the classifier's second block, JIS level-2 kanji).
struct JocrLineContext : CocrLineContext {
    std::int16_t kanaHeight = 0, kanaWidth = 0;
    std::int16_t numberDigitWidth = 0;
    std::int16_t numberFirst = 0, numberLast = 0;
    std::uint8_t verticalReading = 0;  // reading direction 1 or 3 on an unturned line
};
inline JocrLineContext* AsJocr(CocrLineContext* c) {
    return static_cast<JocrLineContext*>(c);
}
inline const JocrLineContext* AsJocr(const CocrLineContext* c) {
    return static_cast<const JocrLineContext*>(c);
}

// Access to the cell list that the passes share: a Shift-JIS code as the engine holds it, and the code
// (0 past either end), cell, box and span at a list position.
namespace jocr {
inline EngineCharCode J(unsigned sjis) {
    return Dbcs(sjis);
}
inline EngineCharCode CodeAt(const CocrLineContext* c, int k) {
    return k >= 0 && k < c->pathLength ? PathCode(c, k) : 0;
}
inline SegmentCell& CellAt(CocrLineContext* c, int k) {
    return c->cells[c->path[k]];
}
inline const SegmentCell& CellAt(const CocrLineContext* c, int k) {
    return c->cells[c->path[k]];
}
inline PackedRect BoxAt(const CocrLineContext* c, int k) {
    return c->cells[c->path[k]].box;
}
inline int SpanAt(const CocrLineContext* c, int k) {
    return CellSpan(c, c->path[k]);
}
}  // namespace jocr

// 1 when the line was read, 0 when it was left as it was (no segments, 300 or more, no memory).
int JocrRecogLine(OcrNodeList* list, OcrNode* line, int readingDirection, int orientation,
                  std::uint16_t charsetFlags, int bit16Flag, OcrImage page);

// The passes of the recognizer in the order they run.
enum JocrPass : int {
    JPASS_PATH_RESEGMENT,
    JPASS_ADDRESS_DIGITS,
    JPASS_BRACKETS,
    JPASS_LINE_STATS,
    JPASS_WIDE_MERGED_CELLS,
    JPASS_SPLIT_DOUBLE_WIDTH,
    JPASS_MERGE_STROKES,
    JPASS_MERGE_PARTS,
    JPASS_MERGE_SMALL_CELLS,
    JPASS_MERGE_TALL_CELLS,
    JPASS_SPLIT_WIDE_NUMERALS,
    JPASS_SHIFT_BOUNDARY,
    JPASS_POSTAL_CODE,
    JPASS_JOIN_LAST_PAIR,
    JPASS_NUMBER_FIELD,
    JPASS_VERTICAL_STROKES,
    JPASS_DASH_RUNS,
    JPASS_KANJI_WIDTH_JOIN,
    JPASS_NARROW_PIECES,
    JPASS_VOICED_MARK_JOIN,
    JPASS_REGROUP_BY_KANJI_WIDTH,
    JPASS_SYMBOL_RUNS,
    JPASS_LOOKALIKE,
    JPASS_VOICED_MARK,
    JPASS_KANA_SCRIPT,
    JPASS_PH30_APPLY,
    JPASS_LINE_INSERT_SPACES,
    JPASS_COUNT,
};
const char* JocrPassName(JocrPass pass);
bool JocrPassKnown(const std::string& name);
// Switches the named passes off and every other on; false (nothing changed) with the first unknown name.
bool JocrSetPassesOff(const std::vector<std::string>& names, std::string* unknown);
using JocrPassObserver = void (*)(JocrPass pass);
void SetJocrPassObserver(JocrPassObserver observer);

// ---- segments, groupings and cells --------------------------------------------------------------------

// One neighbour (the previous segment; the next on a turned line), a quarter of its height throughout.
std::int16_t JaSegCollectPrimitives(const OcrNode* line, std::uint32_t orientation, SegSize* sizes,
                                    std::int16_t* gaps, std::uint16_t* shapes, SegSizeStat* widthStat,
                                    SegSizeStat* heightStat, SegSizeStat* gapStat);
// mode 0: values up to 5 are small; mode 1: up to 0.
void JaSegSizeStats(const std::int16_t* values, int count, float* first, float* second, int mode);
// The grouping labels of the Japanese build (group number, JOIN 0x4000, NARROW 0x2000, BREAK 0x8000); a
// raised segment under wSmall x hSmall joins the character before it.
void JaLabelSegments(const CocrLineContext* context, std::uint16_t* labels, int wide, int big, int small,
                     int wSmall, int hSmall);
// The shape code of a w x h cut for the classifier (0x400 added on small cuts).
std::int16_t JaShapeCode(int w, int h, int sizeLimit);
void JaSegCellClassify(CocrLineContext* context, int cell, int sizeLimit, EngineCharCode neighbour,
                       int scoreFlag);
// The same on a cell record outside the lattice.
void JaClassifyCell(CocrLineContext* context, SegmentCell* cell, int sizeLimit, EngineCharCode neighbour,
                    int scoreFlag);
// Code present at j > position moves there without its distance; absent it is inserted (the tenth drops).
int JaCandListInsert(CharCandidates* candidates, EngineCharCode code, int position);
// The classifier behind JaSegCellClassify: the default reads through JocrRecogCropped; tests script it.
void SetJocrCellReader(CocrCellReader reader);
// Classifies the whole cut `cutBox` of `cut`, restricted to bphrase1.jap's record of the neighbour when the
// cell is plain-shaped; true when the classifier answered.
bool JocrRecogCropped(PackedRect cutBox, std::uint16_t boxExtra, CharCandidates* candidates,
                      EngineCharCode neighbour, OcrImage cut, CharBitmapDesc desc);
// The code set of bphrase1.jap's record of the neighbour for a plain-shaped cell (kNeighbourCodeSetBytes
// in buffer); false when the cell is read without one.
bool JaNeighbourCodeSet(EngineCharCode neighbour, const CharBitmapDesc& desc, std::uint8_t* buffer);
// Reads the cell again against a zero-terminated list of engine codes, into the cell's candidates.
void JocrRecogCellInSet(CocrLineContext* context, SegmentCell* cell, const std::uint16_t* codes);
void JaTallCellNumeralCheck(CocrLineContext* context, SegmentCell* cell);
// The numeral check of a classified path on a vertically read unturned line.
void JaPathNumeralCheck(CocrLineContext* context);
bool JaIsNumeralLike(EngineCharCode code);
bool JaIsNotDashLike(EngineCharCode code);
bool JaIsDigitLike(EngineCharCode code);
// The box of primitives first..last into out (its cell's when that is read); 1.
int SegSpanBox(const CocrLineContext* context, int first, int last, SegmentCell* out);
extern const std::uint16_t kJaNumeralLike[];  // zero-terminated

extern const LatticeBuild kJocrLatticeBuild;

// ---- re-segmentation and the rule passes -------------------------------------------------------------

std::uint16_t JaCharTypeOf(EngineCharCode code);
// The Shift-JIS value (lead byte first); vertical picks the list of characters stacked in pieces.
bool JaIsMultiPieceChar(std::uint16_t sjis, bool vertical);
// Reads list entries start..end again with the range search: true with the new cells in reading order,
// false (nothing read) when the search fails or gives no cell.
bool JaReadStretch(CocrLineContext* context, int start, int end, std::uint16_t typeMask,
                   std::vector<std::int16_t>* cells, int size = -1);
// Puts cells in place of list entries start..end.
void JaReplaceStretch(CocrLineContext* context, int start, int end, const std::vector<std::int16_t>& cells);
int SegPathSplit(CocrLineContext* context, int position, EngineCharCode code, std::uint16_t mask);
void JaPathResegmentPass(CocrLineContext* context);
// The earlier form of the pass (no pass order runs it): its own rule set, no rejection test, the size before
// the first colon taken from the characters there.
void JaPathResegmentPassAlt(CocrLineContext* context);
// Offered, no pass order runs it: the range search with each cell costing (width - size)^2 by its
// segments' union alone, reading nothing; the least cost (path last cell first), or -1 without memory.
std::int32_t SegRangeBestPathBySize(CocrLineContext* context, int size, std::int16_t* pathOut,
                                    std::uint16_t* countOut, int first, int last);
void JaRulePassesRun(CocrLineContext* context);
void JaRuleAddressDigits(CocrLineContext* context);
void JaRuleBrackets(CocrLineContext* context);
void JaLineStatsPass(CocrLineContext* context);
void JaRuleWideMergedCells(CocrLineContext* context);
void JaRuleSplitDoubleWidth(CocrLineContext* context);
void JaRuleMergeStrokes(CocrLineContext* context);
void JaRuleMergeParts(CocrLineContext* context);
void JaRuleMergeSmallCells(CocrLineContext* context);
void JaRuleMergeTallCells(CocrLineContext* context);
// Offered, no pass order runs them: an opening bracket restored on a turned line (the last closing
// bracket's position), and tall halves joined; and the codes a narrow cell is not doubted for.
int JaRuleVerticalBracketRepair(CocrLineContext* context);
void JaRuleMergeHalves(CocrLineContext* context);
bool JaIsNarrowExemptCode(EngineCharCode code);
void JaRulePostalCode(CocrLineContext* context);
void JaRuleNumberField(CocrLineContext* context);
void JaRuleSplitStrokeCells(CocrLineContext* context);
void JaRuleVerticalStrokes(CocrLineContext* context);
void JaRuleJoinLastPair(CocrLineContext* context);
void JaRuleSplitWideNumerals(CocrLineContext* context);
void JaRuleShiftBoundary(CocrLineContext* context);
void JaRuleDashRuns(CocrLineContext* context);
void JaRuleSymbolRuns(CocrLineContext* context);
void JaRuleVoicedMarkJoin(CocrLineContext* context);
void JaRuleKanjiWidthJoin(CocrLineContext* context);
void JaRuleNarrowPieces(CocrLineContext* context);
void JaRuleRegroupByKanjiWidth(CocrLineContext* context);
// Offered, no pass order runs them: narrow pieces of a short line of large characters joined (the last
// position looked at), merged cells read double-byte among single-byte text split, and a short square line
// read as one character (the merged cell's index when it merged).
int JaRuleShortLineJoin(CocrLineContext* context);
void JaRuleSplitLoneDoubleByte(CocrLineContext* context);
int JaRuleWholeLineJoin(CocrLineContext* context);
// A segment much wider than a kanji cut at the valleys of its column profile, the lattice rebuilt with the
// pieces as segments (no pass order runs it), and its steps: the ink of a box (W x H bytes, top row first),
// the column extents and valleys (8 W bytes), the cut columns (ended by -1; the count), and the cheapest
// reading of the pieces (their indices in `sub`; 0 without cuts, -1 without memory).
void JaRuleSplitWidePrimitive(CocrLineContext* context);
std::uint8_t* JaBoxInkCrop(const CocrLineContext* context, PackedRect box);
std::uint8_t* JaColumnProfile(const std::uint8_t* crop, int W, int H);
int JaProfileCuts(const std::uint8_t* profile, int W, int H, std::vector<std::int16_t>* cuts);
int JaSubSegmentPath(CocrLineContext* context, PackedRect box, const std::uint8_t* crop, SegmentCell* sub,
                     const std::vector<std::int16_t>& cuts, int cutCount, std::vector<std::int16_t>* path);
// Whether lattice cell `index` (of n segments) is acceptable as one character of a line of kanji width kW.
bool JaCellIsWhole(const SegmentCell* cells, int index, int kW, int n, bool verticalReading);
// Shift-JIS か-ど, は-ぽ, カ-ド, ハ-ポ and ヴ, given as engine codes.
bool JaIsVoiceableKana(std::uint16_t code);

// ---- look-alikes -----------------------------------------------------------------------------------------

void JaLookalikePass(CocrLineContext* context);
void JaContextRules(CocrLineContext* context);
void JaSizePositionRules(CocrLineContext* context);
void JaEllipsisMerge(CocrLineContext* context);
void JaScriptFixes(CocrLineContext* context);
void JaSmallKanaPass(CocrLineContext* context);
// Kinds of a code, as JaCodeKind gives them.
inline constexpr int kJaKindNone = 0;        // no code
inline constexpr int kJaKindHiragana = 1;    // hiragana
inline constexpr int kJaKindKatakana = 2;    // katakana, 々, ー and 〒
inline constexpr int kJaKindHeBePe = 3;      // へ べ ぺ, alike in both scripts
inline constexpr int kJaKindKanji = 4;       // any other double-byte character
inline constexpr int kJaKindSingleByte = 8;  // a single-byte character
int JaCodeKind(EngineCharCode code);
// Engine codes below this are single-byte characters; below the second, ASCII.
inline constexpr EngineCharCode kJaSingleByteEnd = 256, kJaAsciiEnd = 128;
// Shift-JIS lead bytes.
inline constexpr int kSjisHiraganaLead = 0x82;  // full-width digits, letters and hiragana
inline constexpr int kSjisKatakanaLead = 0x83;  // katakana and Greek
inline constexpr int kSjisKanaLeadEnd = 0x84;   // lead bytes below this are symbols and kana
inline constexpr int kSjisKanjiLead = 0x88;     // the first lead byte of the kanji
// The direction key of the look-alike and parts rules: the reading direction plus 4 times the orientation.
inline constexpr int kDirAcross = 0, kDirDown = 1, kDirAcrossOther = 2, kDirDownOther = 3;  // page lines
inline constexpr int kDirQuarterAcross = 4, kDirQuarterDown = 5;  // lines in the frame turned by a quarter
int JaSmallKanaPartner(EngineCharCode code, EngineCharCode* partner);
bool JaSmallKanaPrecedes(EngineCharCode code, int group);
int JaKanaSizeIndex(EngineCharCode code);
EngineCharCode JaKataKanjiTwin(EngineCharCode code, int toKanji);
bool JaIsSingleByteSymbol(EngineCharCode code);
bool JaIsKanaKanji(EngineCharCode code);
// Offered, the pass uses none: the case partners of c k o p s u v w x z (any other code as its low byte), the
// digit and letter tests, and the code of a kana-size index (0-2: 仝 々 〒, then lead 82 up).
EngineCharCode JaUpperLook(EngineCharCode code);
EngineCharCode JaLowerLook(EngineCharCode code);
bool JaIsDigit(EngineCharCode code);
bool JaIsLetter(EngineCharCode code);
EngineCharCode JaIndexToCode(int index);

// ---- the written nodes -------------------------------------------------------------------------------

struct VoicedMarkRecord {
    std::uint16_t codes[5];
    std::int16_t left, top, right, bottom;
    std::uint16_t word;
};
int JaVoicedMarkFind(CocrLineContext* context, PackedRect box, VoicedMarkRecord* records);
// The higher mark's bottom is not above the other's top; the larger height (width) is 0 or at least three
// times the smaller.
bool BoxesOverlapVertically(const VoicedMarkRecord& a, const VoicedMarkRecord& b);
bool BoxHeightsApart(const VoicedMarkRecord& a, const VoicedMarkRecord& b);
bool BoxWidthsApart(const VoicedMarkRecord& a, const VoicedMarkRecord& b);
void JaVoicedMarkPass(CocrLineContext* context, std::uint32_t orientation);
void JaKanaScriptPass(CocrLineContext* context, std::uint32_t orientation);
namespace jocr {
// Spacing class: 0 kana or kanji, 2 digit, 3 ASCII punctuation, 4 Latin letter, 5 other.
int CharClassOf(EngineCharCode code);
bool IsHiraganaSjis(std::uint16_t sjis);
bool IsKatakanaSjis(std::uint16_t sjis);
}  // namespace jocr

}  // namespace ocr
