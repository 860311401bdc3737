// A line of scripted component records for the Thai pass tests: a pool with one line and its group, and
// records appended to the group in reading order; and the same with a line context of the build.
#pragma once

#include <gtest/gtest.h>

#include "alphaline/components.h"
#include "alphaline_thai/thai_build.h"

namespace alphaline::thai {

class RecordLine : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }
    void TearDown() override { FreeComponentPool(&pool_); }
    // An empty line in place of the one before (a table of cases runs several lines in one test).
    void restart() {
        FreeComponentPool(&pool_);  // the glyph bitmaps of the line before
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
        group_ = AddGroup(&pool_, AddLine(&pool_, nullptr, nullptr, Box{}), nullptr, nullptr, Box{});
        last_ = nullptr;
    }
    ComponentRecord* append(Box box) {
        last_ = AddComponent(&pool_, group_, last_, nullptr, box);
        return last_;
    }
    bool holds(const ComponentRecord* r) const {
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            if (c == r) return true;
        return false;
    }
    int count() const {
        int n = 0;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            ++n;
        return n;
    }

    ComponentPool pool_;
    ComponentRecord* group_ = nullptr;
    ComponentRecord* last_ = nullptr;
};

// A record line with a line context of the build: its profile and its started class tables.
class ThaiContextLine : public RecordLine {
  protected:
    void SetUp() override {
        RecordLine::SetUp();
        InitClassTables();
        context_.profile = &ThaiProfile();
        context_.state = &State().engine;
    }
    LineRecognitionContext context_;
};

}  // namespace alphaline::thai
