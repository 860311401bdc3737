// The plain sentence path: word positions in a line of English words (word_positions.cpp) and the
// recognition of its words and of single words (sentence_words.cpp).
#pragma once

#include "word_strings.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kMaxSentenceWords = 80;  // words of one cut
inline constexpr int kMaxAlternatives = 3;
inline constexpr int kMaxWordRanges = 100;  // recognised word ranges of one sentence
inline constexpr int kMaxWordReading = 80;
// Units RecogSentence writes at most, its final 0 included.
inline constexpr int kSentenceTextUnits = 1024;

// One way to cut a line's strokes into words, and its evaluation.
struct CutAlternative {
    int16_t threshold;
    int16_t count;
    int16_t ends[kMaxSentenceWords];  // each word's last stroke
    int16_t common, uncommonShort, symbols, totalLength;
    int32_t score;
};

// One recognised word range.
struct SentenceWord {
    int16_t first, last;
    int32_t cost;
    int16_t common;
    int16_t length;
    uint16_t reading[kMaxWordReading + 1];
};

void GetMajorSize(const int16_t* boxes, int count, int16_t* second, int16_t* major);
// Writing lines from the ink of strokes 0..n-1: 0/1 the upper and lower candidates for the letters' top,
// 2/3 for the base line (0x7FFF while undetermined). 1, or 0 without a work area.
int16_t GetBaseLinePos(HWRData* handle, int16_t n, int16_t lines[4]);
void GetWordEndStrokeAry(const int16_t* boxes, int n, const int16_t* gapStarts, const int16_t* gapWidths,
                         int gapCount, int threshold, int16_t* ends, int16_t* count);
// Up to three cuts of strokes 0..n-1 into words; returns their number (0 when the strokes cannot be read).
int FindWordPostion(HWRData* handle, int16_t n, int16_t lines[4], int16_t* size, CutAlternative* alts);

// The one-word entry the page recogniser calls (declared for it in lines/segment.h).
int RecogWordEng(HWRData* handle, const point_type* points, int mode, int16_t* out, int capacity);

int isCommonShortStr(const uint16_t* reading);
int16_t GetStrokeInk(const point_type* points, int first, int last, point_type* out, int capacity);
void GetSentenceCutInfo(CutAlternative* alts, int index, const SentenceWord* words, int wordCount);

HWR_NAMESPACE_END
