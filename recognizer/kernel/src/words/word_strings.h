// The stages between a word's segments and its candidate list: block recognition, candidate string
// generation, the DP over blocks and its best paths, the candidate list and its filling, code and string
// legality, the path string cost against the dictionary (with edge symbols and suffix forms), merge
// preference, shape checks, the case check and resort, and the whole-word symbol check.
#pragma once

#include <structrecog/struct_recog.h>

#include "word_records.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kCandSetWords = 16;  // one record of GetCharCand: count, then up to 15 indexes
inline constexpr int kMaxStringBlocks = 25;
inline constexpr int kMaxDictHits = 3;
inline constexpr int kTextCapacity = kSegColumns * 5 + 1;  // 80 blocks of up to five letters

// One dictionary hit of a path (GetPathStringCost).
struct DictHit {
    int32_t cost;
    uint16_t dictAttr;
    int16_t blockCount;
    int16_t selectors[kSegColumns];
};

// The one-character recogniser the word code runs on the work point buffer; tests put a scripted one in
// its place (nullptr puts the kernel's own back).
using WordCharRecognizer = void (*)(EngineState& st);
void SetWordCharRecognizer(WordCharRecognizer recognizer);

// The "seq_mapping" entry of a template variant; -1 for a negative variant or one the table lacks.
int SeqMapping(const WordSegParam& param, int variant);
// The stroke runs of segments first..first+count-1: their first segments and lengths; returns their number.
int StrokeRuns(const WordSegParam& param, int first, int count, int16_t* runFirst, int16_t* runLength,
               int maxRuns);

// Block recognition (word_blocks.cpp).
int RecogBlock(WordSegParam& param, int first, int length, SegBlock* block);
int16_t InsertCand(SegBlock& block, uint16_t code, int pos);
int16_t InsertCand2(SegBlock& block, uint16_t code, int pos, uint16_t distance);
// Appends the structure recogniser's first three letters (its best first) that the block lacks, each
// ten more than the candidate before it, while the list has room. The matcher's own candidates all stay,
// a list of ten included: only a list full before the letters came takes them over its last codes.
void appendStructureLetters(SegBlock& block, const uint16_t* codes, int count);
void InsertSimChar(SegBlock& block);
#if HWR_IS_ENGLISH
int bSeperateStroke_eng(WordSegParam& param, const int16_t box[4], int segment);
#endif

// Candidate string generation (candidate_strings.cpp).
void RecogCombBlock(WordSegParam& param, int first, int last);
int isLegalStrokeSeq(WordSegParam& param, int first, int count);
void ReCalScore(WordSegParam& param, int first, int last);
int16_t InsertDeferStrokeResult(WordSegParam& param);
int16_t InsertResult(SegBlock& block, uint16_t code, uint16_t distance);
int16_t GetCandidateStrByCand(WordSegParam& param);

// DP over blocks (word_dp.cpp).
void ComputeDPMatrix(WordSegParam& param, int start, int last);
int16_t GetBestPath(WordSegParam& param, DPNode* matrix, int columns, int n, int rows, WordPath* paths);
void GetPathIndex(const DPNode* matrix, int columns, int n, const int16_t (*order)[2], int k, int16_t* blocks,
                  int16_t* combined, int16_t* blockCount);
int32_t GetPathCost(WordSegParam& param, const int16_t* blocks, const int16_t* selectors, int count);
int GetRelationCost(WordSegParam& param, int firstA, int lengthA, int firstB, int lengthB);
uint16_t GetAttrByResult(const SegBlock& block, int first);
uint16_t GetCodeAttr(uint16_t code);
// Letters a..z then A..Z.
extern const uint16_t pCharLayoutAttr[52];
// A..Z then a..z.
extern const int16_t Deafult_EngChar_StrokeNum[52];
int DefaultStrokeNum(uint16_t code);  // -1 for a code that is no ASCII letter

// The candidate list (candidate_list.cpp).
void GetPathStr(const WordSegParam& param, const int16_t* blocks, const int16_t* selectors, int count,
                char* out, int capacity = kTextCapacity);
