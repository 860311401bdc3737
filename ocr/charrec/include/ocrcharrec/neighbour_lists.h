// The neighbour lists of the CJK builds (fphrase1/bphrase1 .big, .gbk, .jap, .ksc): for every character
// index of the file's code page, the double-byte codes (lead byte first) of the characters that follow
// (backward list) or precede (forward list) it. No header: N + 1 little-endian 32-bit offsets from the
// start of the file, then the records; record i runs from offset[i] up to offset[i + 1], empty when that
// is not above offset[i]. A list is checked when it is mapped: one whose offsets leave the file counts as
// missing and is tried again on the next call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrcore/recog_records.h"

namespace ocr {

enum NeighbourCodePage : int { NEIGHBOUR_BIG5 = 1, NEIGHBOUR_GB = 2, NEIGHBOUR_JIS = 3, NEIGHBOUR_KSC = 4 };

// "fphrase1.big", "bphrase1.jap", ...; code pages outside 1-4 read as GB.
std::string NeighbourListName(int forward, int codePage);

// The list's bytes: one record of engine codes (lead byte low) per character index.
std::vector<std::uint8_t> NeighbourListEncode(const std::vector<std::vector<EngineCharCode>>& records);
// The first fault of a list's bytes, or an empty text when every offset lies in the file.
std::string NeighbourListValidate(const std::uint8_t* bytes, std::size_t size);
// Of a valid list: its number of records and the length of its longest record in bytes.
struct NeighbourListShape {
    std::uint32_t records = 0;
    std::uint32_t longest = 0;
};
NeighbourListShape NeighbourListMeasure(const std::uint8_t* bytes, std::size_t size);
// A small list of each code page for tests: a few records, one of them over 78 bytes.
std::vector<std::vector<EngineCharCode>> NeighbourListFixture(int codePage);

// Index of a double-byte code in the Big5 (code page 1) or GB (any other) lists, or -1.
int PhraseCodeToIndex(EngineCharCode code, int codePage);
// Index of a Shift-JIS code in bphrase1.jap (lead bytes 0x81-0x98, trail 0x40-0xFC), or -1.
int JaNeighbourIndex(EngineCharCode code);

// A mapped list (process-wide, one per file, kept until unloaded).
struct NeighbourList {
    const std::uint8_t* base = nullptr;
    std::uint32_t size = 0;
};
// The list of `forward` (0 backward) and code page 1-4, mapped on first use; null when it cannot be mapped.
const NeighbourList* NeighbourListLoad(int forward, int codePage);
// The Chinese lists: code page 1 Big5, any other GB.
const NeighbourList* PhraseFileLoad(int forward, int codePage);
// bphrase1.jap.
const NeighbourList* JaNeighbourListLoad();
void PhraseFileUnloadAll();    // the four Chinese lists
void JaNeighbourListUnload();  // bphrase1.jap
void KoNeighbourListUnload();  // bphrase1.ksc

// Record `index` of a list: its first byte and length, or false when the record is empty or absent.
bool NeighbourRecord(const NeighbourList& list, int index, const std::uint8_t** bytes, std::uint32_t* length);
// The record as a code set for the classifiers: at most 78 bytes (whole pairs), then zero bytes, in an
// 80-byte buffer; false (buffer zeroed) when the record is empty or absent.
inline constexpr std::uint32_t kNeighbourCodeSetBytes = 80;
inline constexpr std::uint32_t kNeighbourRecordLimit = 78;
bool NeighbourCodeSet(const NeighbourList& list, int index, std::uint8_t* buffer);

}  // namespace ocr
