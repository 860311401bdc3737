// The directory of the recognition data file, declared once: for every slot its name, its kind, the type
// and width of its elements, which kernel builds read it and what it serves. The installer's bounds
// checks, `hwr dump`, the data writers (DirectoryWriter below) and the builder's self-check all derive from
// this table; adding a slot is one line here plus the code that fills and reads it. The numbering tables
// (slots 191 ..) are described for people in recognizer/kernel/NUMBERING.md.
#pragma once

#include <hwrkernel/data_layout.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hwr {
namespace layout {

enum class SlotKind : uint8_t {
    kUnused,   // nothing stands in the slot
    kValue,    // offset of one value of `width` bytes
    kTable,    // offset of a table; 0 when the file has none
    kCounted,  // a table that opens with a u32 entry count; entries of `width` bytes follow
    kList,     // offset of a table read even at 0 (the area's opening zeros then read as an empty list);
               // its end is known from other tables, not from the file
};

enum class Element : uint8_t { kNone, kBytes, kU8, kI16, kU16, kU32, kI32, kRecord };

// Kernel builds that read a slot (bits).
enum Builds : uint8_t { kNoBuild = 0, kPlain = 1, kEnglish = 2, kBothBuilds = 3 };

struct SlotSchema {
    int first, last;  // slots first .. last share the row
    const char* name;
    SlotKind kind;
    Element element;
    uint8_t width;  // bytes of one element (one record for kRecord)
    Builds builds;
    const char* role;  // what reads the slot, or "file format" for a slot the format reserves unread
};

// clang-format off
inline constexpr SlotSchema kDirectorySchema[] = {
    {0, 0, "trajClusters", SlotKind::kList, Element::kBytes, 1, kBothBuilds, "pre-classification"},
    {1, 1, "hmmModels", SlotKind::kTable, Element::kBytes, 1, kBothBuilds, "HMM matching"},
    {2, 2, "imageClusters", SlotKind::kTable, Element::kBytes, 1, kBothBuilds, "pre-classification"},
    {slot::kCharSubTables, slot::kCharSubTables + 47, "activeSubTables of the character set", SlotKind::kList,
     Element::kU8, 1, kBothBuilds, "off-line feature recognition"},
    {slot::kHmmModelIndex, slot::kHmmModelIndex, "hmmModelIndex", SlotKind::kTable, Element::kBytes, 1,
     kBothBuilds, "HMM matching"},
    {slot::kHmmSeqOffset, slot::kHmmSeqOffset, "hmmSeqOffset", SlotKind::kTable, Element::kBytes, 1,
     kBothBuilds, "HMM matching"},
    {slot::kTrajCodebooks, slot::kTrajCodebooks, "trajCodebooks", SlotKind::kTable, Element::kBytes, 1,
     kBothBuilds, "pre-classification"},
    {slot::kImageCodebooks, slot::kImageCodebooks, "imageCodebooks", SlotKind::kTable, Element::kBytes, 1,
     kBothBuilds, "pre-classification"},
    {slot::kHmmComponentOffset, slot::kHmmComponentOffset, "hmmComponentOffset", SlotKind::kTable,
     Element::kBytes, 1, kBothBuilds, "HMM matching"},
    {slot::kDirectionCodebook, slot::kDirectionCodebook, "directionCodebook", SlotKind::kTable, Element::kBytes,
     1, kBothBuilds, "HMM matching"},
    {slot::kCharTemplateTable, slot::kCharTemplateTable, "templateTable of the character set", SlotKind::kTable,
     Element::kBytes, 1, kBothBuilds, "template matching and features"},
    {slot::kCharActiveTables, slot::kCharActiveTables + 1, "activeTables of the character set",
     SlotKind::kTable, Element::kBytes, 1, kBothBuilds, "off-line feature recognition"},
    {slot::kBig5ToGbMap, slot::kBig5ToGbMap, "traditional-to-simplified code map", SlotKind::kTable,
     Element::kU16, 2, kBothBuilds, "code conversion"},
    {slot::kGbToBig5Map, slot::kGbToBig5Map, "simplified-to-traditional code map", SlotKind::kTable,
     Element::kU16, 2, kBothBuilds, "code conversion"},
    {62, 62, "", SlotKind::kTable, Element::kBytes, 1, kNoBuild, "file format"},
    {slot::kSeqCodeClass1, slot::kSeqCodeClass1, "seqCodeClass1", SlotKind::kList, Element::kU16, 2,
     kBothBuilds, "per-character pipeline"},
    {slot::kSeqCodeClass0, slot::kSeqCodeClass0, "seqCodeClass0", SlotKind::kList, Element::kU16, 2,
     kBothBuilds, "per-character pipeline"},
    {slot::kLang2Range, slot::kLang2Range, "lang2Range", SlotKind::kList, Element::kU16, 2, kBothBuilds,
     "per-character pipeline"},
    {66, 67, "", SlotKind::kTable, Element::kBytes, 1, kNoBuild, "file format"},
    {slot::kDictEng, slot::kDictEng, "DictEng", SlotKind::kTable, Element::kBytes, 1, kBothBuilds,
     "English word recogniser"},
    {slot::kSeqAltCode, slot::kSeqAltCode, "seqAltCode", SlotKind::kList, Element::kU16, 2, kBothBuilds,
     "final adjustments; the word recogniser's seq_mapping"},
    {slot::kExtraCodeKeys, slot::kExtraCodeKeys, "extraCodeKeys", SlotKind::kList, Element::kU16, 2,
     kBothBuilds, "per-character pipeline"},
    {slot::kExtraCodeValues, slot::kExtraCodeValues, "extraCodeValues", SlotKind::kList, Element::kU16, 2,
     kBothBuilds, "per-character pipeline"},
    {slot::kSeqCode, slot::kSeqCode, "seqCode", SlotKind::kList, Element::kU16, 2, kBothBuilds,
     "per-character pipeline"},
    {slot::kAlnumSubTables, slot::kAlnumSubTables + 47, "activeSubTables of the alphanumeric set",
     SlotKind::kList, Element::kU8, 1, kBothBuilds, "off-line feature recognition"},
    {slot::kAlnumTemplateTable, slot::kAlnumTemplateTable, "templateTable of the alphanumeric set",
     SlotKind::kList, Element::kBytes, 1, kBothBuilds, "template matching and features"},
    {slot::kAlnumActiveTables, slot::kAlnumActiveTables + 1, "activeTables of the alphanumeric set",
     SlotKind::kList, Element::kBytes, 1, kBothBuilds, "off-line feature recognition"},
    {slot::kSeqCodeAlnum, slot::kSeqCodeAlnum, "seqCodeAlnum", SlotKind::kList, Element::kU16, 2, kBothBuilds,
     "per-character pipeline"},
    {141, 145, "", SlotKind::kList, Element::kBytes, 1, kNoBuild, "file format"},
    {slot::kPhraseDict1, slot::kPhraseDict1, "phrase dictionary 1", SlotKind::kTable, Element::kBytes, 1,
     kBothBuilds, "phrase correction"},
    {slot::kPhraseDict2, slot::kPhraseDict2, "phrase dictionary 2", SlotKind::kTable, Element::kBytes, 1,
     kBothBuilds, "phrase correction"},
    {150, 153, "", SlotKind::kTable, Element::kBytes, 1, kNoBuild, "file format"},
    {154, 154, "", SlotKind::kValue, Element::kU32, 4, kNoBuild, "file format"},
    {155, 155, "", SlotKind::kValue, Element::kU16, 2, kNoBuild, "file format"},
    {slot::kWritingArea, slot::kWritingArea, "writingArea", SlotKind::kValue, Element::kI16, 2, kBothBuilds,
     "set-up and template matching"},
    {slot::kChecksumLength, slot::kChecksumLength, "checksumLength", SlotKind::kValue, Element::kU32, 4,
     kBothBuilds, "data checksum"},
    {slot::kConnectorBase, slot::kConnectorBase, "connectorBase", SlotKind::kValue, Element::kU32, 4,
     kBothBuilds, "HMM matching"},
    {slot::kClassPenaltyCount, slot::kClassPenaltyCount, "classPenaltyCount", SlotKind::kValue, Element::kU32,
     4, kBothBuilds, "template matching"},
    // Records {i32 bound, i16 penalty, 2 bytes of padding}.
    {slot::kClassPenalties, slot::kClassPenalties, "classPenalties", SlotKind::kTable, Element::kRecord, 8,
     kBothBuilds, "template matching"},
    {slot::kSupportedTypes, slot::kSupportedTypes, "supportedTypes", SlotKind::kValue, Element::kU32, 4,
     kBothBuilds, "type set-up; the tools' default type"},
    {slot::kLangId, slot::kLangId, "langId", SlotKind::kValue, Element::kU16, 2, kBothBuilds,
     "set-up and throughout"},
    // Pairs {i16 mean, i16 scale} per alphanumeric template.
    {slot::kOfflineNormTable, slot::kOfflineNormTable, "offlineNormTable of the alphanumeric set",
     SlotKind::kTable, Element::kI16, 2, kBothBuilds, "off-line feature recognition"},
    {slot::kPenaltySeqLow, slot::kPenaltySeqHigh, "penaltySeqLow, penaltySeqHigh of the character set",
     SlotKind::kValue, Element::kI16, 2, kBothBuilds, "template matching"},
    {166, 167, "", SlotKind::kValue, Element::kU32, 4, kNoBuild, "file format"},
    {slot::kAreaTables, slot::kAreaTables + 5, "area tables", SlotKind::kTable, Element::kU8, 1, kBothBuilds,
     "template matching; line set-up"},
    {slot::kCharHmmSeqLimit, slot::kCharHmmSeqLimit, "hmmSeqLimit of the character set", SlotKind::kValue,
     Element::kU32, 4, kBothBuilds, "template matching"},
    {slot::kAlnumHmmSeqLimit, slot::kAlnumHmmSeqLimit, "hmmSeqLimit of the alphanumeric set", SlotKind::kValue,
     Element::kU32, 4, kBothBuilds, "template matching"},
    {slot::kCharStrokeGroupBound, slot::kCharStrokeGroupBound, "strokeGroupBound of the character set",
     SlotKind::kValue, Element::kU32, 4, kBothBuilds, "off-line feature recognition"},
    {slot::kAlnumStrokeGroupBound, slot::kAlnumStrokeGroupBound, "strokeGroupBound of the alphanumeric set",
     SlotKind::kValue, Element::kU32, 4, kBothBuilds, "off-line feature recognition"},
    // Codes ending with 0xFFFF.
    {slot::kPenaltyCodeList, slot::kPenaltyCodeList, "penalty code list", SlotKind::kTable, Element::kU16, 2,
     kBothBuilds, "template matching"},
    {slot::kTypeClassCount, slot::kTypeClassCount, "typeClassCount", SlotKind::kValue, Element::kU32, 4,
     kBothBuilds, "template matching"},
    {slot::kTypeClassBits, slot::kTypeClassBits, "typeClassBits", SlotKind::kTable, Element::kU32, 4,
     kBothBuilds, "template matching"},
    {slot::kTypeClassBounds, slot::kTypeClassBounds, "typeClassBounds", SlotKind::kTable, Element::kU16, 2,
     kBothBuilds, "template matching"},
    {slot::kAlnumClassCount, slot::kAlnumClassCount, "alnumClassCount", SlotKind::kValue, Element::kU32, 4,
     kBothBuilds, "template matching"},
    {slot::kAlnumClassBits, slot::kAlnumClassBits, "alnumClassBits", SlotKind::kTable, Element::kU32, 4,
     kBothBuilds, "template matching"},
    {slot::kAlnumClassBounds, slot::kAlnumClassBounds, "alnumClassBounds", SlotKind::kTable, Element::kU16, 2,
     kBothBuilds, "template matching"},
    {slot::kAiMagic, slot::kAiMagic, "AI file magic", SlotKind::kTable, Element::kU8, 1, kBothBuilds,
     "user files"},
    {slot::kLearn90Magic, slot::kLearn90Magic, "learn file magic, version 90", SlotKind::kTable, Element::kU8,
     1, kBothBuilds, "user files"},
    {slot::kLearnA0Magic, slot::kLearnA0Magic, "learn file magic, version 100", SlotKind::kTable,
     Element::kU8, 1, kBothBuilds, "user files"},
    {slot::kLearnA1Magic, slot::kLearnA1Magic, "learn file magic, version 101", SlotKind::kTable,
     Element::kU8, 1, kBothBuilds, "user files"},
    // Numbering tables (NUMBERING.md).
    {slot::kNumberingConstants, slot::kNumberingConstants, "numbering constants", SlotKind::kCounted,
     Element::kU32, 4, kBothBuilds, "numbering: constants by NumberingId"},
    {slot::kRecordedStrokeCount, slot::kRecordedStrokeCount, "recorded_stk_count", SlotKind::kCounted,
     Element::kI16, 2, kBothBuilds, "numbering: strokes of each template"},
    {slot::kBig2GbkSeqMap, slot::kBig2GbkSeqMap, "Big2GbkSeqMap", SlotKind::kCounted, Element::kU16, 2,
     kBothBuilds, "numbering: GB seq of each template"},
    {slot::kCommonBigInCommonGb, slot::kCommonBigInCommonGb, "CommonBigInCommonGbSeqMap", SlotKind::kCounted,
     Element::kU16, 2, kBothBuilds, "numbering: ascending seqs"},
    // Records {i32 seq, i32 penalty}.
    {slot::kPenaltyForB5, slot::kPenaltyForB5, "commonword_penalty_forb5", SlotKind::kCounted,
     Element::kRecord, 8, kBothBuilds, "numbering: rank penalties"},
    {slot::kPenaltyForGb, slot::kPenaltyForGb, "commonword_penalty_forgb", SlotKind::kCounted,
     Element::kRecord, 8, kBothBuilds, "numbering: rank penalties"},
    {slot::kPenaltyForB5Hk, slot::kPenaltyForB5Hk, "commonword_penalty_forb5_hk", SlotKind::kCounted,
     Element::kRecord, 8, kBothBuilds, "numbering: rank penalties"},
    {slot::kMyinkCheckCodes, slot::kMyinkCheckCodes, "myink_check_code_table_eng", SlotKind::kCounted,
     Element::kU8, 1, kBothBuilds, "numbering: check codes from kMyinkBase"},
    // Bytes: {u32 group-1 count, u32 group-2 count}, the records {u16 seq, 96 feature bytes}, then for each
    // group-2 record {u16 k, k u16 sources}.
    {slot::kBuiltinRecords, slot::kBuiltinRecords, "built-in records", SlotKind::kCounted, Element::kBytes, 1,
     kBothBuilds, "numbering: built-in adaptation records"},
    // Records {u16 left part, u16 right part, u16 whole character}.
    {slot::kRad2MergeCode, slot::kRad2MergeCode, "Rad2MergeCode", SlotKind::kCounted, Element::kRecord, 6,
     kBothBuilds, "line passes: compositions"},
};
// clang-format on

// The row of slot `s`, or null for a slot no row names (unused).
constexpr const SlotSchema* slotSchema(int s) {
    for (const SlotSchema& row : kDirectorySchema)
        if (s >= row.first && s <= row.last) return &row;
    return nullptr;
}

constexpr SlotKind slotKind(int s) {
    const SlotSchema* row = slotSchema(s);
    return row ? row->kind : SlotKind::kUnused;
}

constexpr bool readBy(int s, Builds build) {
    const SlotSchema* row = slotSchema(s);
    return row != nullptr && (row->builds & build) != 0;
}

// The name of slot `s` as reports give it: "88 (seqCode)", or the bare number for an unnamed slot.
inline std::string slotLabel(int s) {
    const SlotSchema* row = slotSchema(s);
    std::string label = std::to_string(s);
    if (row == nullptr || row->name[0] == '\0') return label;
    label += " (";
    label += row->name;
    if (row->last > row->first) label += ", " + std::to_string(s - row->first);
    return label + ")";
}

// Whether slot `s`, holding `offset`, lies inside a file of `fileSize` bytes as its kind needs: a value
// wholly inside, a table's start inside (or 0 for none), a list's start inside.
constexpr bool slotFits(int s, uint32_t offset, uint64_t fileSize) {
    const SlotSchema* row = slotSchema(s);
    const uint64_t at = static_cast<uint64_t>(kTableArea) + offset;
    if (row == nullptr) return true;
    switch (row->kind) {
        case SlotKind::kUnused:
            return true;
        case SlotKind::kValue:
            return at <= fileSize && row->width <= fileSize - at;
        case SlotKind::kTable:
        case SlotKind::kCounted:
            return offset == 0 || at <= fileSize;
        case SlotKind::kList:
            return at <= fileSize;
    }
    return false;
}

inline uint32_t readLe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

// Directory entry `s` of a file of `size` bytes; 0 when the file does not hold the directory.
inline uint32_t directoryEntry(const uint8_t* file, uint64_t size, int s) {
    const uint64_t at = kDirectoryOffset + 4 * static_cast<uint64_t>(s);
    return at + 4 <= size ? readLe(file + at, 4) : 0;
}

// The value of value slot `s` (zero-extended), or 0 when it does not lie inside the file.
inline uint32_t slotValue(const uint8_t* file, uint64_t size, int s) {
    const SlotSchema* row = slotSchema(s);
    if (row == nullptr || row->kind != SlotKind::kValue || size < kTableArea) return 0;
    const uint32_t offset = directoryEntry(file, size, s);
    if (!slotFits(s, offset, size)) return 0;
    return readLe(file + kTableArea + offset, row->width);
}

struct SlotProblem {
    int slot;  // -1 for the file as a whole
    std::string what;
};

// The schema's checks of a whole file, as a writer must pass them: the directory fits; every slot the
// given builds read lies inside the file by its kind; every counted table holds the entries its count
// gives. (The installer rejects a file on the first two; a short counted table it cuts to what is there.)
inline std::vector<SlotProblem> checkDataFile(const uint8_t* file, uint64_t size,
                                              Builds builds = kBothBuilds) {
    std::vector<SlotProblem> problems;
    if (size < kTableArea) {
        problems.push_back({-1, "the directory does not fit in " + std::to_string(size) + " bytes"});
        return problems;
    }
    for (int s = 0; s < static_cast<int>(kSlotCount); ++s) {
        if (!readBy(s, builds)) continue;
        const uint32_t offset = directoryEntry(file, size, s);
        if (!slotFits(s, offset, size)) {
            problems.push_back({s, "slot " + slotLabel(s) + " points outside the file"});
            continue;
        }
        const SlotSchema& row = *slotSchema(s);
        if (row.kind != SlotKind::kCounted || offset == 0) continue;
        const uint64_t at = static_cast<uint64_t>(kTableArea) + offset;
        if (size - at < 4) {
            problems.push_back({s, "slot " + slotLabel(s) + " has no entry count"});
            continue;
        }
        const uint64_t want = static_cast<uint64_t>(readLe(file + at, 4)) * row.width;
        if (want > size - at - 4)
            problems.push_back({s, "slot " + slotLabel(s) + " holds fewer entries than its count"});
    }
    return problems;
}

// Writes a data file slot by slot: the header, the directory, then the table area, every table on a
// 4-byte boundary. Each write is checked against the slot's row (a value into a value slot, of its width;
// a counted table of whole entries); mistakes are collected in errors().
class DirectoryWriter {
  public:
    explicit DirectoryWriter(const char (&header)[5]) : bytes_(kTableArea, 0) {
        for (int i = 0; i < 4; ++i)
            bytes_[static_cast<size_t>(i)] = static_cast<uint8_t>(header[i]);
        // The area opens with zeros, so list slots left at 0 read empty, 0-terminated tables.
        add(std::vector<uint8_t>(16, 0));
    }

