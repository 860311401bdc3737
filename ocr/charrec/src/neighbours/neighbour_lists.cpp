// The neighbour lists: their writer and check, the indices of each code page, and the process-wide
// mappings of the six lists.
#include "ocrcharrec/neighbour_lists.h"

#include <algorithm>
#include <cstring>

#include "ocrcore/data_file_map.h"

namespace ocr {

namespace {

std::int32_t OffsetAt(const std::uint8_t* bytes, std::size_t i) {
    std::uint32_t v;
    std::memcpy(&v, bytes + 4 * i, 4);
    return static_cast<std::int32_t>(v);
}

bool ListFits(const std::uint8_t* bytes, std::uint32_t size) {
    return NeighbourListValidate(bytes, size).empty();
}

int PageSlot(int codePage) {
    return codePage >= NEIGHBOUR_BIG5 && codePage <= NEIGHBOUR_KSC ? codePage - 1 : NEIGHBOUR_GB - 1;
}

DataFileMap gLists[2][4];
NeighbourList gViews[2][4];

EngineCharCode NeighbourPair(int lead, int trail) {
    return static_cast<EngineCharCode>(lead | trail << 8);
}

// The code of character index `i` of a code page's lists (the first level of its grid).
EngineCharCode CodeAtIndex(int codePage, int i) {
    switch (codePage) {
        case NEIGHBOUR_BIG5: {
            const int t = i % 157;
            return NeighbourPair(0xA4 + i / 157, t < 63 ? 0x40 + t : 0xA1 + t - 63);
        }
        case NEIGHBOUR_JIS:
            return NeighbourPair(0x81 + i / 189, 0x40 + i % 189);
        default:  // GB and KS X 1001 Hangul: 94 trail bytes from A1 a row, rows from B0
            return NeighbourPair(0xB0 + i / 94, 0xA1 + i % 94);
    }
}

}  // namespace

std::string NeighbourListName(int forward, int codePage) {
    static const char* const kSuffix[4] = {".big", ".gbk", ".jap", ".ksc"};
    return std::string(forward != 0 ? "fphrase1" : "bphrase1") + kSuffix[PageSlot(codePage)];
}

std::vector<std::uint8_t> NeighbourListEncode(const std::vector<std::vector<EngineCharCode>>& records) {
    const std::size_t n = records.size();
    std::vector<std::uint8_t> bytes(4 * (n + 1));
    auto putOffset = [&](std::size_t i) {
        const auto v = static_cast<std::uint32_t>(bytes.size());
        std::memcpy(bytes.data() + 4 * i, &v, 4);
    };
    for (std::size_t i = 0; i < n; ++i) {
        putOffset(i);
        for (EngineCharCode code : records[i]) {
            bytes.push_back(static_cast<std::uint8_t>(code & 0xFF));  // lead byte first
            bytes.push_back(static_cast<std::uint8_t>(code >> 8));
        }
    }
    putOffset(n);
    return bytes;
}

std::string NeighbourListValidate(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size < 4) return "list of " + std::to_string(size) + " bytes has no offset table";
    const std::int32_t table = OffsetAt(bytes, 0);
    if (table < 4 || table % 4 != 0 || static_cast<std::size_t>(table) > size)
        return "offset table of " + std::to_string(table) + " bytes does not fit the list of " +
               std::to_string(size);
    const std::size_t count = static_cast<std::size_t>(table) / 4;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t at = OffsetAt(bytes, i);
        if (at < table || static_cast<std::size_t>(at) > size)
            return "offset " + std::to_string(i) + " (" + std::to_string(at) + ") leaves the records " +
                   std::to_string(table) + "-" + std::to_string(size);
    }
    return {};
}

NeighbourListShape NeighbourListMeasure(const std::uint8_t* bytes, std::size_t size) {
    NeighbourListShape shape;
    if (!NeighbourListValidate(bytes, size).empty()) return shape;
    shape.records = static_cast<std::uint32_t>(OffsetAt(bytes, 0) / 4 - 1);
    for (std::uint32_t i = 0; i < shape.records; ++i) {
        const std::int32_t length = OffsetAt(bytes, i + 1) - OffsetAt(bytes, i);
        shape.longest = std::max(shape.longest, static_cast<std::uint32_t>(std::max(length, 0)));
    }
    return shape;
}