int isPathInResult(WordSegParam& param, const int16_t* blocks, const int16_t* selectors, int count);
int16_t InsertPathToResult(WordSegParam& param, const int16_t* blocks, const int16_t* selectors, int32_t cost,
                           int16_t source, int count, int window, int capacity);
int GetCombineCand(WordSegParam& param, const int16_t* blocks, const int16_t* combined, int count,
                   int16_t (*options)[kCandSetWords]);
void FillDictStrToResult(WordSegParam& param, WordPath* paths);
void FillPrefixStrToResult(WordSegParam& param, WordPath* paths);
void FillBestPathToResult(WordSegParam& param, WordPath* paths);
// The code of candidate record `selector` of a block (the selector itself above 14 in the English build),
// before case mapping.
uint16_t SelectedCode(const SegBlock& block, int selector);

// Code legality (code_legality.cpp).
int GetCharCand(WordSegParam& param, const int16_t* path, int n, int16_t (*out)[kCandSetWords], int mode);
int GetCharCandIndex(WordSegParam& param, const int16_t* path, int n, int i, int mode,
                     int16_t record[kCandSetWords]);
int isLegalCode(WordSegParam& param, int block, uint16_t code, int variant, int distance = 0);

// String legality and height verification (string_legality.cpp).
int isLegalStr(WordSegParam& param, const int16_t* path, int n, const uint16_t* codes);
int isLegalStr1(WordSegParam& param, const int16_t* path, int n, const uint16_t* codes,
                const int16_t* variants);
int16_t GetVerifyStrCost(WordSegParam& param, const int16_t* path, int n, const char* text);
int16_t VerifyPathStr(WordSegParam& param, const WordCandidate& candidate);

// Path string cost (path_string_cost.cpp, symbol_strings.cpp, suffix_forms.cpp).
int GetPathStringCost(WordSegParam& param, const int16_t* path, int n, const int16_t (*sets)[kCandSetWords],
                      int mode, DictHit* hits);
int GetPathSymbolStringCost(WordSegParam& param, const int16_t* path, int n,
                            const int16_t (*sets)[kCandSetWords], int reserved, int count, DictHit* hits);
int isLegalSymbol(uint16_t code, int position, WordSegParam& param, const int16_t* path, int n);
int GetPathSuffixStrCost(WordSegParam& param, const int16_t* path, int n,
                         const int16_t (*sets)[kCandSetWords], int count, DictHit* hits);
// The counters of a path's candidate records, walked like an odometer: the last counter changes fastest.
struct CandidateOdometer {
    const int16_t (*sets)[kCandSetWords];
    int n;
    int counter[kMaxStringBlocks] = {};
    int lastAdvanced;  // the counter where the last increment stopped
    CandidateOdometer(const int16_t (*s)[kCandSetWords], int count)
        : sets(s), n(count), lastAdvanced(count - 1) {}
    // Increment with carry from counter i; false when counter 0 overflows.
    bool increment(int i) {
        for (; i >= 0; --i) {
            if (++counter[i] < sets[i][0]) {
                lastAdvanced = i;
                return true;
            }
            counter[i] = 0;
        }
        return false;
    }
    bool advance() { return increment(n - 1); }
    // Skip at position p (1-based): counters p.. reset and counter p - 1 incremented; other p advance.
    bool skip_at(int p) {
        if (p <= 0 || p >= n) return advance();
        for (int i = p; i < n; ++i)
            counter[i] = 0;
        return increment(p - 1);
    }
    int entry(int i) const { return sets[i][1 + counter[i]]; }
};

// Adds a hit of cost C to a list of `count` (<= 3) hits kept by cost: equal costs keep the earlier hit
// first unless newerFirst. Returns the new count.
int InsertDictHit(DictHit* hits, int count, int32_t cost, uint16_t attr, int n, const int16_t* selectors,
                  bool newerFirst);
