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

HWR_NAMESPACE_END
