// The Vietnamese tests read glyphs with the stand-in tables, the distances they were written against; the
// tests of the trained tables put those in themselves and put the stand-ins back.
#include <gtest/gtest.h>

#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese::testing {
namespace {

class StandInTables : public ::testing::Environment {
  public:
    void SetUp() override { SetClassifierTables(&FixtureVietnameseTables()); }
};

[[maybe_unused]] ::testing::Environment* const kStandInTables =
    ::testing::AddGlobalTestEnvironment(new StandInTables);

}  // namespace
}  // namespace alphaline::vietnamese::testing
