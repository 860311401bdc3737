// Scripted Thai lines for the passes after classification: records with readings given as code sequences
// (a cluster as its 2 or 3 codes), the build's class tables in the engine state, and a glyph reader whose
// answers a test scripts for the passes' trial images.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_classes.h"
#include "record_paint.h"
#include "thai_record_line.h"

namespace alphaline::thai {

// A reading: the codes of a class and a distance.
using Reading = std::pair<std::u16string, std::uint16_t>;

inline std::uint16_t ClassOf(const std::u16string& codes) {
    const std::int16_t k = ThaiCodesToClass(reinterpret_cast<const std::uint16_t*>(codes.data()),
                                            static_cast<std::uint16_t>(codes.size()));
    EXPECT_GE(k, 0) << "no class for the codes";
    return static_cast<std::uint16_t>(k < 0 ? 0 : k);
}

class ScriptedThaiReader : public GlyphReader {
  public:
    using Script = std::function<std::vector<Reading>(const std::uint8_t* bitmap, int width, int height)>;
    explicit ScriptedThaiReader(Script script) : script_(std::move(script)) {}
    int read(const std::uint8_t* bitmap, int width, int height, CandidateBlock* block) override {
        ++reads;
        int n = 0;
        for (const Reading& r : script_(bitmap, width, height)) {
            if (n == kCandidateLimit) break;
            block->classes[n] = ClassOf(r.first);
            block->distances[n] = r.second;
            ++n;
        }
        return n > 0 ? n : -1;
    }
    int reads = 0;

  private:
    Script script_;
};

class ThaiPassTest : public ThaiContextLine {
  protected:
    void SetUp() override {
        ThaiContextLine::SetUp();
        context_.characterWidth = 10;
        context_.characterHeight = 20;
        context_.lines = ZoneLines{19, 11, 0, -5};
        masks_.resize(kClassCount);
        BuildThaiClassMaskTable(masks_.data());
        context_.classMask = masks_.data();
        context_.callerMask = 0x7;
    }
    void TearDown() override {
        State().engine.reader = nullptr;
        RecordLine::TearDown();
    }
    // Empties the line (a table of cases runs several lines in one test).
    void resetLine() {
        restart();
        x_ = 0;
    }
    // Appends a glyph `w` wide after a gap of `gap` columns, rows yMin..yMax; its readings best first. An
    // empty list makes a space entry.
    ComponentRecord* add(std::vector<Reading> readings, int gap = 2, int w = 8, int yMin = 0, int yMax = 19) {
        ComponentRecord* r =
            append(Box{static_cast<std::int16_t>(x_), static_cast<std::int16_t>(yMax),
                       static_cast<std::int16_t>(x_ + w - 1), static_cast<std::int16_t>(yMin)});
        x_ += w + gap;
        r->candidateCount = 1;
        if (readings.empty()) {
            r->space = 1;
            r->candidates[0] = 32;
            r->distances[0] = 1;
            return r;
        }
        r->candidateCount = static_cast<std::uint16_t>(readings.size());
        for (std::size_t i = 0; i < readings.size(); ++i) {
            r->candidates[i] = ClassOf(readings[i].first);
            r->distances[i] = readings[i].second;
        }
        return r;
    }
    ComponentRecord* space(int w = 8) { return add({}, 2, w); }
    // One glyph read as `codes` at distance 500 for each code of the text (a line of plain letters).
    void word(const std::u16string& text) {
        for (char16_t c : text)
            add({{std::u16string(1, c), 500}});
    }
    // A glyph `w` wide after a space entry, or after a glyph read "a".
    ComponentRecord* afterSpaceOrLetter(bool afterSpace, std::vector<Reading> readings, int w) {
        if (afterSpace)
            space();
        else
            word(u"a");
        return add(std::move(readings), 2, w);
    }
    static void paint(ComponentRecord* r, std::initializer_list<std::array<int, 4>> boxes) {
        PaintRecord(r, boxes);
    }
    void script(ScriptedThaiReader::Script s) {
        reader_ = std::make_unique<ScriptedThaiReader>(std::move(s));
        State().engine.reader = reader_.get();
    }
    std::uint16_t best(const ComponentRecord* r) const { return r->candidates[0]; }
    // The line's best readings as codes (a space entry as ' ').
    std::u16string text() const {
        std::u16string s;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next) {
            if (c->space) {
                s += u' ';
                continue;
            }
            std::uint16_t n = 0;
            const std::uint16_t* codes = ExpandThaiClass(c->candidates[0], &n);
            for (int i = 0; codes && i < n; ++i)
                s += static_cast<char16_t>(codes[i]);
        }
        return s;
    }

    std::vector<std::uint16_t> masks_;
    std::unique_ptr<ScriptedThaiReader> reader_;
    int x_ = 0;
};

}  // namespace alphaline::thai
