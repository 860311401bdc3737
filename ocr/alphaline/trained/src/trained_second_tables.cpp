// The second-generation builds' trained matcher tables: one set a build, over the arrays that ocrtrain alpha
// --build writes, chosen by the build's code page.
#include <cstdint>
#include <cstring>

#include "alphaline/second_generation.h"
#include "alphaline/trained_tables.h"

namespace alphaline {

namespace trained {

// Declares the trained arrays of four builds and wraps each build's arrays in a ClassifierTables,
// which TrainedSecondTables picks by code page. The arrays are defined in generated sources, so
// the names and sizes given here must follow what was generated. A caller gets a pointer to a
// table that lives until the program ends, or null when no table suits the build.
#define ALPHALINE_TRAINED_SET(prefix, classes, prototypes)                           \
    extern const std::int16_t prefix##Projection[kProjectedLength * kFeatureLength]; \
    extern const std::int32_t prefix##Mean[kProjectedLength];                        \
    extern const std::int16_t prefix##Values[256];                                   \
    extern const std::uint8_t prefix##Prototypes[(prototypes)*kProjectedLength];     \
    extern const std::uint8_t prefix##Counts[classes];

ALPHALINE_TRAINED_SET(kTrainedCe, 176, 809)
ALPHALINE_TRAINED_SET(kTrainedGreek, 165, 1087)
ALPHALINE_TRAINED_SET(kTrainedCyrillic, 163, 990)
ALPHALINE_TRAINED_SET(kTrainedTurkish, 106, 417)
#undef ALPHALINE_TRAINED_SET

}  // namespace trained

namespace {

// Both slots point at the same arrays, so a reader of either slot matches against the same
// prototypes. The class count is passed again here and must equal the one in the declaration,
// since it tells the matcher how many entries of Counts belong to the set.
#define ALPHALINE_SECOND_TABLES(prefix, classes)                                               \
    ClassifierTables {                                                                         \
        {                                                                                      \
            ClassifierTableSet{                                                                \
                trained::prefix##Projection, trained::prefix##Mean,   trained::prefix##Values, \
                trained::prefix##Prototypes, trained::prefix##Counts, classes},                \
                ClassifierTableSet {                                                           \
                trained::prefix##Projection, trained::prefix##Mean, trained::prefix##Values,   \
                    trained::prefix##Prototypes, trained::prefix##Counts, classes              \
            }                                                                                  \
        }                                                                                      \
    }

}  // namespace

const ClassifierTables* TrainedSecondTables(const SecondBuildTables& build) {
    // The four tables are built once, on the first call, and hold only pointers and a count, so
    // the large arrays are not copied.
    static const ClassifierTables ce = ALPHALINE_SECOND_TABLES(kTrainedCe, 176);
    static const ClassifierTables greek = ALPHALINE_SECOND_TABLES(kTrainedGreek, 165);
    static const ClassifierTables cyrillic = ALPHALINE_SECOND_TABLES(kTrainedCyrillic, 163);
    static const ClassifierTables turkish = ALPHALINE_SECOND_TABLES(kTrainedTurkish, 106);
    // A build without a spec gets an empty page name, which equals none of the names below and so
    // ends in null.
    const char* page = build.spec ? build.spec->codePage : "";
    // Names are compared by content and must match exactly. The page alone does not settle it: a
    // CP1254 build gets the Turkish set only if its profile also has 106 classes.
    const ClassifierTables* t = std::strcmp(page, "CP1250") == 0   ? &ce
                                : std::strcmp(page, "CP1253") == 0 ? &greek
                                : std::strcmp(page, "CP1251") == 0 ? &cyrillic
                                : std::strcmp(page, "CP1254") == 0 ? &turkish
                                                                   : nullptr;
    // Tables fitted for another class count are never matched against.
    return t && t->sets[0].classCount == build.profile.classCount ? t : nullptr;
}

#undef ALPHALINE_SECOND_TABLES

}  // namespace alphaline
