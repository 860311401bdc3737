// The table sets over the generated arrays: each set's projection, means, value table, prototypes and
// prototype counts, named by the set's prefix; the second-generation builds' sets chosen by code page; the
// Arabic build's letter and ligature sets; the Thai build's classifying and re-checking sets; the
// Vietnamese build's one set.
#include "alphaline/trained_tables.h"

#include <cstdint>
#include <cstring>

#include "alphaline/second_generation.h"

namespace alphaline {

namespace trained {

// Declares the arrays of every trained set and hands them out as two-slot ClassifierTables, one
// accessor for each build or family of builds. What the slots mean differs: they hold two separate
// fits, two models over different classes, or the same set twice. Each accessor builds its table
// on the first call and returns that same object ever after, so callers may keep the address and
// compare it. Only the second-generation accessor can return null, so its callers must check.
#define ALPHALINE_TRAINED_SET(prefix, classes, prototypes)                           \
    extern const std::int16_t prefix##Projection[kProjectedLength * kFeatureLength]; \
    extern const std::int32_t prefix##Mean[kProjectedLength];                        \
    extern const std::int16_t prefix##Values[256];                                   \
    extern const std::uint8_t prefix##Prototypes[(prototypes)*kProjectedLength];     \
    extern const std::uint8_t prefix##Counts[classes];

// The second number is the size of Counts and the third the number of prototype rows. Some sets
// have one prototype for each class, such as 62 for 62; others have several, such as 809 for 176.
// Counts are bytes, so no class can have more than 255.
ALPHALINE_TRAINED_SET(kTrainedEnglish0, 98, 334)
ALPHALINE_TRAINED_SET(kTrainedEnglish1, 98, 341)
ALPHALINE_TRAINED_SET(kTrainedAlnum0, 62, 62)
ALPHALINE_TRAINED_SET(kTrainedAlnum1, 14, 14)
ALPHALINE_TRAINED_SET(kTrainedCe, 176, 809)
ALPHALINE_TRAINED_SET(kTrainedGreek, 165, 1087)
ALPHALINE_TRAINED_SET(kTrainedCyrillic, 163, 990)
ALPHALINE_TRAINED_SET(kTrainedTurkish, 106, 417)
ALPHALINE_TRAINED_SET(kTrainedWe, 156, 795)
ALPHALINE_TRAINED_SET(kTrainedArabicLetters, 241, 705)
ALPHALINE_TRAINED_SET(kTrainedArabicLigatures, 70, 92)
ALPHALINE_TRAINED_SET(kTrainedThai0, 1109, 2000)
ALPHALINE_TRAINED_SET(kTrainedThai1, 1109, 2000)
ALPHALINE_TRAINED_SET(kTrainedVietnamese, 230, 1339)
#undef ALPHALINE_TRAINED_SET

}  // namespace trained

namespace {

// The values are filled in by position, so their order must follow the members of
// ClassifierTableSet. The class count must repeat the one in the set's declaration.
#define ALPHALINE_SET_OF(prefix, classes)                                            \
    ClassifierTableSet {                                                             \
        trained::prefix##Projection, trained::prefix##Mean, trained::prefix##Values, \
            trained::prefix##Prototypes, trained::prefix##Counts, classes            \
    }

}  // namespace

const ClassifierTables& TrainedEnglishTables() {
    // Both slots cover 98 classes, but they are separate fits with 334 and 341 prototypes.
    static const ClassifierTables tables{
        {ALPHALINE_SET_OF(kTrainedEnglish0, 98), ALPHALINE_SET_OF(kTrainedEnglish1, 98)}};
    return tables;
}

const ClassifierTables& TrainedAlnumTables() {
    // The slots differ in size: a class number from 14 to 61 exists in slot 0 only, so a number
    // must be read with the slot it came from.
    static const ClassifierTables tables{
        {ALPHALINE_SET_OF(kTrainedAlnum0, 62), ALPHALINE_SET_OF(kTrainedAlnum1, 14)}};
    return tables;
}

// The second-generation builds match against one set; the frame reads both slots.
const ClassifierTables* TrainedSecondTables(const SecondBuildTables& build) {
    static const ClassifierTables ce{{ALPHALINE_SET_OF(kTrainedCe, 176), ALPHALINE_SET_OF(kTrainedCe, 176)}};
    static const ClassifierTables greek{
        {ALPHALINE_SET_OF(kTrainedGreek, 165), ALPHALINE_SET_OF(kTrainedGreek, 165)}};
    static const ClassifierTables cyrillic{
        {ALPHALINE_SET_OF(kTrainedCyrillic, 163), ALPHALINE_SET_OF(kTrainedCyrillic, 163)}};
    static const ClassifierTables turkish{
        {ALPHALINE_SET_OF(kTrainedTurkish, 106), ALPHALINE_SET_OF(kTrainedTurkish, 106)}};
    static const ClassifierTables western{
        {ALPHALINE_SET_OF(kTrainedWe, 156), ALPHALINE_SET_OF(kTrainedWe, 156)}};
    // A missing spec becomes an empty name, so strcmp never receives a null pointer and the lookup
    // ends in null.
    const char* page = build.spec ? build.spec->codePage : "";
    // The page proposes a table and the class count confirms it: a CP1252 build with 156 classes
    // gets the western set, and one with any other count gets null.
    const ClassifierTables* t = std::strcmp(page, "CP1250") == 0   ? &ce
                                : std::strcmp(page, "CP1253") == 0 ? &greek
                                : std::strcmp(page, "CP1251") == 0 ? &cyrillic
                                : std::strcmp(page, "CP1254") == 0 ? &turkish
                                : std::strcmp(page, "CP1252") == 0 ? &western
                                                                   : nullptr;
    // Tables fitted for another class count are never matched against.
    return t && t->sets[0].classCount == build.profile.classCount ? t : nullptr;
}

const ClassifierTables& TrainedArabicTables() {
    // These are two models and not two fits of one: slot 0 holds the 241 letter classes and slot 1
    // the 70 ligature classes, each numbered from 0.
    static const ClassifierTables tables{
        {ALPHALINE_SET_OF(kTrainedArabicLetters, 241), ALPHALINE_SET_OF(kTrainedArabicLigatures, 70)}};
    return tables;
}

const ClassifierTables& TrainedThaiTables() {
    // Both slots have the same 1,109 classes, so a class number from the first can be looked up in
    // the second; the prototypes come from separate arrays.
    static const ClassifierTables tables{
        {ALPHALINE_SET_OF(kTrainedThai0, 1109), ALPHALINE_SET_OF(kTrainedThai1, 1109)}};
    return tables;
}

const ClassifierTables& TrainedVietnameseTables() {
    // One set fills both slots, so a pass that reads the second slot works from the same
    // prototypes as the first.
    static const ClassifierTables tables{
        {ALPHALINE_SET_OF(kTrainedVietnamese, 230), ALPHALINE_SET_OF(kTrainedVietnamese, 230)}};
    return tables;
}

#undef ALPHALINE_SET_OF

}  // namespace alphaline
