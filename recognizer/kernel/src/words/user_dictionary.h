// The user dictionary buffer (user_dictionary.cpp) and the small word measures kept beside it.
#pragma once

#include "word_strings.h"

HWR_NAMESPACE_BEGIN

inline constexpr uint32_t kUserDictSize = 65536;

// 1 a sound dictionary with words, 0 one without (a buffer lacking the magic is formatted empty first),
// -1 none, or one with the magic whose header does not add up (left as it is).
int UserDictState(uint8_t* dict);
int isVowel(uint8_t c);
// Vowel groups in the first n bytes.
int GetSyllableCount(const char* s, int n);
int isNoVingStr(const char* s);

HWR_NAMESPACE_END
