// Lines of scripted component records for the Vietnamese pass tests: records appended in reading order by
// box and readings (codes with distances, turned into the build's classes), with glyph bitmaps drawn from
// rows of text where a pass reads the ink.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_vietnamese/viet_build.h"

namespace alphaline::vietnamese {

using Readings = std::vector<std::pair<char16_t, std::uint16_t>>;

// A glyph reader whose answers a test scripts from the trial image: codes with their distances, best
// first; no readings is a glyph that cannot be classified.
class ScriptedVietReader : public GlyphReader {
  public:
    using Script = std::function<Readings(const std::uint8_t* bitmap, int width, int height)>;
    explicit ScriptedVietReader(Script script) : script_(std::move(script)) {}
    int read(const std::uint8_t* bitmap, int width, int height, CandidateBlock* block) override {
        ++reads;
        int n = 0;
        for (const auto& [code, distance] : script_(bitmap, width, height)) {
            if (n == kCandidateLimit) break;
            block->classes[n] = VietCodeToClass(code);
            block->distances[n] = distance;
            ++n;
        }
        block->count = static_cast<std::uint16_t>(n);
        block->resultFlags = 1;
        return n > 0 ? n : -1;
    }
    int reads = 0;

  private:
    Script script_;
};

class VietRecordLine : public ::testing::Test {
  protected:
    void SetUp() override {
        InitClassTables();
        restart();
    }
    void TearDown() override {
        State().engine.reader = nullptr;
        FreeComponentPool(&pool_);
    }
    // An empty line in place of the one before, whose bitmaps go with it.
    void restart() {
        FreeComponentPool(&pool_);
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
        group_ = AddGroup(&pool_, AddLine(&pool_, nullptr, nullptr, Box{}), nullptr, nullptr, Box{});
        last_ = nullptr;
        context_ = LineRecognitionContext{};
        context_.profile = &VietnameseProfile();
        context_.state = &State().engine;
        context_.classMask = kVietClassMaskTable;
        context_.callerMask = 7;
        context_.characterWidth = 10;
        context_.characterHeight = 20;
    }
    // Trial glyphs read as `reader` says until the test ends.
    static void readWith(GlyphReader* reader) { State().engine.reader = reader; }
    // A record from x0 to x1 and rows y0 (bottom) to y1, read as `readings` in rank order.
    ComponentRecord* append(int x0, int x1, int y0, int y1, const Readings& readings) {
        const Box box{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y1),
                      static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0)};
        last_ = AddComponent(&pool_, group_, last_, nullptr, box);
        last_->candidateCount = static_cast<std::uint16_t>(readings.size());
        for (std::size_t i = 0; i < readings.size(); ++i) {
            last_->candidates[i] = VietCodeToClass(readings[i].first);
            last_->distances[i] = readings[i].second;
        }
        last_->resultFlags = 1;
        if (x0 < group_->xMin || group_->firstChild == last_) group_->xMin = static_cast<std::int16_t>(x0);
        if (x1 > group_->xMax) group_->xMax = static_cast<std::int16_t>(x1);
        if (y1 > group_->yMax) group_->yMax = static_cast<std::int16_t>(y1);
        return last_;
    }
    // Draws `rows` (top row first, '#' ink) as the record's bitmap; the rows give its width and height.
    static void draw(ComponentRecord* r, const std::vector<std::string>& rows) {
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        ASSERT_EQ(r->width(), w);
        ASSERT_EQ(r->height(), h);
        std::free(r->bitmap);
        r->bitmap = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                r->bitmap[static_cast<std::size_t>(y) * w + x] = rows[h - 1 - y][x] == '#' ? 0 : 255;
    }
    // The line's readings, a space entry as ' '.
    std::u16string text() const {
        std::u16string out;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            out += c->space ? u' ' : static_cast<char16_t>(kClassToCode[c->candidates[0]]);
        return out;
    }

    ComponentPool pool_;
    ComponentRecord* group_ = nullptr;
    ComponentRecord* last_ = nullptr;
    LineRecognitionContext context_;
};

}  // namespace alphaline::vietnamese
