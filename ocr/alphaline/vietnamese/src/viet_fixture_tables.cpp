// The Vietnamese build's stand-in classifier tables: one prototype a class, drawn by the fixture writer.
#include "alphaline/pass_through_tables.h"
#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese {

extern const std::uint8_t kFixtureVietnamesePrototypes[kClassCount * 64];

const ClassifierTables& FixtureVietnameseTables() {
    static const ClassifierTables tables = [] {
        const ClassifierTableSet set = PassThroughTableSet(7, kFixtureVietnamesePrototypes, kClassCount);
        return ClassifierTables{{set, set}};
    }();
    return tables;
}

}  // namespace alphaline::vietnamese
