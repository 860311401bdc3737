// Prefix completion and correction (prefix_words.cpp): their work record, the keyboard neighbour table
// and the collecting steps that completion and correction share.
#pragma once

#include "word_strings.h"

HWR_NAMESPACE_BEGIN

// One listed word: its attribute byte (completion) or score (correction, read as signed), its length and
// its letters with a zero byte after them.
struct PrefixCandidate {
    uint16_t attribute;
    int16_t length;
    char letters[28];
    int16_t attribute_score() const { return static_cast<int16_t>(attribute); }
};

// The QWERTY neighbours of a to z, each list ended by a zero byte.
extern const char KeyAry[26][9];

// The words of "DictEng" and the user dictionary (when it holds words) longer than the prefix that begin
// with it, at most `max`, kept by attribute byte; returns how many were filled.
int16_t GetPrefixStringA1(const uint8_t* mainDict, uint8_t* userDict, const char* prefix,
                          PrefixCandidate* records, int16_t max);
int16_t GetPrefixStringB(const uint8_t* mainDict, uint8_t* userDict, const uint16_t* prefix, uint16_t* out,
                         int16_t max);
// Inserts a record into a list kept by score; the letters follow the case of the input word. Returns the
// count before the call.
int16_t InsertStr(PrefixCandidate* list, int capacity, int16_t* count, const uint16_t* input, int inputLength,
                  const char* letters, int length, int16_t score);
int16_t GetCorrectPrefixStringB(const uint8_t* mainDict, uint8_t* userDict, const uint16_t* word,
                                uint16_t* out, int16_t max, int16_t completionMax);

// The alternative completion (prefix_direct.cpp): the words straight into param's work string as
// (length, letters) groups ended by a 0; returns the values written, 0 for a prefix outside 2..25
// letters. Plain build GetPrefixStringC, English build GetPrefixString_eng.
#if HWR_IS_ENGLISH
int16_t GetPrefixString_eng(WordSegParam* param, const char* prefix, int16_t max);
#else
int16_t GetPrefixStringC(WordSegParam* param, const char* prefix, int16_t max);
#endif

HWR_NAMESPACE_END
