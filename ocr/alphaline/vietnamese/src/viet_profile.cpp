// The Vietnamese build's engine profile: its class tables as the engine's classifier, line geometry and
// zone checks read them.
#include <vector>

#include "alphaline_vietnamese/viet_build.h"
#include "alphaline_vietnamese/viet_grouping.h"
#include "alphaline_vietnamese/viet_merging.h"
#include "alphaline_vietnamese/viet_splitting.h"

namespace alphaline::vietnamese {

namespace {

// Glyphs small in both directions, and low wide ones, are matched against these marks only.
constexpr char16_t kSmallGlyphCodes[] = u"`^*-'\",.";
constexpr char16_t kLowWideGlyphCodes[] = u"`^*-'\",_=~";
// Classes whose shape fixes the zone lines well, and those whose reading the zones may overrule easily.
constexpr char16_t kZoneReliable[] = u"abdeghkmnquyABDEFGHKMNQRTUY2345689";
constexpr char16_t kZoneSensitive[] = u"cgoprsuvwxzCGOPSUVWXZ09-_',.";
// Word-space context: 2 the vertical strokes, 1 round letters, digits and punctuation.
constexpr char16_t kStrokes[] = u"lI1|";
constexpr char16_t kRoundAndDigits[] = u"oO023456789";

struct ProfileTables {
    std::vector<std::uint16_t> codeToClass;
    std::uint8_t kindMask[kClassCount] = {};
    std::uint8_t zoneReliable[kClassCount] = {};
    std::uint8_t zoneSensitive[kClassCount] = {};
    std::uint8_t spaceContext[kClassCount] = {};
    std::uint16_t smallSubset[8] = {};
    std::uint16_t lowWideSubset[10] = {};
    Profile profile;
};

void subset(std::uint16_t* out, const char16_t* codes) {
    for (int i = 0; codes[i]; ++i)
        out[i] = VietCodeToClass(codes[i]);
}

ProfileTables makeTables() {
    ProfileTables t;
    // Every code up to the last class's, each to its class or 0xFF.
    t.codeToClass.assign(static_cast<std::size_t>(kClassToCode[kClassCount - 1]) + 1, 0xFF);
    for (int k = 0; k < kClassCount; ++k) {
        t.codeToClass[kClassToCode[k]] = static_cast<std::uint16_t>(k);
        t.kindMask[k] = static_cast<std::uint8_t>(kVietClassMaskTable[k]);
    }
    MarkClassSet(t.zoneReliable, kZoneReliable);
    MarkClassSet(t.zoneSensitive, kZoneSensitive);
    for (int k = kFirstPunctuationClass; k <= kLastMarkClass; ++k)
        t.spaceContext[k] = 1;
    MarkClassSet(t.spaceContext, kRoundAndDigits);
    MarkClassSet(t.spaceContext, kStrokes, 2);
    subset(t.smallSubset, kSmallGlyphCodes);
    subset(t.lowWideSubset, kLowWideGlyphCodes);
    return t;
}

}  // namespace

const Profile& VietnameseProfile() {
    static ProfileTables tables = makeTables();
    static const Profile profile = [] {
        Profile p;
        p.classCount = kClassCount;
        p.secondClassCount = 0;
        p.shift0 = 7;
        p.classToCode = kClassToCode;
        p.codeToClass = tables.codeToClass.data();
        p.codeToClassSize = static_cast<int>(tables.codeToClass.size());
        p.kindMask = tables.kindMask;
        p.shapeFlags = kVietShapeFlagTable;
        p.confusionSizes = kConfusionGroupSizes;
        p.confusionMembers = kConfusionGroupMembers;
        p.confusionGroupCount = kConfusionGroupCount;
        p.zoneReference = tables.zoneReliable;
        p.ambiguousShape = tables.zoneSensitive;
        p.digitLike = tables.spaceContext;
        p.secondGeneration = true;
        p.smallSubset = tables.smallSubset;
        p.smallSubsetCount = 8;
        p.lowWideSubset = tables.lowWideSubset;
        p.lowWideSubsetCount = 10;
        p.vietnameseRescoring = true;
        p.vietnameseZones = true;
        p.groupRules = &VietGroupRules();
        p.mergeRules = &VietMergeRules();
        p.splitRules = &VietSplitRules();
        return p;
    }();
    return profile;
}

}  // namespace alphaline::vietnamese
