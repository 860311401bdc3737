// Functions of page and line segmentation shared between its source files, grouped by file.
#pragma once

#include "page_records.h"

HWR_NAMESPACE_BEGIN

// Page and line work records (page_records.cpp).
int SetParamPage(PageParam* page, HWRData* handle, uint32_t mode, point_type* points, int resultType);
int SetParamPageR(PageParam* page, HWRData* handle, uint32_t mode, const point_type* points, int lastStroke,
                  int resultType);
void FreeMemPage(PageParam* page);
void FreeMemPageR(PageParam* page);
void ResetSegmentPage();
void GetInkInfo(PageParam* page);
int16_t InitGroup(PageParam* page);
int SetParamLine(PageParam* page, LineParam* rec, bListNode* line);
void FreeMemLine(LineParam* rec);
int SetParamLineEng(PageParam* page, LineParam* rec, bListNode* line);
void FreeMemLineEng();
int16_t GetStrokeLength(const LineParam& rec, int stroke);
int isSimilarLineF(const LineParam& rec, int stroke, int factor);
int GetCharStrokeInfo(const bListNode* character, int16_t* keys, int16_t* first, int16_t* last);
int GetBlockStrokeInfo(const LineParam& rec, int firstBlock, int blockCount, int16_t* keys);
int GetPathIndexStrokeInfo(const LineParam& rec, int entry, int16_t* keys);
int isInsideMyRect(TreeRect a, TreeRect b);
// The candidate list of a node or block entry: its count and its three arrays.
void InsertCandP(uint16_t* count, uint16_t* codes, int16_t* auxes, int16_t* scores, uint16_t code, int index);
void InsertCandP(bListNode& node, uint16_t code, int index);
void InsertCandP(BlockEntry& entry, uint16_t code, int index);
void MergeChar(bList* tree, bListNode* to, bListNode* from);
// Point list ends: (-1, 0) and (-2, -2).
inline bool is_list_end(point_type p) {
    return (p.x == -1 && p.y == 0) || (p.x == -2 && p.y == -2);
}
inline bool is_stroke_end(point_type p) {
    return p.x == -1 && (p.y == -1 || p.y == 0);
}

// Ink-tree line utilities (line_utils.cpp).
int ChildCount(const bListNode* node);
bListNode* GetChildNodeByIndex(const bListNode* node, int i);
int GetStrokeBox(const LineParam& rec, int stroke, int32_t box[4]);
int GetStrokeMyRect(int32_t (*strokeRect)[4], int strokeCount, int maxY, int stroke, TreeRect* out);
int GetStrokeStartEnd(const LineParam& rec, int stroke, int32_t out[4]);
int GetStrokeMyStartEnd(const LineParam& rec, int stroke, int16_t out[4]);
int GetCharStrokeRange(const bListNode* character, int* first, int* last, int* count);
int GetLineStrokeCount(const bListNode* line);
int GetLineStrokeRange(const bListNode* line, int* first, int* last, int* count);
void MoveLine(bList* tree, bListNode* line, bListNode* group, bListNode* prev);
void MoveCharacter(bList* tree, bListNode* character, bListNode* line, bListNode* prev);
// Moves a character from its line to the end of `line`, after `last`, its last character (null when it has
// none), and joins the character's box into `bounds` (start from EmptyBounds()), which becomes the line's
// rectangle: the line ends as MoveCharacter would leave it, in constant time. The old line's rectangle is
// left as it was, for callers that drain a line they then return.
void AppendCharacter(bListNode* character, bListNode* line, bListNode* last, TreeRect* bounds);
inline TreeRect EmptyBounds() {
    return TreeRect{32767, 0, 0, 32767};
}
void MoveStroke(bList* tree, bListNode* stroke, bListNode* character, bListNode* prev);
void SortChar(bList* tree, bListNode* line, int type);
void H_SortChar(bList* tree, bListNode* line);
void H_SortLine(bList* tree, bListNode* group);
void H_SortLine_LR(bList* tree, bListNode* group);
void H_SortLine_FirstChar(bList* tree, bListNode* group);
void H_SortLine_StrokeIndex(bList* tree, bListNode* group);
void InsertLine(bList* tree, bListNode* source, bListNode* target);
void InsertGroup(bList* tree, bListNode* source, bListNode* target);
int ProjectLine(bList* tree, bListNode* line, int type);
void UpdateLineRange(bListNode* node, bool reset);
void UpdateGroupRange(bListNode* group);
TreeRect Line_Pos_Range(const bListNode* character);
int GetMaxCharWH(const bListNode* line);
int AvgMaxCharHeight(const bListNode* line);
int AvgMaxCharWidth(const bListNode* line);
int AvgMaxCharHeight1(const bListNode* line);
int AvgMaxCharWidth1(const bListNode* line);

