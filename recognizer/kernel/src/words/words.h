// Entries of the English word recogniser that the kernel's alphanumeric API calls: the word drivers
// (word_driver.cpp), the plain sentence path (sentence_words.cpp), word learning (string_ai.cpp), prefix
// completion and correction (prefix_words.cpp) and the user dictionary (user_dictionary.cpp).
#pragma once

#include "../engine_state.h"

HWR_NAMESPACE_BEGIN

int16_t Segment(HWRData* handle, int16_t first, int16_t last, int16_t* out);
int16_t SegmentByBox(HWRData* handle, const int16_t* strokeCounts, int16_t count, int16_t mode, int16_t* out);
int16_t RecogSentence(HWRData* handle, int16_t strokes, int16_t* out);
uint16_t StringAI(HWRData* handle, const int16_t* items);
int16_t GetPrefixStringA(HWRData* handle, const uint16_t* prefix, uint16_t* out, int16_t max);
int16_t GetCorrectPrefixStringA(HWRData* handle, const uint16_t* word, uint16_t* out, int16_t max,
                                int16_t limit);
int16_t UserDictRegression(HWRData* handle);
int16_t UserDictAdd(HWRData* handle, const uint16_t* word);

HWR_NAMESPACE_END