// Whether every taken dot stroke has a letter position among the n recorded ones.
bool DotsPlaced(const WordSegParam& param, const int16_t* positions, int n);
// Whether segment `position` lies in the range of a dot taken out of the word (one of the places it may
// belong to).
bool OwnsTakenDot(const WordSegParam& param, int position);
// The dot positions of a path's dictionary searches (at most kDotPositions).
inline constexpr int kDotPositions = 10;
// Records the segment whose dot entry k of block x stands for: an 'i' or 'j' its stem (a two-segment
// block of one stroke its second segment); a bare stem read 'I' or 'J' its own, and then returns the
// entry of the small letter further down the block's list, which is to take its place in a word that
// keeps the dot there. Returns -1 otherwise.
inline int NoteDotLetter(const WordSegParam& param, int x, int k, int16_t* dots, int* dotCount) {
    const SegBlock& b = param.blocks[x];
    const uint16_t c = b.candCode[k];
    if ((c != 'i' && c != 'j' && c != 'I' && c != 'J') || *dotCount >= kDotPositions) return -1;
    const int L = block_length(x), s = block_first(x);
    if (c == 'i' || c == 'j') {
        if (L == 1) dots[(*dotCount)++] = static_cast<int16_t>(s);
        if (L == 2 && param.segments[s].stroke == param.segments[s + 1].stroke)
            dots[(*dotCount)++] = static_cast<int16_t>(s + 1);
        return -1;
    }
    // A bare stem read 'I' or 'J' before its 'i' or 'j' keeps only the capital (the block's letters
    // differing in case count once), so the small letter further down its list owns the dot.
    if (L != 1) return -1;
    const uint16_t want = c == 'I' ? 'i' : 'j';
    for (int j = k + 1; j < b.candCount && j < kBlockCandidates; ++j)
        if (b.candCode[j] == want) {
            dots[(*dotCount)++] = static_cast<int16_t>(s);
            return j;
        }
    return -1;
}
#if HWR_IS_ENGLISH
struct ConfusePair {
    int32_t from, to, end;
};
extern const ConfusePair Confuse1_1[46];
// The English height penalty gate (zones of the current sentence word in proportion).
bool HeightPenaltyApplies();
#endif

// Merge preference (word_merge.cpp).
#if HWR_IS_ENGLISH
int isFavorMerge(WordSegParam& param, int first, int length, SegBlock* block, int16_t W);
#else
int isFavorMerge(WordSegParam& param, int first, int length, SegBlock* block);
#endif
int isSimilarPattern(WordSegParam& param, int first, int length);

// Shape checks (shape_checks.cpp).
struct TurnEntry;
int GetCutTypeSeq(WordSegParam& param, int first, int count, int16_t* kinds, int16_t* types,
                  TurnEntry* events);
int IllegalCodeCheck(WordSegParam& param, int first, int count, uint16_t code, int variant,
                     const int16_t* kinds, const int16_t* types, const TurnEntry* events, int eventCount);
int IllegalCodeShape(WordSegParam& param, int first, int count, uint16_t code, int variant);
int isLegalMergeSegment(WordSegParam& param, int first, int count);

#if HWR_IS_ENGLISH
// Of the word-ink normalisation (beautify/word_ink_tree.h, whose page records this stage does not use):
// straightness of the points from first to last (0, 1 or 2), and 1 when a stroke changes its direction
// quadrant more than once.
int16_t DetectLine1(const point_type* points, const point_type* first, const point_type* last, int a, int b,
                    int mode);
int IsDirDiffRegion(const point_type* points);
#endif

// The structure recogniser's result record (its own library, recognizer/kernel/StructureRecog).
using hwr::structure::StructResult;

// English detail matching (english_detail.cpp): settles the English confusions on a block from the
// structure recogniser's reading `result` (best code t) and the block's ink; 0 when its ink cannot be read.
int EngHWR_Detail_Matching(WordSegParam& param, int runs, int first, int length, const StructResult* result,
                           int best, SegBlock* block);
// The result filter (result_filter.cpp): takes the letters the block's ink cannot have out of its list.
void FilterResult(WordSegParam& param, int first, int length, SegBlock* block);
// The user dictionary (user_dictionary.cpp): 1 when the buffer holds words, 0 when it holds none (a
// buffer without the format's magic is formatted as an empty dictionary first).
int VerifyUserDict(uint8_t* dict);

HWR_NAMESPACE_END
