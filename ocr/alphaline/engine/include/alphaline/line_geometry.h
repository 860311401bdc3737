// Line geometry: the line's typical character size, its four zone lines, and the zone flags that say
// which zones a glyph's box occupies, with the checks of candidates against them.
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

enum ZoneFlag : std::uint16_t {
    kXHeight = 0x02,
    kTopZone = 0x04,
    kDescenderZone = 0x08,
    kTinyMark = 0x10,
    kShort = 0x20,
    kNarrow = 0x40,
    kRaised = 0x80,
    kLow = 0x100,
    kMidDash = 0x200,
    kTallUnclear = 0x400,
    kBelowXHeight = 0x800,
};

int EstimateLineGeometry(LineRecognitionContext* context, ComponentRecord* group, int check, int measure,
                         int italic);
bool MeasureCharacterSize(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H);
// The second-generation builds' measure: as above, but space entries count in the last width mean, and a
// line without glyphs leaves W and H as they were.
bool EstimateGlyphSize(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H);
int EstimateZoneLines(const Profile& profile, const ComponentRecord* group, ZoneLines* lines,
                      std::uint16_t H);
void AssignZoneFlags(const LineRecognitionContext* context, ComponentRecord* group, const ZoneLines& lines,
                     std::uint16_t W, std::uint16_t H, int italic);
std::uint16_t ZoneFlagsOfBox(const Profile& profile, Box box, const ComponentRecord* previous,
                             const ComponentRecord* next, const ZoneLines& lines, std::uint16_t W,
                             std::uint16_t H, int italic);
void LocalZoneLines(ZoneLines* out, const ComponentRecord* reference, const ZoneLines& lines,
                    std::uint16_t H);
std::uint16_t ZoneFlagsAgainstLines(const Profile& profile, Box box, const ZoneLines& lines, std::uint16_t W,
                                    std::uint16_t H, int italic);
void CheckCandidateAgainstZones(const LineRecognitionContext* context, ComponentRecord* glyph);
int ClassFitsZoneFlags(const Profile& profile, std::uint16_t classNumber, std::uint16_t zoneFlags);
int FirstFittingCandidate(const Profile& profile, const std::uint16_t* classes, int count,
                          std::uint16_t zoneFlags, int start);
int IsConfusionAlternate(const LineRecognizerState& state, std::uint16_t classNumber, std::uint16_t other);

}  // namespace alphaline
