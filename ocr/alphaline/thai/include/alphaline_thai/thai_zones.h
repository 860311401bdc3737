// The zones of a Thai line: the class sets that may anchor the zone lines, the per-class tables the
// engine's geometry and splitting passes read over all 1,109 classes, and the Thai forms of the zone lines,
// measured shape masks and the re-ranking of candidates by them (the engine's operations run with the
// build's profile).
#pragma once

#include <cstdint>

#include "alphaline/records.h"
#include "alphaline_thai/thai_classes.h"

namespace alphaline::thai {

// One entry a class, clusters included (they are in none of the sets and have no code-page code).
struct ProfileClassTables {
    std::uint16_t classToCode[kClassCount];  // the single code of classes 0..168, 0 for a cluster
    std::uint16_t shapeFlags[kClassCount];   // `ThaiClassShapeFlags`
    std::uint8_t zoneAnchor[kClassCount];    // a confident reading places the zone lines
    std::uint8_t zoneFallback[kClassCount];  // serves when no anchor lies near
    std::uint8_t roundShape[kClassCount];    // re-ranked with the larger factor (13)
    std::uint8_t cutFragment[kClassCount];   // `IsCutFragmentClass`
};
const ProfileClassTables& ThaiProfileTables();

// False when out of memory.
bool EstimateZoneLines(const ComponentRecord* group, ZoneLines* lines, std::uint16_t H);
// Masks from confidently read anchor classes (level 255), else measured against the nearest reliable
// neighbour's zones (level 128, or 0 with mask 0).
void AssignShapeMasks(LineRecognitionContext* context, ComponentRecord* group, const ZoneLines& lines,
                      std::uint16_t W, std::uint16_t H, int italic);
std::uint16_t ZoneShapeMask(Box box, const ComponentRecord* previous, const ComponentRecord* next,
                            const ZoneLines& lines, std::uint16_t W, std::uint16_t H, int italic);
// Promotes the first candidate that fits the component's mask when its distance is close enough; zone
// level 1 when none fits or the fit is too far.
void ReRankByShapeMask(LineRecognitionContext* context, ComponentRecord* component);

}  // namespace alphaline::thai