// Block recognition (block_recognition.cpp).
RecogOut* RecognizeStrokeAry(LineParam& rec, int n, const int16_t* strokes, bool allowGestures);
RecogOut* RecognizeCharNode(LineParam& rec, bListNode* first, int count, bool allowGestures);
int RecogBlockLine(LineParam& rec, int block, int length, BlockEntry* out);
void RecogCombBlockLine(LineParam& rec, int first, int last);
bool isLegalMergeBlock(const LineParam& rec, int block, int length);
int GetStrokeAryInk(const LineParam& rec, const int16_t* strokes, int count, point_type* dest, int limit);
int GetCharInk(LineParam& rec, const bListNode* character);
int check_in_recog_result_line(const LineParam& rec, int firstStroke, int strokeCount);
// The words of a code sequence stored in seqBuf by its reference (candCode[2..5]); null when none.
const int16_t* sequence_words(const int16_t* seqBuf, const uint16_t* codes, int* length);

// Page block merging and splitting (block_merge_page.cpp).
int InitChar(LineParam& rec);
int MergeBlockByOverlapArea(LineParam& rec);
int MergeBlockByOverlapX(LineParam& rec);
int MergeBlockByBoxOrder(LineParam& rec);
int MergeBlockByStrokeOrder(LineParam& rec);
int MergeBlockByGap(LineParam& rec);
int SplitBlockByStrokeOrder(LineParam& rec);
int SplitBlockByExtendStroke(LineParam& rec);
int MergeBlockByGapVer(LineParam& rec);
bool isExtendStroke(const LineParam& rec, int stroke);
int AvgSpaceLineC(const LineParam& rec);
// Block count, row 0 of the block matrix and the saved copy of the line (both set-ups end so).
void FinishLineSetUp(LineParam& rec);

// Stroke-shape block merges (block_merge_shape.cpp).
int MergeBlockBySpecailCase1(LineParam& rec);
int MergeBlockBySpecailCase(LineParam& rec);
int MergeBlockBySmallStroke(LineParam& rec);
bool isS028(const LineParam& rec, int stroke);

// On-line-time block merging (block_merge_online.cpp).
int InitCharOnLineTime(LineParam& rec);
int GetThDistByResolution(HWRData* handle, int selector);
int isLegalMergeBlockOnLineTime();
int MergeBlockByOverlapX_OnLineTime(LineParam& rec);

// Code legality and merge preference (merge_preference.cpp).
void ReCalScoreLine(LineParam& rec, int first, int last);
int isFavorMergeLine(LineParam& rec, int start, int length, BlockEntry* entry);
int isLegalCodeLineF(LineParam& rec, int start, int length, const BlockEntry* entry);
int16_t GetGapRatioPenity(uint16_t code, int gap, TreeRect box);

