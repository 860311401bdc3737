// Searches of the English dictionary ("DictEng" of the recognition data) and of the user dictionary,
// which keeps its words in the same table layout, in both kernel builds. The plain build passes the
// main dictionary's address; the English build reaches it through the kernel handle.
//
// Word results: 0 found; p > 0 not found, p the 1-based position at which the word departs from its
// nearest dictionary neighbours; -1 no (usable) dictionary; -2 a length outside 2..25 or no words of
// that length. A table whose own offsets do not fit inside its length counts as no dictionary.
#pragma once

#include <hwrkernel/hwr_types.h>
#include <stdint.h>

namespace hwr {

namespace plain {

struct WordSegParam;

// The data table wired for a name ("DictEng": the English dictionary, null when the data has none or its
// length word reaches past the file).
const uint8_t* GetConstantPointer(HWRData* handle, const char* name);
// 1-based index of the first of n bytes at which a and b differ (only A-Z folded), 0 when none does.
int16_t GetDifPos(const char* a, const char* b, int n);
// Exact search of word in dict. Only when dict is mainDict are its class masks and attribute bytes used:
// a word found whose class mask shares no bit with `mask` gives its length, and out gets the word's
// attribute byte.
int16_t WordSearch(const uint8_t* mainDict, const char* word, uint16_t mask, const uint8_t* dict,
                   uint8_t* out);
// 0 when a word of dict longer than the prefix begins with it.
int16_t WordSearchPrefix(const uint8_t* mainDict, const char* prefix, const uint8_t* dict, uint8_t* out);
// Searches "DictEng", then the user table when one is given.
int16_t isStringInDict(HWRData* handle, const char* word, const uint8_t* userTable, uint8_t* out);
// 1 when dict holds the word or, through PrototypeSearch, its base form.
int isStringInDictA(const uint8_t* mainDict, const uint8_t* dict, const char* word, uint8_t* out);
// Base-form search of an inflected word (plural, past, comparative, -ing, -ly, ...): 0 when a base form
// is in dict with the class bits its ending asks for, out its attribute byte.
int16_t PrototypeSearch(const uint8_t* mainDict, const uint8_t* dict, const char* word, uint8_t* out);
char* strlwr(char* s);
// isStringInDict for a prefix (WordSearchPrefix), with the kernel handle of the word parameters.
int16_t isPrefixStringInDict(const WordSegParam* params, const char* prefix, const uint8_t* userTable,
                             uint8_t* out);

// The user dictionary buffer of 65,536 bytes: 1 a sound dictionary holding words, 0 one holding none (a
// buffer without the format's magic is formatted empty first), -1 none, or one with the magic whose header
// does not add up (left as it is).
int UserDictState(uint8_t* dict);

}  // namespace plain

namespace eng {

struct WordSegParam;

const uint8_t* GetConstantPointer(HWRData* handle, const char* name);
int16_t GetDifPos(const char* a, const char* b, int n);
int16_t WordSearch(HWRData* handle, const char* word, uint16_t mask, const uint8_t* dict, uint8_t* out);
// The word parameters are not read.
int16_t WordSearchPrefix(const WordSegParam* params, const char* prefix, const uint8_t* dict, uint8_t* out);
int16_t isStringInDict(HWRData* handle, const char* word, const uint8_t* userTable, uint8_t* out);
// Searches "DictEng" as main dictionary.
int16_t PrototypeSearch(HWRData* handle, const char* word, uint8_t* out);
char* strlwr(char* s);
int16_t isPrefixStringInDict(const WordSegParam* params, const char* prefix, const uint8_t* userTable,
                             uint8_t* out);
// 1 when "DictEng" holds the word or, through PrototypeSearch, its base form.
int isStringInDictA(const WordSegParam* params, const char* word, uint8_t* out);

}  // namespace eng

}  // namespace hwr
