// Phrase lookups. The dictionary is read in place in the mapped data file; every read is checked against
// the dictionary's table, so an index entry past N or a record past the dictionary finds nothing.
#include "phrase_dict.h"

#include <algorithm>

HWR_NAMESPACE_BEGIN

PhraseObject PhraseObj;
const uint8_t* PhraseDictPtr = nullptr;

namespace {

uint32_t be32(const DataView& v, uint64_t at) {
    if (!v.has(at, 4)) return 0;
    return (static_cast<uint32_t>(v.base[at]) << 24) | (static_cast<uint32_t>(v.base[at + 1]) << 16) |
           (static_cast<uint32_t>(v.base[at + 2]) << 8) | v.base[at + 3];
}
uint16_t be16(const DataView& v, uint64_t at) {
    return v.has(at, 2) ? static_cast<uint16_t>((v.base[at] << 8) | v.base[at + 1]) : 0;
}

bool phrase_capable(uint16_t c) {
    return c >= 0x80 && isEngNumSymbolChar(c) == 0;
}

// Calls `match(record codes view, code count)` over the records of `first`'s range; true when one matched.
template <typename Match>
bool any_record(const PhraseObject& obj, uint16_t first, Match match) {
    return ForEachPhraseRecord(obj, first, match);
}

}  // namespace

DataView PhraseRange(const PhraseObject& obj, uint16_t first) {
    const int32_t at = Est_Addr(first);
    if (at < 0 || obj.dict.empty()) return {};
    const uint32_t k = static_cast<uint32_t>(at) / 4;
    if (static_cast<uint64_t>(k) + 1 >= obj.entryCount) return {};
    const uint32_t from = be32(obj.index, 4ull * k), to = be32(obj.index, 4ull * k + 4);
    if (to <= from || !obj.records.has(from, 0)) return {};
    return obj.records.sub(from, std::min<uint64_t>(to - from, obj.records.size - from));
}

uint16_t PhraseCode(const DataView& record, uint32_t i) {
    return be16(record, 2ull * i);
}

int32_t Est_Addr(uint16_t c) {
    if (c >= 0x3041 && c <= 0x30FE) return 4 * (c - 0x3041);
    if (c >= 0x4E00 && c <= 0x9FA5) return 4 * (c - 0x4E00 + 190);
    if (c >= 0xAC00 && c <= 0xD7A3) return 4 * (c - 0xAC00 + 21092);
    return -1;
}

int isEngNumSymbolChar(uint16_t c) {
    const bool capable = (c >= 0x4E00 && c <= 0x9FA5) || (c >= 0x3041 && c <= 0x30FA) || c == 0x3005 ||
                         (c >= 0xAC00 && c <= 0xD7AE) || (c >= 0x33D6 && c <= 0x4DFF) ||
                         (c >= 0x9FA6 && c <= 0x9FB3) || (c >= 0xE000 && c <= 0xF7EE);
    return capable ? 0 : 1;
}

void ClosePhrase(PhraseObject& obj) {
    if (obj.dict.base == nullptr) return;
    obj.dict = {};
    obj.entryCount = 0;
    obj.index = {};
    obj.records = {};
    PhraseDictPtr = nullptr;
}

int OpenPhrase(HWRData* handle, PhraseObject& obj, int dictNo) {
    if (PhraseDictPtr != nullptr) {
        ClosePhrase(obj);
        if (PhraseDictPtr != nullptr) return 1;
    }
    obj.workCount = 0;
    if (dictNo < 1 || dictNo > 4) return 1;
    const EngineState* st = handle ? state_of(handle) : nullptr;
    const DataView d = st == nullptr ? DataView{} : dictNo == 2 ? st->phraseDict2 : st->phraseDict1;
    if (d.empty()) {
        PhraseDictPtr = nullptr;
        return 0;
    }
    obj.dict = d;
    obj.entryCount = be32(d, 0);
    obj.index = d.sub(4, std::min<uint64_t>(4ull * obj.entryCount, d.size >= 4 ? d.size - 4 : 0));
    obj.records = d.from(4 + 4ull * obj.entryCount);
    PhraseDictPtr = d.base;
    return 1;
}

int isPhrase(HWRData* handle, int dictNo, const uint16_t* codes) {
    if (codes == nullptr || OpenPhrase(handle, PhraseObj, dictNo) == 0) return 0;
    int n = 0;
    while (codes[n] != 0) {
        if (!phrase_capable(codes[n])) return 0;
        ++n;
    }
    if (n < 2) return 0;
    return any_record(PhraseObj, codes[0],
                      [&](const DataView& r, uint32_t m) {
                          if (m != static_cast<uint32_t>(n - 1)) return false;
                          for (uint32_t i = 0; i < m; ++i)
                              if (be16(r, 2ull * i) != codes[i + 1]) return false;
                          return true;
                      })
               ? 1
               : 0;
}

int isTwoPhrase(HWRData* handle, int dictNo, uint16_t first, uint16_t second) {
    if (OpenPhrase(handle, PhraseObj, dictNo) == 0) return 0;
    if (!phrase_capable(first) || !phrase_capable(second)) return 0;
    return any_record(PhraseObj, first,
                      [&](const DataView& r, uint32_t m) { return m == 1 && be16(r, 0) == second; })
               ? 1
               : 0;
}

HWR_NAMESPACE_END

namespace hwr::inspect {

#if HWR_IS_ENGLISH
int is_phrase_eng(HWRData* handle, int dictNo, const uint16_t* codes) {
#else
int is_phrase(HWRData* handle, int dictNo, const uint16_t* codes) {
#endif
    if (handle == nullptr || handle->pPrivate == nullptr) return 0;
    return HWR_BUILD_NS::isPhrase(handle, dictNo, codes);
}

}  // namespace hwr::inspect
