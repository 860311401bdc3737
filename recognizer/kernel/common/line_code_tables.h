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

extern const uint16_t kVerChiCode[kVerChiCodeCount];
extern const uint16_t kLargeGapCode[kLargeGapCodeCount];
extern const uint16_t kLargeGapCode1[kLargeGapCode1Count];
extern const uint16_t kLargeGapCode1Eng[kLargeGapCode1EngCount];
extern const uint16_t kLargeGapCode2[kLargeGapCode2Count];
extern const uint16_t kRad2MergeCodeVer[kRad2MergeCodeVerCount * 3];
extern const uint16_t kRadRightMergeCode[kRadRightMergeCodeCount * 2];

}  // namespace hwr::linetables
