// Layout of the recognition data file as the kernel reads it: header, directory slots, and the numbering
// tables that travel in slots 191 .. 255 (see recognizer/kernel/NUMBERING.md). Data generators include
// this header to write files the kernel reads.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
namespace hwr {
namespace layout {

// File: 4-byte header, 256 directory slots of u32, then the table area. A slot holds an offset measured
// from the start of the table area; value slots hold the offset of the value.
inline constexpr uint32_t kHeaderSize = 4;
inline constexpr uint32_t kDirectoryOffset = 4;
inline constexpr uint32_t kSlotCount = 256;
inline constexpr uint32_t kTableArea = 1028;

namespace slot {
inline constexpr int kTrajClusters = 0;
inline constexpr int kHmmModels = 1;
inline constexpr int kImageClusters = 2;
inline constexpr int kCharSubTables = 3;  // 3 .. 50
inline constexpr int kHmmModelIndex = 51;
inline constexpr int kHmmSeqOffset = 52;
inline constexpr int kTrajCodebooks = 53;
inline constexpr int kImageCodebooks = 54;
inline constexpr int kHmmComponentOffset = 55;
inline constexpr int kDirectionCodebook = 56;
inline constexpr int kCharTemplateTable = 57;
inline constexpr int kCharActiveTables = 58;  // 58, 59
inline constexpr int kBig5ToGbMap = 60;
inline constexpr int kGbToBig5Map = 61;
inline constexpr int kSeqCodeClass1 = 63;
inline constexpr int kSeqCodeClass0 = 64;
inline constexpr int kLang2Range = 65;
inline constexpr int kDictEng = 68;
inline constexpr int kSeqAltCode = 85;
inline constexpr int kExtraCodeKeys = 86;
inline constexpr int kExtraCodeValues = 87;
inline constexpr int kSeqCode = 88;
inline constexpr int kAlnumSubTables = 89;  // 89 .. 136
inline constexpr int kAlnumTemplateTable = 137;
inline constexpr int kAlnumActiveTables = 138;  // 138, 139
inline constexpr int kSeqCodeAlnum = 140;
inline constexpr int kPhraseDict1 = 148;
inline constexpr int kPhraseDict2 = 149;
inline constexpr int kWritingArea = 156;     // i16 value
inline constexpr int kChecksumLength = 157;  // u32 value
inline constexpr int kConnectorBase = 158;   // u32 value
inline constexpr int kClassPenaltyCount = 159;
inline constexpr int kClassPenalties = 160;
inline constexpr int kSupportedTypes = 161;  // u32 value
inline constexpr int kLangId = 162;          // u16 value
inline constexpr int kOfflineNormTable = 163;
inline constexpr int kPenaltySeqLow = 164;   // i16 value
inline constexpr int kPenaltySeqHigh = 165;  // i16 value
inline constexpr int kAreaTables = 168;      // 168 .. 173
inline constexpr int kCharHmmSeqLimit = 176;
inline constexpr int kAlnumHmmSeqLimit = 177;
inline constexpr int kCharStrokeGroupBound = 178;
inline constexpr int kAlnumStrokeGroupBound = 179;
inline constexpr int kPenaltyCodeList = 180;
inline constexpr int kTypeClassCount = 181;
inline constexpr int kTypeClassBits = 182;
inline constexpr int kTypeClassBounds = 183;
inline constexpr int kAlnumClassCount = 184;
inline constexpr int kAlnumClassBits = 185;
inline constexpr int kAlnumClassBounds = 186;
inline constexpr int kAiMagic = 187;       // 6 characters
inline constexpr int kLearn90Magic = 188;  // 4 characters
inline constexpr int kLearnA0Magic = 189;  // 4 characters
inline constexpr int kLearnA1Magic = 190;  // 6 characters

// Numbering tables: each slot points at a block that begins with a u32 entry count.
inline constexpr int kNumberingConstants = 191;   // count, then count u32 values indexed by NumberingId
inline constexpr int kRecordedStrokeCount = 192;  // count, then count i16: strokes of each template
inline constexpr int kBig2GbkSeqMap = 193;        // count, then count u16: GB-numbering seq, 0xFFFF none
inline constexpr int kCommonBigInCommonGb = 194;  // count, then count ascending u16 seqs
inline constexpr int kPenaltyForB5 = 195;         // count, then count {i32 seq, i32 penalty}, ends (0, 0)
inline constexpr int kPenaltyForGb = 196;         // same layout
inline constexpr int kPenaltyForB5Hk = 197;       // same layout
inline constexpr int kMyinkCheckCodes = 198;      // count, then count bytes for templates kMyinkBase ..
inline constexpr int kBuiltinRecords = 199;       // byte count, then the groups' records (NUMBERING.md)
// Compositions of two parts into one character for horizontal writing: count, then count records
// {u16 left part, u16 right part, u16 whole character}, ascending by all three words (unsigned).
inline constexpr int kRad2MergeCode = 200;
inline constexpr int kFirstReserved = 201;  // 201 .. 255 are free for later tables
}  // namespace slot

// Numbers that depend on the template numbering, in the constants block of slot 191. A file whose block
// is missing or shorter than an id uses the default beside it.
enum NumberingId : uint32_t {
    kSeqClassBothLow = 0,     // 5890: seqs offered with their main and class-0 codes
    kSeqClassBothHigh = 1,    // 6235: last seq of the common traditional tier
    kSeqLang2RangeLow = 2,    // 7197: first seq of the language-2 range table
    kSeqLang2RangeHigh = 3,   // 9973
    kGbSeqRareLow = 4,        // 9974: GB-numbering seqs 9974 .. 20987 are rare
    kGbSeqRareHigh = 5,       // 20987
    kSeqClass1TierLow = 6,    // 14032
    kSeqClass1TierHigh = 7,   // 18177
    kSeqClass1FirstLow = 8,   // 18178
    kSeqClass1FirstHigh = 9,  // 20138
    kSeqClass1Last = 10,      // 19160: offers its class-1 code last
    kSeqLang2Upper = 11,      // 20988
    kSeqLang2Class0Low = 12,  // 16276
    kSeqMainCodeFrom = 13,    // 23157: seqs offered by their main code alone
    kSeqExtendedLang1 = 14,   // 23563: extension templates of language 1
    kSeqExtendedLang2 = 15,   // 21394: extension templates of language 2
    kSeqPromoted = 16,        // 588: template promoted back to the front
    kSeqLetterSymbol = 17,    // 2: template added for one-stroke letters-only input
    kMyinkBase = 18,          // 6236: first template of the check-code table
    kGroupSingleBound = 19,   // 14: group matched with the exact stroke count
    // Rescoring tiers of the HMM stage: GB-numbering seqs below kGbTierCommon are common characters; the
    // later bounds close the tiers of the rank penalties.
    kGbTierCommon = 20,          // 4108
    kGbTierSecond = 21,          // 7197
    kGbTierThird = 22,           // 9974
    kGbTierFourth = 23,          // 16275
    kGbTierFifth = 24,           // 20988
    kSeqExtensionLastRare = 25,  // 23552: last of the seqs from kSeqMainCodeFrom that never count as rare
    // Final adjustments: templates of 啟 read with the traditional variant first or second.
    kSeqQiTraditionalFirst = 26,  // 6148
    kSeqQiVariantFirst = 27,      // 2302
    kNumberingIdCount = 28
};

inline constexpr uint32_t kNumberingDefaults[kNumberingIdCount] = {
    5890,  6235,  7197, 9973, 9974, 20987, 14032, 18177, 18178, 20138, 19160, 20988, 16276, 23157,
    23563, 21394, 588,  2,    6236, 14,    4108,  7197,  9974,  16275, 20988, 23552, 6148,  2302,
};

}  // namespace layout
}  // namespace hwr
#endif
