// The Thai build's stand-in classifier tables: one prototype a class, drawn by the fixture writer, in both
// table sets.
#include "alphaline/pass_through_tables.h"
#include "alphaline_thai/thai_build.h"

namespace alphaline::thai {

extern const std::uint8_t kFixtureThaiPrototypes[kClassCount * 64];

const ClassifierTables& FixtureThaiTables() {
    static const ClassifierTables tables = [] {
        const ClassifierTableSet set = PassThroughTableSet(6, kFixtureThaiPrototypes, kClassCount);
        return ClassifierTables{{set, set}};
    }();
    return tables;
}

}  // namespace alphaline::thai
