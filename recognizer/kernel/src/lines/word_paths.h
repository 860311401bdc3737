// Word paths through the English dictionary: the pieces of FillEngDictPathToResultLine (segment.h) that
// the tests reach.
#pragma once

#include "segment.h"

HWR_NAMESPACE_BEGIN

// How many of a block's leading candidates take part: all, or those before the first clear score step.
int GetCandNum(const BlockEntry& e);
// Letter record of position p: word 0 the count k, words 1..k candidate indexes. 1 when k > 0.
int GetCharCandIndexLine(LineParam& rec, const int16_t* indices, int n, int p, int mode, int16_t* record);
// 1 when the letter string is acceptable as a word (case mixing and the one-stroke "Ill").
int isLegalStrLine(LineParam& rec, const int16_t* indices, const int16_t* choices, int n,
                   const uint16_t* codes);

HWR_NAMESPACE_END
