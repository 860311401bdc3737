// The word search over a dictionary table given by address, shared by the dictionary's entry points of
// both builds and the base-form search.
#pragma once

#include <hwrkernel/english_dictionary.h>

#include "../build.h"

HWR_NAMESPACE_BEGIN

// WordSearch with the main dictionary given by address (the English build's entry points look it up
// through the handle first).
int16_t SearchWord(const uint8_t* mainDict, const char* word, uint16_t mask, const uint8_t* dict,
                   uint8_t* out);
// 0 when a word of dict with `from` to `to` letters begins with the prefix; else the 1-based position
// of the prefix's letter that no such word continues (the largest where the search stopped); -1 for no
// table.
int16_t SearchPrefixOfLengths(const uint8_t* dict, const char* prefix, int from, int to);
// PrototypeSearch over dict, with mainDict deciding whether class bits are asked.
int16_t SearchBaseForm(const uint8_t* mainDict, const uint8_t* dict, const char* word, uint8_t* out);
// The n-letter words of a table (n bytes each, sorted) and, when asked and the table has them, their
// attribute bytes; false when the table's offsets for that length do not fit.
struct DictSection {
    const uint8_t* words;
    int32_t count;
    const uint8_t* attributes;
};
bool OpenDictSection(const uint8_t* table, int n, bool withAttributes, DictSection& out);
// The "DictEng" table of the handle's data, null when there is none.
const uint8_t* MainDictionary(HWRData* handle);

HWR_NAMESPACE_END
