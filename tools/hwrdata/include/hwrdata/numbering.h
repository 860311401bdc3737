// The template numbering of the recognition data file: which character (and which way of writing it) each
// template number holds, in both template sets, and every table and number that depends on that choice.
//
// Character set, in template-number order (each tier one or more template groups, each group sorted by
// stroke count, as the matcher's stroke index needs):
//   1. common traditional: Big5 level 1, first the characters whose simplified form is GB 2312 level 1
//      (group 0), then the others (group 1);
//   2. rare traditional: Big5 level 2 (group 2);
//   3. GB 2312 characters outside Big5 that have no traditional counterpart, level 1 then level 2
//      (groups 3, 4): offered as themselves, then (if different) their simplified code;
//   4. simplified forms: GB 2312 characters outside Big5 with a traditional counterpart, level 1 then
//      level 2 (groups 5, 6): offered simplified first, then traditional;
//   5. everything that is not Chinese, offered by its own code alone: symbols (group 12), lower-case
//      letters (13, matched with the exact stroke count), capitals (14, exact count), digits (15),
//      hiragana (16), katakana (17), gestures (18);
//   6. extension characters: CJK characters in neither Big5 nor GB 2312 (group 19), ranked behind the rest.
// Groups 7 to 11 and 20 to 23 are empty. The alphanumeric set holds symbols, lower-case letters, capitals
// and digits in groups 12 to 15 with the same rules.
//
// The tables that depend on the numbering travel in the data file's numbering slots, as the directory
// schema (hwrkernel/data_schema.h) declares them and recognizer/kernel/NUMBERING.md describes them.
//
// The GB numbering (the seq of "the same character" in GB order that some rules consult) runs over GB 2312
// level 1, GB 2312 level 2, the Big5 level-1 characters outside GB 2312, the Big5 level-2 ones, and the
// other characters of the CJK block; a character's GB seq is that of its simplified form when it has one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hwrdata/char_metadata.h"
#include "hwrdata/source_char.h"

