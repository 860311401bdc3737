// Scripted lines of character codes (after the class-to-code mapping) for the Western European word
// passes, over the build's lists written by the data tool.
#pragma once

#include <string>
#include <vector>

#include "alphaline/components.h"
#include "we_list_fixture.h"

namespace alphaline::we {

class CodeLine : public WesternLists {
  protected:
    void SetUp() override {
        WesternLists::SetUp();
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
        group_ = AddGroup(&pool_, AddLine(&pool_, nullptr, nullptr, Box{}), nullptr, nullptr, Box{});
    }
    void TearDown() override {
        FreeComponentPool(&pool_);
        UnmapWesternLexicon(&BuildWordLists());
        WesternLists::TearDown();
    }
    // The build's lists for sub-language `s` over UTF-8 `words`.
    void lists(std::uint16_t s, const std::vector<std::string>& words,
               const std::vector<std::string>& roots = {"zzzz"}) {
        ASSERT_TRUE(writeList(dir_, WordListFileName(s), words));
        if (RootListFileName(s)) {
            ASSERT_TRUE(writeList(dir_, RootListFileName(s), roots));
        }
        UnmapWesternLexicon(&BuildWordLists());
        BuildWordLists() = WesternWordLists{};
        ASSERT_EQ(MapWesternLexicon(&BuildWordLists(), s), 1);
    }
    // A line of code-page-1252 characters (' ' a space record), each glyph 4 columns wide and `gap` apart
    // unless `xs` gives the left edges.
    void line(const std::string& text, int gap = 2, std::vector<int> xs = {}) {
        ComponentRecord* last = nullptr;
        int x = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!xs.empty()) x = xs[i];
            const Box box{static_cast<std::int16_t>(x), 20, static_cast<std::int16_t>(x + 3), 0};
            ComponentRecord* r = AddComponent(&pool_, group_, last, nullptr, box);
            ASSERT_NE(r, nullptr);
            if (text[i] == ' ') {
                r->space = 1;
            } else {
                r->candidateCount = 1;
                r->candidates[0] = static_cast<std::uint8_t>(text[i]);
                r->distances[0] = 1000;
            }
            last = r;
            x += 4 + gap;
        }
    }
    // Every glyph read `read` holds `second` as its second candidate, `distance` behind its first.
    void secondCandidate(char read, char second, std::uint16_t distance = 1100) {
        for (ComponentRecord* c = group_->firstChild; c; c = c->next) {
            if (c->space || c->candidates[0] != static_cast<std::uint8_t>(read)) continue;
            c->candidateCount = 2;
            c->candidates[1] = static_cast<std::uint8_t>(second);
            c->distances[1] = distance;
        }
    }
    // Every glyph read `read` is read that poorly.
    void readPoorly(char read, std::uint16_t distance) {
        for (ComponentRecord* c = group_->firstChild; c; c = c->next)
            if (!c->space && c->candidates[0] == static_cast<std::uint8_t>(read)) c->distances[0] = distance;
    }
    std::string text() const {
        std::string s;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            s += c->space ? ' ' : static_cast<char>(c->candidates[0] & 0xFF);
        return s;
    }
    int count() const {
        int n = 0;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            ++n;
        return n;
    }
    // A line whose glyph i is followed by gaps[i] (its next glyph's left edge - its right edge).
    void lineWithGaps(const std::string& text, const std::vector<int>& gaps) {
        std::vector<int> xs{0};
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            xs.push_back(xs.back() + 3 + (i < gaps.size() ? gaps[i] : 1));
        line(text, 0, xs);
    }
    void freshLine() {
        FreeComponentPool(&pool_);
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
        group_ = AddGroup(&pool_, AddLine(&pool_, nullptr, nullptr, Box{}), nullptr, nullptr, Box{});
    }

    ComponentPool pool_;
    ComponentRecord* group_ = nullptr;
};

}  // namespace alphaline::we