    // Appends at a 4-byte boundary; returns the offset from the table area.
    uint32_t add(const void* data, size_t n) {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
        const uint32_t at = static_cast<uint32_t>(bytes_.size() - kTableArea);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
        return at;
    }
    uint32_t add(const std::vector<uint8_t>& data) { return add(data.data(), data.size()); }
    // Little-endian words.
    template <typename T>
    uint32_t addWords(const std::vector<T>& words) {
        return add(littleEndian(words));
    }

    // Points slot `s` at `offset` (a table written before, or one that several slots share).
    void setSlot(int s, uint32_t offset) {
        const SlotKind kind = slotKind(s);
        if (kind == SlotKind::kUnused || kind == SlotKind::kValue) fail(s, "is not a table slot");
        putDirectory(s, offset);
    }
    void table(int s, const std::vector<uint8_t>& data) { setSlot(s, add(data)); }
    template <typename T>
    void tableWords(int s, const std::vector<T>& words) {
        const SlotSchema* row = slotSchema(s);
        if (row && row->element != Element::kBytes && row->element != Element::kRecord &&
            row->width != sizeof(T))
            fail(s, "takes elements of " + std::to_string(row->width) + " bytes");
        setSlot(s, addWords(words));
    }
    // A counted table: the entry count, then `words` (count entries of the slot's width).
    template <typename T>
    void counted(int s, uint32_t count, const std::vector<T>& words) {
        const SlotSchema* row = slotSchema(s);
        if (row == nullptr || row->kind != SlotKind::kCounted)
            fail(s, "is not a counted table");
        else if (static_cast<uint64_t>(count) * row->width != words.size() * sizeof(T))
            fail(s, "holds entries of " + std::to_string(row->width) + " bytes");
        std::vector<uint8_t> b = littleEndian(std::vector<uint32_t>{count});
        const std::vector<uint8_t> entries = littleEndian(words);
        b.insert(b.end(), entries.begin(), entries.end());
        putDirectory(s, add(b));
    }
    template <typename T>
    void counted(int s, const std::vector<T>& entries) {
        counted(s, static_cast<uint32_t>(entries.size() * sizeof(T) / widthOf(s)), entries);
    }
    // A value of the slot's width.
    void value(int s, uint32_t v) {
        const SlotSchema* row = slotSchema(s);
        if (row == nullptr || row->kind != SlotKind::kValue) {
            fail(s, "is not a value slot");
            return;
        }
        std::vector<uint8_t> b(row->width);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<uint8_t>(v >> (8 * i));
        putDirectory(s, add(b));
    }
    // Ends the file on a 4-byte boundary; the checksum length, when written, covers the whole file.
    std::vector<uint8_t> finish() {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
        const uint32_t at = directory(slot::kChecksumLength);
        if (at != 0) put32(kTableArea + at, static_cast<uint32_t>(bytes_.size()));
        return bytes_;
    }
    const std::vector<std::string>& errors() const { return errors_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

  private:
    template <typename T>
    static std::vector<uint8_t> littleEndian(const std::vector<T>& words) {
        std::vector<uint8_t> b;
        b.reserve(words.size() * sizeof(T));
        for (T w : words)
            for (size_t i = 0; i < sizeof(T); ++i)
                b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(w) >> (8 * i)));
        return b;
    }
    static uint32_t widthOf(int s) {
        const SlotSchema* row = slotSchema(s);
        return row && row->width ? row->width : 1;
    }
    void fail(int s, const std::string& what) { errors_.push_back("slot " + slotLabel(s) + " " + what); }
    void putDirectory(int s, uint32_t offset) {
        put32(kDirectoryOffset + 4 * static_cast<size_t>(s), offset);
    }
    uint32_t directory(int s) const { return readLe(bytes_.data() + kDirectoryOffset + 4 * s, 4); }
    void put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }

    std::vector<uint8_t> bytes_;
    std::vector<std::string> errors_;
};

}  // namespace layout
}  // namespace hwr
