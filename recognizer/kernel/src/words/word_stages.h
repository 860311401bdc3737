// The word drivers' stages after cutting: candidate strings, case check and resort, the whole-word
// symbol check, and the output of the word results.
#pragma once

#include "word_records.h"

HWR_NAMESPACE_BEGIN

// Fills a view of the handle's word area for a word of strokeCount strokes; returns the status of the
// kernel's type query.
uint16_t SetParam(WordSegParam& param, HWRData* handle, int strokeCount);

// Candidate strings, case check, resort and symbol check (standin_word_stages.cpp until they land).
int16_t GetCandidateStr(WordSegParam& param, int a, int b);
int16_t GetCandidateStrByBox(WordSegParam& param, const int16_t* boxes, int firstChanged);
void CheckUpperLower(WordSegParam& param);
void ResortResult(WordSegParam& param);
void RecogSymbol(WordSegParam& param);

// Word result output (word_output.cpp). List form: readings as units ended by 0, separated by -2, the
// list ended by -1 and one more 0 (an empty list is the single word 0). Sentence form (English build,
// mode non-zero): the best reading's letter count N and N records of a box and one letter, then -1.
int16_t DumpResult(WordSegParam& param, int16_t* out, int16_t sentenceMode = 0);
int16_t DumpResult1(WordSegParam& param, int16_t* out, int16_t capacity);
int16_t DumpResultEng(WordSegParam& param, int16_t mode, int16_t* out, int16_t capacity);
int InsertStr2Result(int n, const uint16_t* text, const int16_t* positions, int16_t* list,
                     int16_t* entryCount, int writePos);
int isStrInResult(const uint16_t* text, const int16_t* list, int entryCount);
int InsertStr2Result_Pellam(WordSegParam& param, int n, const uint16_t* text, const int16_t* positions,
                            int16_t* out, const int16_t* blocks);
const char* isMultiEng(const WordSegParam& param, int code);

// The reading text of candidate `index`: its units (at most 80, then a 0) and, per character, the
// first unit and the unit after its last (positions[2j], positions[2j + 1]). Returns the number of
// units; *characters gets the character count.
inline constexpr int kMaxReadingUnits = 80;
int ReadingText(const WordSegParam& param, int index, uint16_t* text, int16_t* positions, int* characters);

HWR_NAMESPACE_END
