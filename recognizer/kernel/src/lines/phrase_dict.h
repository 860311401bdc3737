// The phrase dictionaries of the data file (slots 148 and 149): a big-endian index of N record offsets by
// first code, and records {u8 L, L / 2 big-endian codes after the first}. One process-wide phrase object
// per build holds the open dictionary; phrase correction uses the rest of it as its work area.
#pragma once

#include "segment.h"

HWR_NAMESPACE_BEGIN

inline constexpr int kPhraseWorkBytes = 16384;

struct PhraseObject {
    DataView dict;  // the open dictionary, or empty
    int32_t workCount;
    uint32_t entryCount;
    DataView index, records;
    uint8_t work[kPhraseWorkBytes];
};

extern PhraseObject PhraseObj;
extern const uint8_t* PhraseDictPtr;

int OpenPhrase(HWRData* handle, PhraseObject& obj, int dictNo);
void ClosePhrase(PhraseObject& obj);
int isTwoPhrase(HWRData* handle, int dictNo, uint16_t first, uint16_t second);
int isEngNumSymbolChar(uint16_t c);
int32_t Est_Addr(uint16_t c);  // 4 x the first-code index of c, or -1

// The records of the open dictionary's words that start with `first`, cut to the dictionary (empty when
// there are none), and code i of one record's codes.
DataView PhraseRange(const PhraseObject& obj, uint16_t first);
uint16_t PhraseCode(const DataView& record, uint32_t i);
// Calls match(record codes, code count) over the records of `first`'s range until one returns true; a
// record running past the range ends the walk. True when one matched.
template <typename Match>
bool ForEachPhraseRecord(const PhraseObject& obj, uint16_t first, Match match) {
    const DataView range = PhraseRange(obj, first);
    for (uint64_t pos = 0; pos < range.size;) {
        const uint32_t L = range.u8(pos);
        if (!range.has(pos + 1, L)) return false;
        if (match(range.sub(pos + 1, L), L / 2)) return true;
        pos += L + 1;
    }
    return false;
}

HWR_NAMESPACE_END
