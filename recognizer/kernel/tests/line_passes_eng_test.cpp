// The English build's reading of the rows that the two builds read differently.
#define HWR_ENGLISH_BUILD 1

#include <gtest/gtest.h>

#include "line_pass_differences.h"

namespace hwrtest::eng {
namespace {

TEST(CodeSequencesEng, BothBuildsReadTheirOwnRules) {
    check_build_differences();
}

TEST(PostProcessEng, PassesRunOnTheEnglishLine) {
    PathFixture f({{box(0, 20, 100), {u'1'}}, {box(30, 80, 100), {u'乙'}}});
    EXPECT_EQ(k::PostProcess(f.rec), 1);
    EXPECT_EQ(f.path(), u"几");
}

}  // namespace
}  // namespace hwrtest::eng