std::vector<std::vector<EngineCharCode>> NeighbourListFixture(int codePage) {
    // Records at the index of the code page's first characters (for Shift-JIS the first kanji, 889F).
    const int first = codePage == NEIGHBOUR_JIS ? JaNeighbourIndex(NeighbourPair(0x88, 0x9F)) : 0;
    std::vector<std::vector<EngineCharCode>> records(static_cast<std::size_t>(first) + 8);
    for (int k = 1; k <= 3; ++k)
        records[first].push_back(CodeAtIndex(codePage, first + k));
    // 40 codes, 80 bytes: more than a code set holds.
    for (int k = 0; k < 40; ++k)
        records[first + 1].push_back(CodeAtIndex(codePage, first + 2 + k));
    records[first + 2].push_back(CodeAtIndex(codePage, first));
    return records;
}

int PhraseCodeToIndex(EngineCharCode code, int codePage) {
    const int lead = code & 0xFF, trail = code >> 8, x = lead << 8 | trail;
    if (codePage == NEIGHBOUR_BIG5) {
        if (x < 0xA440 || x > 0xF9D5 || (x >= 0xC67F && x <= 0xC93F)) return -1;
        const int k = trail < 0x7F ? trail : trail - 34;
        const int j = 157 * lead + k - 25812;
        return j <= 5400 ? j : j - 408;
    }
    if (x < 0xB0A1 || x > 0xF7FE) return -1;
    return 94 * (lead - 0xB0) + (trail - 0xA1);
}

int JaNeighbourIndex(EngineCharCode code) {
    const int lead = code & 0xFF, trail = code >> 8;
    if (lead < 0x81 || lead > 0x98 || trail < 0x40 || trail > 0xFC) return -1;
    return 189 * (lead - 0x81) + (trail - 0x40);
}

const NeighbourList* NeighbourListLoad(int forward, int codePage) {
    const int f = forward != 0 ? 1 : 0, p = PageSlot(codePage);
    DataFileMap& m = gLists[f][p];
    if (!m.mapped() && !m.map(NeighbourListName(forward, codePage).c_str(), ListFits)) return nullptr;
    gViews[f][p] = NeighbourList{m.base, m.size};
    return &gViews[f][p];
}

const NeighbourList* PhraseFileLoad(int forward, int codePage) {
    return NeighbourListLoad(forward, codePage == NEIGHBOUR_BIG5 ? NEIGHBOUR_BIG5 : NEIGHBOUR_GB);
}

const NeighbourList* JaNeighbourListLoad() {
    return NeighbourListLoad(0, NEIGHBOUR_JIS);
}

void PhraseFileUnloadAll() {
    for (int f = 0; f < 2; ++f)
        for (int p : {NEIGHBOUR_BIG5 - 1, NEIGHBOUR_GB - 1}) {
            gLists[f][p].unmap();
            gViews[f][p] = NeighbourList{};
        }
}

void JaNeighbourListUnload() {
    gLists[0][NEIGHBOUR_JIS - 1].unmap();
    gViews[0][NEIGHBOUR_JIS - 1] = NeighbourList{};
}

void KoNeighbourListUnload() {
    gLists[0][NEIGHBOUR_KSC - 1].unmap();
    gViews[0][NEIGHBOUR_KSC - 1] = NeighbourList{};
}

bool NeighbourRecord(const NeighbourList& list, int index, const std::uint8_t** bytes,
                     std::uint32_t* length) {
    if (list.base == nullptr || index < 0 || list.size < 4) return false;
    const auto records = static_cast<std::uint32_t>(OffsetAt(list.base, 0) / 4 - 1);
    if (static_cast<std::uint32_t>(index) >= records) return false;
    const std::int32_t begin = OffsetAt(list.base, static_cast<std::size_t>(index));
    const std::int32_t end = OffsetAt(list.base, static_cast<std::size_t>(index) + 1);
    // Offsets were checked against the file when it was mapped.
    if (end <= begin) return false;
    *bytes = list.base + begin;
    *length = static_cast<std::uint32_t>(end - begin);
    return true;
}

bool NeighbourCodeSet(const NeighbourList& list, int index, std::uint8_t* buffer) {
    std::memset(buffer, 0, kNeighbourCodeSetBytes);
    const std::uint8_t* record = nullptr;
    std::uint32_t length = 0;
    if (!NeighbourRecord(list, index, &record, &length)) return false;
    std::memcpy(buffer, record, std::min(length, kNeighbourRecordLimit) & ~1u);
    return true;
}

}  // namespace ocr
