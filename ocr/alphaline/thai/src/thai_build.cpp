// The Thai build's frame: its state and profile, start and stop, the look-alike tables and the line entry.
#include "alphaline_thai/thai_build.h"

#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/line_recognizer.h"
#include "alphaline/trained_tables.h"
#include "alphaline/wide_line_result.h"
#include "alphaline_thai/thai_classifier.h"
#include "alphaline_thai/thai_grouping.h"
#include "alphaline_thai/thai_line_geometry.h"
#include "alphaline_thai/thai_merging.h"
#include "alphaline_thai/thai_splitting.h"
#include "alphaline_thai/thai_zones.h"

namespace alphaline::thai {

namespace {

const std::uint16_t* classCodes(int classNumber, std::uint16_t* length) {
    return ExpandThaiClass(classNumber, length);
}

}  // namespace

// Built on the first call and shared by every later one. Construction sets only the tables pointer
// here; the class types and look-alike lists come from InitClassTables, which has to run before
// AreConfusableClasses can find a pair.
BuildState& State() {
    static BuildState state = [] {
        BuildState fresh;
        fresh.engine.tables = &TrainedThaiTables();
        return fresh;
    }();
    return state;
}

// Keeps the pointer, not a copy, so the caller's tables must outlive their use; null goes back to
// the trained ones.
void SetClassifierTables(const ClassifierTables* tables) {
    State().engine.tables = tables ? tables : &TrainedThaiTables();
}

const Profile& ThaiProfile() {
    static const Profile profile = [] {
        Profile p;
        p.classCount = kClassCount;
        p.secondClassCount = kClassCount;
        p.shift0 = 6;
        p.shift1 = 6;
        p.secondGeneration = true;
        p.mergeRules = &ThaiMergeRules();
        p.groupRules = &ThaiGroupRules();
        p.classifyGlyph = &ClassifyGlyph;
        // The engine's geometry and splitting passes read these per class.
        const ProfileClassTables& t = ThaiProfileTables();
        p.classToCode = t.classToCode;
        p.codeToClass = kCodeToClass;
        p.codeToClassSize = kCodeToClassSize;
        p.shapeFlags = t.shapeFlags;
        p.zoneReference = t.zoneAnchor;
        p.zoneFallback = t.zoneFallback;
        p.ambiguousShape = t.roundShape;
        p.westernZones = true;
        p.caseGuardedZoneCheck = true;
        p.templateZoneLines = true;
        p.estimateCharSize = &EstimateCharSize;
        p.splitRules = &ThaiSplitRules();
        return p;
    }();
    return profile;
}

int AcquireLineRecognizer(int) {
    LoadLexicon(kThaiSubLanguage);
    return InitClassTables();
}

int ReleaseLineRecognizer() {
    UnloadLexicon();
    return 1;
}

int InitClassTables() {
    BuildState& s = State();
    BuildConfusionGroups(s.alternates, s.alternateCounts, kSingleClassCount);
    for (int k = 0; k < kClassCount; ++k)
        s.classType[k] = ThaiClassType(k);
    // The engine's passes read the same tables from its state.
    static_assert(sizeof s.classType <= sizeof s.engine.classType && kSingleClassCount <= kMaxClasses);
    // The copies are byte for byte and sized by this build's arrays, so engine entries past them
    // keep their old contents, and a row of alternates must have the same length on both sides.
    std::memcpy(s.engine.classType, s.classType, sizeof s.classType);
    std::memcpy(s.engine.alternates, s.alternates, sizeof s.alternates);
    std::memcpy(s.engine.alternateCounts, s.alternateCounts, sizeof s.alternateCounts);
    return 1;
}

// Each member of a group gets the other members in group order: in a group of A, B, C, B's list is
// A, C. Only the counts are cleared first, so a row is valid just up to its count.
void BuildConfusionGroups(std::uint16_t (*alternates)[10], std::uint8_t* counts, int classCount) {
    for (int k = 0; k < classCount; ++k)
        counts[k] = 0;
    // A class in two groups (the apostrophe) keeps the later group's alternatives.
    for (const ConfusionGroup& g : kConfusionGroups)
        for (int i = 0; i < g.size; ++i) {
            const std::uint16_t m = g.members[i];
            // A member past the table gets no row of its own, yet it can still appear among the
            // alternatives of the others.
            if (m >= classCount) continue;
            int n = 0;
            // A row holds ten entries, so in a group of twelve each member keeps the first ten of
            // its eleven partners.
            for (int j = 0; j < g.size && n < 10; ++j)
                if (j != i) alternates[m][n++] = g.members[j];
            counts[m] = static_cast<std::uint8_t>(n);
        }
}

// Searches only a's list, so the order of the arguments can matter for a class whose list a later
// group replaced.
int AreConfusableClasses(int a, int b) {
    if (a < 0 || b < 0 || a >= kSingleClassCount || b >= kSingleClassCount) return 0;
    const BuildState& s = State();
    for (int i = 0; i < s.alternateCounts[a]; ++i)
        if (s.alternates[a][i] == b) return 1;
    return 0;
}

bool CreateClassifierContexts(LineRecognitionContext* context) {
    context->profile = &ThaiProfile();
    // The qualifier picks the engine's function instead of calling this one again. A missing
    // second classifier counts as failure too, and whatever was made is freed here, so callers
    // have nothing to release.
    if (alphaline::CreateClassifierContexts(context) && context->classifier[1]) return true;
    FreeClassifierContexts(context);
    context->classifier[0] = context->classifier[1] = nullptr;
    return false;
}

int RecognizeTextLine(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                      ocr::OcrImage image) {
    if (!LineSizeAccepted(image)) return 0;
    LineRecognitionContext context;
    context.state = &State().engine;
    // Unqualified, the call would also find the engine's function of the same name through its
    // argument's namespace and be ambiguous.
    if (!thai::CreateClassifierContexts(&context)) return 0;
    ComponentPool pool;
    if (!RecognizeLinePipeline(&context, image, &pool, charset, subLanguage)) {
        FreeComponentPool(&pool);
        FreeClassifierContexts(&context);
        return 0;
    }
    // Has to come before the pool is freed, since the result is read from its components.
    WriteWideLineResult(&pool, image, result, &classCodes, kResultEntries);
    FreeComponentPool(&pool);
    FreeClassifierContexts(&context);
    return 1;
}

}  // namespace alphaline::thai
