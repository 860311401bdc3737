// The Thai tests read glyphs with the stand-in tables, the distances they were written against; the tests
// of the trained tables put those in themselves and put the stand-ins back.
#include <gtest/gtest.h>

#include "alphaline_thai/thai_build.h"

namespace alphaline::thai::testing {
namespace {

class StandInTables : public ::testing::Environment {
  public:
    void SetUp() override { SetClassifierTables(&FixtureThaiTables()); }
};

[[maybe_unused]] ::testing::Environment* const kStandInTables =
    ::testing::AddGlobalTestEnvironment(new StandInTables);

}  // namespace
}  // namespace alphaline::thai::testing