namespace hwrdata {

// Template numbers are signed 16-bit.
inline constexpr int kMaxTemplates = 32767;
inline constexpr int kGroupCount = 24;
inline constexpr int kStrokeIndexEntries = 40;

// Type bits of the recogniser.
namespace type {
inline constexpr uint32_t kLower = 0x1, kUpper = 0x2, kDigit = 0x4, kSymbol = 0x78, kGesture = 0x80;
inline constexpr uint32_t kMarker = 0x100, kChinese = 0x600, kHiragana = 0x4000, kKatakana = 0x8000;
}  // namespace type

// Group numbers of both sets.
namespace group {
inline constexpr int kCommonBoth = 0, kCommonTraditional = 1, kRareTraditional = 2;
inline constexpr int kGbSharedLevel1 = 3, kGbSharedLevel2 = 4, kSimplifiedLevel1 = 5, kSimplifiedLevel2 = 6;
inline constexpr int kOriginalRangeFrom = 12;  // groups from here use the stroke range before estimation
inline constexpr int kSymbols = 12, kLower = 13, kUpper = 14, kDigits = 15, kHiragana = 16, kKatakana = 17;
inline constexpr int kGestures = 18, kExtension = 19;
inline constexpr int kStrokeGroupBound = kLower;  // matched with the exact stroke count, like group 14
inline constexpr int kSingleBound = kUpper;
}  // namespace group

// One template the packer wants numbered: a character form and its stroke count.
struct TemplateRequest {
    char32_t code = 0;
    Script script = Script::Symbol;
    int strokes = 0;
    uint16_t writingCode = 0;
};

struct PlannedTemplate {
    size_t request = 0;   // index into the requests
    uint16_t code = 0;    // main code: the character the template draws
    uint16_t class0 = 0;  // traditional code (mode class 0), 0 for none
    uint16_t class1 = 0;  // simplified code (mode class 1), 0 for none
    uint16_t gbSeq = 0xFFFF;
    uint16_t writingCode = 0;
    int16_t strokes = 0;
    uint32_t typeBits = 0;
    int group = 0;
};

struct TemplateGroup {
    uint32_t typeMask = 0;
    int first = 0, end = 0;  // template numbers first .. end - 1
    int8_t strokeLimit = 0;  // entries of the stroke index; 0 for an empty group
    // Entry s: the first template of the group with more than s strokes (39 and more counting as 39).
    std::array<int16_t, kStrokeIndexEntries> strokeIndex{};
};

struct TemplateSet {
    std::vector<PlannedTemplate> templates;  // by template number
    std::array<TemplateGroup, kGroupCount> groups{};
    int strokeGroupBound = group::kStrokeGroupBound;
    // Class bits of template-number ranges: range k is [bounds[k], bounds[k + 1]).
    std::vector<uint32_t> classBits;
    std::vector<uint16_t> classBounds;
};

// The numbers that stand for tier bounds and special templates. Empty ranges have low = high + 1; a
// special template that the data does not have is -1.
struct NumberingConstants {
    int seqClassBothLow = 0, seqClassBothHigh = -1;  // main then class-0 code; high = last common traditional
    int seqLang2RangeLow = 0, seqLang2RangeHigh = -1;  // language 2 only: empty
    int gbSeqRareLow = 0, gbSeqRareHigh = -1;          // GB seqs admitted under mode bit 0x02 only
    int seqClass1TierLow = 0, seqClass1TierHigh = -1;
    int seqClass1FirstLow = 0, seqClass1FirstHigh = -1;
    int seqClass1Last = -1;
    int seqLang2Upper = 0, seqLang2Class0Low = 0;    // language 2 only: the end of the Chinese tiers
    int seqMainCodeFrom = 0;                         // first non-Chinese template
    int seqExtendedLang1 = 0, seqExtendedLang2 = 0;  // first extension template
    int seqPromoted = -1;                            // template put back in front after rescoring
    int seqLetterSymbol = -1;                        // alphanumeric set: symbol tried for one-stroke letters
    int myinkBase = 0;                               // first template after the common traditional tier
    // The two templates whose lead offers the other form of qi (啟 and 啓) first: the variant form's
    // template, which puts the usual 啟 before it; the usual form's template is left out (-1), since
    // offering 啓 ahead of a well-written 啟 would only demote it.
    int seqQiVariant = -1, seqQiUsual = -1;
    int groupSingleBound = group::kSingleBound;
    int groupOriginalRangeFrom = group::kOriginalRangeFrom;
    // GB numbering tiers: common (level 1), level 2, Big5 level 1, Big5 level 2, other; and the end of the
    // non-Chinese range that the rarity rules leave out.
    int gbCommonEnd = 0, gbLevel2End = 0, gbTraditionalEnd = 0, gbRareTraditionalEnd = 0, gbEnd = 0;
    int seqMainCodeHigh = -1;
    // The last template from seqMainCodeFrom on that the HMM stage's rarity rule leaves alone: the
    // letters, digits, kana, symbols and gestures, whose GB numbering is none (the extension characters
    // after them stay rare).
    int seqExtensionLastRare = -1;
};

struct ClassPenalty {
    int32_t bound = 0;
    int16_t penalty = 0;
};

struct NumberingPlan {
    TemplateSet characterSet;
    TemplateSet alnumSet;
    NumberingConstants constants;
    std::vector<uint16_t> seqAltCode;           // "seq_mapping", indexed by template number of either set
    std::vector<uint16_t> commonBigInCommonGb;  // ascending template numbers
    std::vector<std::pair<int32_t, int32_t>> penaltyForB5, penaltyForGb, penaltyForB5Hk;  // end with (0, 0)
    std::vector<uint8_t> myinkCheckCodes;  // from template constants.myinkBase
    std::vector<ClassPenalty> classPenalties;
    int penaltySeqLow = 0, penaltySeqHigh = 0;  // coarse-stage penalty range (rare traditional)
    std::vector<std::pair<uint16_t, uint16_t>> big5ToGb, gbToBig5;  // code pairs, sorted, end with 0xFFFF
    std::vector<uint16_t> extraCodeKeys, extraCodeValues;           // keys end with 0
    uint32_t supportedTypes = 0;
    std::vector<std::string> warnings;
};

// GB numbering order of every character that has one.
std::vector<char32_t> gbNumberingOrder(const CharMetadata& meta, const std::vector<char32_t>& hanzi);

// Numbers the templates. nullopt and `error` when a set would hold more than kMaxTemplates templates.
std::optional<NumberingPlan> planNumbering(const std::vector<TemplateRequest>& requests,
                                           const CharMetadata& meta, std::string* error);

}  // namespace hwrdata