// Relation costs between neighbouring characters (relation_cost.cpp).
int GetRelationCostLine(LineParam& rec, const int16_t* indices, int n);
int isPhraseLine(const LineParam& rec, const uint16_t* codes);
int isSimilarNum(LineParam& rec, int index, uint16_t code, int mode);
int isIgnoreChar(LineParam& rec, int index, uint16_t code);
int isMayPrevNumChiCode(uint16_t code);
int isPhrasePart(LineParam& rec, int pos);
int GetPhrasePenity(int length, const int16_t* counts);
int GetStrPhrasePenityLine(const LineParam& rec, const uint16_t* codes, const int16_t* counts);

// Line dynamic programming and best path (line_dp.cpp).
int GetCandidateStrLine(LineParam& rec);
void ComputeDPMatrixLine(LineParam& rec, int first, int last);
int GetBestPathLine(LineParam& rec, DPCell* matrix, int capacity, int columns, int rows, DPPath* paths);
void GetPathIndexLine(const DPCell* matrix, int capacity, int row, int column, int entry, int16_t* indices,
                      int16_t* lengths, int* count, int limit);
void FillBestPathToResultLine(LineParam& rec, DPPath* paths);
int InsertPathToResultLine(LineParam& rec, const int16_t* indices, const int16_t* choices, int32_t cost,
                           int kind, int count, int current, int capacity);
void GetPathStrLine(LineParam& rec, const int16_t* indices, const int16_t* choices, int count, uint16_t* out);
bListNode* ConvertPath2Line(LineParam& rec, int count, const int16_t* indices);
int32_t GetPathCostLine(LineParam& rec, const int16_t* indices, const int16_t* choices, int count);
int32_t GetPathCostLine1(LineParam& rec, const int16_t* indices, const int16_t* choices, int count);
int isIgnoreCostCode(const LineParam& rec, const BlockEntry& entry);

// Line result dump and late corrections (line_dump.cpp).
int DumpResultLine(LineParam& rec);
int isTradSimPairCode(uint16_t a, uint16_t b);
void InsertSimCharLine(LineParam& rec, bListNode& node);
int MergeMoreCompChar(LineParam& rec);
int SplitCharSymbol(LineParam& rec);
bListNode* GetCharLastStroke(const bListNode* character);

// Line measures used by the late passes (line_measures.cpp).
int16_t AvgCharHeight(LineParam& rec);
int16_t AvgCharHeightC(LineParam& rec);
int16_t AvgSpaceLine(LineParam& rec);
int isConfidenceChar(const bListNode* node);
int DumpRecogResult2Char(const RecogOut* result, bListNode* node);
int MergeCharR(LineParam& rec, bListNode* first, int n, uint16_t required);
int MergeBySpaceC(LineParam& rec);
int MergeBySpace(LineParam& rec);

// Kana tables and lookups (kana_tables.cpp).
int IsJapRTPCode(uint16_t code, int mask);
int IS_SmallKana(uint16_t code, uint16_t* partner, int* form);
int IS_PreSmallKana(uint16_t code, int table);
int isHiraKana(uint16_t code);
int isKataKana(uint16_t code);
int Kana2Seq(uint16_t code);
int isChineseNum(uint16_t code);

// Line recognition driver and English line path (line_driver.cpp, line_english.cpp).
int RecogLine(PageParam* page, bListNode* line);
void TransferCode(LineParam& rec);
int RecogLineEng(PageParam* page, bListNode* line);
int MergeWordBySpace(LineParam& rec);
int RecogLineByWord(LineParam& rec);
void RecogCharEng(LineParam& rec, bListNode* word);
bListNode* SplitWordBySpace(LineParam& rec, bListNode* word);
void SplitWordByDict(LineParam& rec, bListNode* wordLine);
void PostProcessEng(LineParam& rec, bListNode* wordLine);

// Page result buffers (page_result.cpp).
int DumpResultPage(PageParam* page, int16_t* buffer, int capacity);
int DumpResultPage0(PageParam* page, int16_t* buffer, int capacity);
int DumpResultPage1(PageParam* page, int16_t* buffer, int capacity);
int DumpResultPage2(PageParam* page, int16_t* buffer, int capacity);
int DumpResultPage3(PageParam* page, int16_t* buffer, int capacity);
int DumpResultPage45(PageParam* page, int16_t* buffer, int capacity);

