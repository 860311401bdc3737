// The table sets over the generated arrays: each set's projection, means, value table, prototypes and
// prototype counts, named by the set's prefix.
#include "alphaline/trained_tables.h"

#include <cstdint>

namespace alphaline {

namespace trained {

#define ALPHALINE_TRAINED_SET(prefix, classes, prototypes)                           \
    extern const std::int16_t prefix##Projection[kProjectedLength * kFeatureLength]; \
    extern const std::int32_t prefix##Mean[kProjectedLength];                        \
    extern const std::int16_t prefix##Values[256];                                   \
    extern const std::uint8_t prefix##Prototypes[(prototypes)*kProjectedLength];     \
    extern const std::uint8_t prefix##Counts[classes];

ALPHALINE_TRAINED_SET(kTrainedEnglish0, 98, 334)
ALPHALINE_TRAINED_SET(kTrainedEnglish1, 98, 341)
ALPHALINE_TRAINED_SET(kTrainedAlnum0, 62, 62)
ALPHALINE_TRAINED_SET(kTrainedAlnum1, 14, 14)
#undef ALPHALINE_TRAINED_SET

}  // namespace trained

namespace {

#define ALPHALINE_SET_OF(prefix, classes)                                            \
    ClassifierTableSet {                                                             \
        trained::prefix##Projection, trained::prefix##Mean, trained::prefix##Values, \
            trained::prefix##Prototypes, trained::prefix##Counts, classes            \
    }

}  // namespace

const ClassifierTables& TrainedEnglishTables() {
    static const ClassifierTables tables{
        {ALPHALINE_SET_OF(kTrainedEnglish0, 98), ALPHALINE_SET_OF(kTrainedEnglish1, 98)}};
    return tables;
}

const ClassifierTables& TrainedAlnumTables() {
    static const ClassifierTables tables{
        {ALPHALINE_SET_OF(kTrainedAlnum0, 62), ALPHALINE_SET_OF(kTrainedAlnum1, 14)}};
    return tables;
}

#undef ALPHALINE_SET_OF

}  // namespace alphaline
