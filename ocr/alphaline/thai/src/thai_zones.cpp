// The Thai class sets of the line geometry, the profile's per-class tables, and the zone operations of a
// Thai line run through the engine's geometry with the build's profile.
#include "alphaline_thai/thai_zones.h"

#include "alphaline/line_geometry.h"
#include "alphaline_thai/thai_build.h"

namespace alphaline::thai {

namespace {

void markCodes(std::uint8_t* set, const char16_t* codes, std::uint8_t value) {
    for (const char16_t* p = codes; *p; ++p)
        set[ThaiCodeToClass(*p)] = value;
}

ProfileClassTables makeTables() {
    ProfileClassTables t{};
    for (int k = 0; k < kClassCount; ++k)
        t.shapeFlags[k] = ThaiClassShapeFlags(k);
    for (int k = 0; k < kSingleClassCount; ++k) {
        t.classToCode[k] = kClassToCode[k];
        t.zoneAnchor[k] = 1;
        t.zoneFallback[k] = 1;
        t.cutFragment[k] = IsCutFragmentClass(k) ? 1 : 0;
    }
    // Glyphs whose box does not tell their zones: round or narrow letters of one height with their
    // capitals, figures and punctuation.
    markCodes(t.zoneAnchor, u"cfijloprstvwxzCIJLOPSVWXZ017\u0E32\u0E45\u0E50", 0);
    markCodes(t.zoneFallback, u"fijlptJL17", 0);
    for (int k = kFirstPunctuationClass; k <= kLastPunctuationClass; ++k) {
        t.zoneAnchor[k] = 0;
        t.zoneFallback[k] = 0;
    }
    markCodes(t.zoneFallback, u"&", 1);
    markCodes(t.roundShape, u"cgoprsuvwxzCGOPSUVWXZ09-_',.\u0E32\u0E45\u0E50", 1);
    return t;
}

}  // namespace

const ProfileClassTables& ThaiProfileTables() {
    static const ProfileClassTables tables = makeTables();
    return tables;
}

bool EstimateZoneLines(const ComponentRecord* group, ZoneLines* lines, std::uint16_t H) {
    return alphaline::EstimateZoneLines(ThaiProfile(), group, lines, H) != 0;
}

void AssignShapeMasks(LineRecognitionContext* context, ComponentRecord* group, const ZoneLines& lines,
                      std::uint16_t W, std::uint16_t H, int italic) {
    AssignZoneFlags(context, group, lines, W, H, italic);
}

std::uint16_t ZoneShapeMask(Box box, const ComponentRecord* previous, const ComponentRecord* next,
                            const ZoneLines& lines, std::uint16_t W, std::uint16_t H, int italic) {
    return ZoneFlagsOfBox(ThaiProfile(), box, previous, next, lines, W, H, italic);
}

void ReRankByShapeMask(LineRecognitionContext* context, ComponentRecord* component) {
    if (!component->space && component->candidateCount > 0) CheckCandidateAgainstZones(context, component);
}

}  // namespace alphaline::thai