// On-line-time recognition (online_time.cpp).
int SegmentOnLineTimeR(HWRData* handle, uint32_t mode, const point_type* points, int lastStroke,
                       int16_t* buffer, int capacity, int resultType);
int isSplitStrokeOnlineTime(HWRData* handle, const RecogTrigger& trigger, const int32_t boxMin[2],
                            const int32_t boxMax[2], const int32_t strokeMin[2], const int32_t strokeMax[2]);
void InitSegmentInfo(LineParam& rec);
void CheckSegmentInfoDiffOnLineTime(LineParam& rec);
void ResetFlagOnLineTime(LineParam& rec, int n, int from);
void BackupMergeResult(LineParam& rec, int toBackup);
void SaveInfoOnLineTime(LineParam& rec);

// Page recognition (page_recognition.cpp).
int RecogLinePage(PageParam* page);

// Line extraction (line_extract.cpp).
int LineExtract(PageParam* page, int, int, bList* tree);
int Initial_Line(PageParam* page, bListNode* group);
int Merge_Colinear_Line_HW(PageParam* page, bListNode* group, int mode);
int GetLineDist(const bListNode* a, const bListNode* b, int* gap, int* overlap);
int GetLineDist2(const bListNode* a, const bListNode* b);
int isLegalMergeLine(bList* tree, const bListNode* a, const bListNode* b);
int SpiltErrorMergeLine(PageParam* page, bListNode* group);
int SplitLine(bList* tree, bListNode* line, int k);
int deRotationRECT(TreeRect* rect, int orientation, int width, int height);
uint64_t deRotationNODE(uint64_t packed, int orientation, int width, int height);
void TranslateXY(int width, int height, bList* tree, int orientation);
int Merge_Overlapped_Small_HW(bList* tree, bListNode* group);
int Merge_Small_Line(bList* tree);
int isSingleCharLine(bList* tree);
int GetRectDist(TreeRect a, TreeRect b);

// Grouping and writing direction (line_grouping.cpp).
int GetLine(PageParam* page);
int DoGrouping(PageParam* page, int width, int height);
int DetectDir(PageParam* page);
int DocAnalyze(PageParam* page);
int AvgLineHeight(const bListNode* group);

// Stray-point removal (stray_points.cpp): one stroke of n points, changed in place.
int RemoveStrokeFlyPoint(point_type* stroke, int n);
int RemoveStrokeFlyPoint1(point_type* stroke, int n);
int ComputeRemovePoint2NewPoint(point_type* stroke, int n, int* marks, int step, int cap);

// Two characters from one point list and the ink by lines (ink_reorder.cpp).
int FindSplitIndex(const bListNode* line);
int ReOrderInk(HWRData* handle, point_type* points, point_type* out, int32_t* table, int capacity);
int ReOrderInkIndex(HWRData* handle, uint32_t mode, point_type* points, int16_t* out, int capacity);
void ReOrderLineByStrokeIndex(PageParam* page);

// Character split at a stroke (char_split.cpp).
void SplitCharByStrokeIndex(bList* tree, bListNode* line, bListNode* character, int16_t key);

// Merge test and radical pairs (rules/merge_test.cpp).
int16_t RecogMergeBlock(LineParam& rec, int first, int last, uint16_t code);
int16_t MergeBlock(LineParam& rec, int first, int last, uint16_t code);
int16_t MergeBlockTest(LineParam& rec, int first, int last, uint16_t code);
int isRadMergePair(LineParam& rec, int i, int16_t relaxed, uint16_t* code);
int isRadMergePairVer(LineParam& rec, int i, int16_t relaxed, uint16_t* code);
uint16_t IS_SimilarChar(uint16_t code, int direction);
void MergeByRadical(LineParam& rec);

