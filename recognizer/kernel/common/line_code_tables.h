// Code tables of the line passes, shared by both kernel builds.
#pragma once

#include <cstdint>

namespace hwr::linetables {

inline constexpr int kVerChiCodeCount = 14;
inline constexpr int kLargeGapCodeCount = 60;
inline constexpr int kLargeGapCode1Count = 28;
inline constexpr int kLargeGapCode1EngCount = 26;
inline constexpr int kLargeGapCode2Count = 34;
inline constexpr int kRad2MergeCodeVerCount = 465;
inline constexpr int kRadRightMergeCodeCount = 87;

extern const uint16_t VerChiCode[kVerChiCodeCount];
extern const uint16_t LargeGapCode[kLargeGapCodeCount];
extern const uint16_t LargeGapCode1[kLargeGapCode1Count];
extern const uint16_t LargeGapCode1_eng[kLargeGapCode1EngCount];
extern const uint16_t LargeGapCode2[kLargeGapCode2Count];
extern const uint16_t Rad2MergeCodeVer[kRad2MergeCodeVerCount * 3];
extern const uint16_t RadRightMergeCode[kRadRightMergeCodeCount * 2];

// Code lists of the merge tests, ascending; each is searched over its full count, trailing zeros
// included (a zero breaks the order, so the codes just before it are out of the search's reach).
inline constexpr int kRareRadicalTableCount = 38;
extern const uint16_t RareRadicalTable[kRareRadicalTableCount];
inline constexpr int kRightKoCodeCount = 25;
extern const uint16_t RightKoCode[kRightKoCodeCount];
inline constexpr int kLastStrokeDotLowCodeCount = 627;
extern const uint16_t LastStrokeDotLowCode[kLastStrokeDotLowCodeCount];
inline constexpr int kLastStrokeDotHighCodeCount = 712;
extern const uint16_t LastStrokeDotHighCode[kLastStrokeDotHighCodeCount];
inline constexpr int kFirstStrokeTopDotCodeCount = 364;
extern const uint16_t FirstStrokeTopDotCode[kFirstStrokeTopDotCodeCount];
inline constexpr int kFirstStrokeTopOneCodeCount = 173;
extern const uint16_t FirstStrokeTopOneCode[kFirstStrokeTopOneCodeCount];
inline constexpr int kLastStrokeBottomOneCodeCount = 386;
extern const uint16_t LastStrokeBottomOneCode[kLastStrokeBottomOneCodeCount];

// Katakana and the ideograph of the same shape, as (katakana, ideograph), scanned in order.
inline constexpr int kSimilarCharJapCount = 12;
extern const uint16_t SimilarCharJap[kSimilarCharJapCount][2];

// Characters as wide as two, which a short line's merge may give even when it is flat.
inline constexpr int kFlatCodeCount = 15;
extern const uint16_t FlatCode[kFlatCodeCount];

// Kana that may stand before a small kana of small-kana table 1 (ゃゅょ), 3 (ァィェォ) and 4 (ャュョ),
// ascending.
inline constexpr int kPreSmallHira1Count = 11;
extern const uint16_t PreSmallHira1[kPreSmallHira1Count];
inline constexpr int kPreSmallKata1Count = 10;
extern const uint16_t PreSmallKata1[kPreSmallKata1Count];
inline constexpr int kPreSmallKata2Count = 13;
extern const uint16_t PreSmallKata2[kPreSmallKata2Count];

// One layout value per kana, hiragana U+3041..U+3093 at 0..82 and katakana U+30A1..U+30F6 at 83..168: how
// much a small kana beside it may exceed the usual size ratio.
inline constexpr int kCharLayoutAttrJapCount = 169;
extern const uint16_t CharLayoutAttrJap[kCharLayoutAttrJapCount];

}  // namespace hwr::linetables
