// Fixtures of the Arabic script passes: an Arabic pool over a line drawn as text (rows top first, '#' ink),
// labelled and sorted as the pipeline hands it to the passes, or records placed by box alone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline/line_passes.h"
#include "alphaline_arabic/arabic_records.h"
#include "line_image.h"

namespace alphaline::arabic::testing {

class ArabicLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseArabicRecords(&pool_);
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
    }
    void TearDown() override { FreeComponentPool(&pool_); }

    // Draws `rows` (top row first) and labels it into the pool; the line's members sorted by left edge.
    void draw(const std::vector<std::string>& rows) {
        const int height = static_cast<int>(rows.size());
        const int width = static_cast<int>(rows.empty() ? 0 : rows[0].size());
        image_ = std::make_unique<LineImage>(width, height);
        for (int r = 0; r < height; ++r)
            for (int x = 0; x < width; ++x)
                if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] == '#')
                    image_->set(x, height - 1 - r);
        labelData_.assign(static_cast<std::size_t>(width) * height, 0);
        FreeComponentPool(&pool_);
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
        ASSERT_TRUE(ExtractComponents(&pool_, labelData_.data(), image_->image()));
        line_ = LineGroup(&pool_);
        SortLineGroup(&pool_, line_);
        labels_ = LabelMap{labelData_.data(), width, height};
    }

    // An empty line of the given extent for records placed by box.
    void emptyLine(int width, int height) {
        labelData_.assign(static_cast<std::size_t>(width) * height, 0);
        labels_ = LabelMap{labelData_.data(), width, height};
        ComponentRecord* top = AddLine(&pool_, nullptr, nullptr, Box{});
        ASSERT_NE(top, nullptr);
        line_ =
            AddGroup(&pool_, top, nullptr, nullptr,
                     Box{0, static_cast<std::int16_t>(height - 1), static_cast<std::int16_t>(width - 1), 0});
        ASSERT_NE(line_, nullptr);
    }
    // A record at the end of the line: box left, top, right, bottom.
    ComponentRecord* place(int left, int top, int right, int bottom, std::uint8_t kind = 1) {
        ComponentRecord* last = line_->firstChild;
        while (last && last->next)
            last = last->next;
        ComponentRecord* r =
            RequestCharacter(&pool_, line_, last, nullptr,
                             Box{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                 static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)});
        EXPECT_NE(r, nullptr);
        if (r) Ar(r).kind = kind;
        return r;
    }
    std::vector<ComponentRecord*> members() const {
        std::vector<ComponentRecord*> out;
        for (ComponentRecord* r = line_->firstChild; r; r = r->next)
            out.push_back(r);
        return out;
    }
    std::vector<ComponentRecord*> bodies() const {
        std::vector<ComponentRecord*> out;
        for (ComponentRecord* r = line_->firstChild; r; r = r->next)
            if (IsBody(r)) out.push_back(r);
        return out;
    }

    ComponentPool pool_{};
    ComponentRecord* line_ = nullptr;
    std::unique_ptr<LineImage> image_;
    std::vector<std::uint16_t> labelData_;
    LabelMap labels_;
};

}  // namespace alphaline::arabic::testing
