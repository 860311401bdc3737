// The English build's reading of the rows that the two builds read differently.
#define HWR_ENGLISH_BUILD 1

#include <gtest/gtest.h>

#include <hwrkernel/line_trace.h>

#include <string>
#include <vector>

#include "line_pass_differences.h"

namespace hwrtest::eng {
namespace {

// Runs the shared rows and pass-order checks against the English kernel, and adds one line of its
// own. There the trace is attached around a single `PostProcess` call and detached before the
// collected names are compared.
TEST(CodeSequencesEng, BothBuildsReadTheirOwnRules) {
    check_build_differences();
}

TEST(PostProcessEng, PassesRunOnTheEnglishLine) {
    std::vector<std::string> passes;
    hwr::SetLineTrace([](void* ctx, const char* pass, const uint16_t*,
                         int) { static_cast<std::vector<std::string>*>(ctx)->emplace_back(pass); },
                      &passes);
    PathFixture f({{box(0, 20, 100), {u'1'}}, {box(30, 80, 100), {u'乙'}}});
    EXPECT_EQ(k::PostProcess(f.rec), 1);
    hwr::SetLineTrace(nullptr, nullptr);
    // No merged reading is supplied, so 几 is the code that the rule for 1 and 乙 imposes.
    EXPECT_EQ(f.path(), u"几");
    EXPECT_EQ(passes, pass_order(0, false));
}

TEST(PostProcessEng, JapanesePassesRunOnHorizontalLinesOfJapanesePages) {
    check_pass_order();
}

}  // namespace
}  // namespace hwrtest::eng
