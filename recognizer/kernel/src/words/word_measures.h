// Measures of words and strokes beside the plain sentence path (word_measures.cpp): the boxes of a cut's
// words, a cost of a set of boxes by their shape, and the strokes that look like a separate mark written
// low in the line. The sentence path itself does not call them.
#pragma once

#include "word_strings.h"

HWR_NAMESPACE_BEGIN

// Joins the stroke boxes (left, top, right, bottom each) word by word, a word ending at each of the
// `wordCount` end strokes, into `wordBoxes` (four values a word); `total` starts as (0x7FFF, 0x7FFF, 0, 0)
// and takes in every word box.
void GetWordBoxInfo(const int16_t* strokeBoxes, int n, const int16_t* ends, int wordCount, int16_t* wordBoxes,
                    int16_t total[4]);

// A shape cost of the boxes at least half the size s high or wide: -1 when too many of them are narrow
// (width / height below 1.2) for the value v, 10 when v exceeds half the size and few are narrow, else the
// sum of their width / height ratios.
float GetWordBoxCost(const int16_t* boxes, int count, int size, int value);

// The strokes j - 1 and j of each stroke j that sits nearer the base line than the letters' top and is a
// short stroke written top to bottom in the manner of a mark after a letter; both numbers join the
// ascending list of distinct strokes (`count` entries, room for n).
void FindSymbolStroke(HWRData* handle, const int16_t* strokeBoxes, int n, const int16_t lines[4], int size,
                      int16_t* list, int16_t* count);

HWR_NAMESPACE_END
