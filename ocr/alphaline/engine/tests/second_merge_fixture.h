// Scripted lines for the merging, splitting and grouping passes over a second-generation build's tables,
// with a state of the test's own.
#pragma once

#include <algorithm>
#include <memory>

#include "alphaline/second_generation.h"
#include "pass_fixture.h"

namespace alphaline::testing {

class SecondMergePassTest : public testing::PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        use(ce::BuildTables());
    }
    // Runs the lines below over a build's tables, with a state of its own.
    void use(const SecondBuildTables& tables) {
        state_ = std::make_unique<LineRecognizerState>();
        ASSERT_TRUE(InitSecondClassTables(tables, state_.get()));
        context_.profile = &tables.profile;
        context_.state = state_.get();
        context_.characterWidth = 10;
        context_.characterHeight = 20;
        context_.lines = ZoneLines{19, 11, 0, -5};
        std::fill(std::begin(masks_), std::end(masks_), 0x7);
        context_.classMask = masks_;
        context_.callerMask = 0x7;
    }
    void merge(int pass = 0, int italic = 0) {
        MergeBrokenGlyphs(&context_, &pool_, group_, state_->classType, 20, 10, italic, pass);
    }
    std::uint16_t best(const ComponentRecord* r) const { return r->distances[0]; }

    std::unique_ptr<LineRecognizerState> state_;
    std::uint16_t masks_[kMaxClasses];
};

}  // namespace alphaline::testing
