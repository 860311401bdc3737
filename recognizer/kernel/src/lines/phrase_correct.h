// Phrase correction: its work record over one line, the operations on a character's candidates and the
// dictionary and candidate tests; the entry points are declared with the other line passes (segment.h).
#pragma once

#include <memory>

#include "phrase_dict.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kMaxPhraseChars = 79;
inline constexpr int kMaxPhraseLength = 12;
inline constexpr int kPhraseCellEntries = 10;
inline constexpr int kPhraseHypotheses = 5;
inline constexpr int kPhrasePaths = 10;
inline constexpr int kPhraseResults = 5;

struct PhraseCell {
    int16_t rect[4];
    int16_t noChinese;
    int16_t count;
    uint64_t entries[kPhraseCellEntries];
    uint16_t scores[kPhraseCellEntries];
    int32_t best;
};

struct Hypothesis {
    int32_t cost;
    int16_t j;  // length index of the last block: 0 for one character
    int16_t k;  // hypothesis index in the predecessor entry
};
struct DPEntryPhrase {
    Hypothesis hyp[kPhraseHypotheses];
    int16_t count;
};

struct PhrasePath {
    int row, hypothesis;
    int32_t cost;
    int blockCount;
    int16_t blocks[kMaxPhraseChars + 1];
};

struct PhraseResult {
    int32_t cost;
    int blockCount;
    int16_t blocks[kMaxPhraseChars + 1];
    int16_t chosen[kMaxPhraseChars + 1];
};

struct PhraseParam {
    HWRData* handle;
    bListNode* line;
    int first, last;
    int n, hi;
    int selector, dictMode;
    bListNode* chars[kMaxPhraseChars];
    PhraseCell* cells;  // kMaxPhraseLength rows of hi cells
    int16_t* status;
    DPEntryPhrase* dp;  // rows x n
    int rows;
    PhrasePath paths[kPhrasePaths];
    int pathCount;
    PhraseResult results[kPhraseResults];
    int resultCount;
    std::unique_ptr<uint8_t[]> memory;

    PhraseCell& cell(int row, int column) { return cells[row * hi + column]; }
    PhraseCell& cell_at(int index) { return cells[index]; }
    DPEntryPhrase& entry(int c, int h) { return dp[c * n + h]; }
};

// Moves candidate `index` to the top, the ones above it down by one; the new top score is the old top
// score - 1 and the aux words stay. Nothing for index 0 or past the count.
void SwapCand2Top(bListNode& node, int index);
// Swaps `code` with position `index` when it is a candidate, else inserts it there (the tenth drops).
void InsteadChar(bListNode& node, uint16_t code, int index);
void swapCand(bListNode& node, int i, int j);
// 1 when the string is a word of the dictionary, or a single code between U+3400 and U+FF00.
int CheckWords(const PhraseObject& dict, const uint16_t* codes);
int CompareLeading(const uint8_t* a, const uint8_t* b, int n);
// Chinese, or a look-alike of a Chinese character (! } ± 《 》 + - 4 = ? D F I J N [ ] f).
bool isSimChinese(uint16_t code);

// The phrase work record of one line over its characters (at most 79): 1, or 0 when the line is longer
// or memory is short.
int SetParamPhrase(PhraseParam& p, HWRData* handle, bListNode* line, int selector, int dictMode,
                   int sortWidth);
// Fills the cells, the DP matrix, the paths and the results; the number of results.
int GetCandidateStrPhrase(PhraseParam& p);
// The dictionary words of the block of `length` characters from `first`: 0 when it cannot be a phrase.
int RecogBlockPhrase(PhraseParam& p, int first, int length, PhraseCell& cell);

HWR_NAMESPACE_END