// Special code sequences (rules/code_sequences.cpp).
void MergeBySpcCodeSeq(LineParam& rec);
void MergeBySpcCodeSeqHor(LineParam& rec);
void MergeBySpcCodeSeqVer(LineParam& rec);
int isKana(uint16_t code);

// Single-stroke merging (rules/single_stroke.cpp).
void MergeBySingleStroke(LineParam& rec);
int isMayNextNumChiCode(uint16_t code);

// Splitting blocks, numbers and symbols, and the confusable-stroke test (rules/split_rules.cpp).
int SplitBlock(LineParam& rec, int pos, int splitBlock);
void SplitNumber(LineParam& rec);
void SplitSymbol(LineParam& rec);
void SplitOne(LineParam& rec);
int isConfuseCodeL(LineParam& rec, int index, uint16_t code);
int isSimilarEng(uint16_t code);

// Touching blocks and Latin letters between Chinese characters (rules/touch_blocks.cpp).
int MergeByEngBtwChi(LineParam& rec);
int MergeByTouchBlock(LineParam& rec);

// On-line merge rules (rules/online_merge.cpp); the English line passes run only MergeIfSingleChar.
void MergeBySpcCodeSeqOnLine(LineParam& rec);
void MergeBySpcMergeCodeOnLine(LineParam& rec);
void MergeIfSingleChar(LineParam& rec);
int MergePattern(LineParam& rec, const uint16_t* pieces, int maxGap, uint16_t code);
void MergeBySmallBlock(LineParam& rec);

// Letter case, kana and brace checks (rules/case_kana_checks.cpp).
uint16_t FindTypeCand(const BlockEntry& entry, int type);
uint16_t GetNextNotIgnoreChar(LineParam& rec, int first);
int isBrace(LineParam& rec, int index, int direction);
void CheckUpperLowerLine(LineParam& rec);
void CheckSmallKana(LineParam& rec);
void BraceCheck(LineParam& rec);

// Similar-character correction on Japanese pages (rules/similar_chars.cpp).
void CorrectSimChar(LineParam& rec);

// Line understanding (rules/understanding.cpp).
void Understanding(LineParam& rec);

// The Japanese merges of horizontal lines (rules/japanese_merges.cpp).
void MergeJapRTPoint(LineParam& rec);
void MergeSmallBlock(LineParam& rec);
void CheckJapRTPoint(LineParam& rec);
void MergeFlatChar(LineParam& rec);

// The rule passes after the line's best path, in their order (rules/post_process.cpp).
int PostProcess(LineParam& rec);

// Phrase correction and the English word paths of a line (lines/phrase_correct.cpp, lines/word_paths.cpp).
int PhraseCorrect(HWRData* handle, bList* tree, bListNode* line, uint32_t mode, int pageType);
int PhraseCorrectP(HWRData* handle, bList* tree, bListNode* line, uint32_t mode, int pageType,
                   int16_t* choices);
// 2 when the phrase lookup reads both dictionaries (traditional and simplified words together); otherwise it
// reads the selector's dictionary alone (1 for selector 2, else 0).
int PhraseDictionaryMode(HWRData* handle, int selector, int pageType);
void FillEngDictPathToResultLine(LineParam& rec, DPPath* paths);
int isPhrase(HWRData* handle, int dictNo, const uint16_t* codes);

// Ink beautification of a line into the output list (beautify/page_beautify.cpp).
int16_t BeautifyLineInkChar(PageParam* page, bListNode* line, point_type* out);
int16_t BeautifyLineInkWord(PageParam* page, bListNode* line, point_type* out);

// The English word recogniser's one-word entry (words/sentence_words.cpp): mode 1 writes the best
// reading (letter count, letters, 0) and returns its confidence, -1 when nothing was read.
int RecogWordEng(HWRData* handle, const point_type* points, int mode, int16_t* out, int capacity);

HWR_NAMESPACE_END
