// Fixtures of the passes after classification: a temporary data directory with word lists written by
// `ocrlangdata wordlist`, the English or alphanumeric build started over it, and lines of scripted
// component records (boxes, candidates, distances) for the passes to work on.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "alphaline/class_tables.h"
#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline_alnum/alnum_build.h"
#include "alphaline_english/english_build.h"
#include "data_tool_list.h"
#include "langres/data_directory.h"
#include "record_paint.h"

namespace alphaline::testing {

// Writes `lines` (word[TAB flags]) as the list `name` into `dir` with the data tool.
inline bool WriteWordList(const std::filesystem::path& dir, const std::string& name,
                          const std::vector<std::string>& lines) {
    return WriteListWithDataTool(dir, name, lines);
}

// One glyph of a scripted line: its box (x from the left, rows from the bottom) and its candidates.
struct Glyph {
    char c;  // ' ' a space entry
    std::vector<std::pair<char, std::uint16_t>> candidates;
};

// A glyph reader whose answers a test scripts from the trial image's size and ink.
class ScriptedReader : public GlyphReader {
  public:
    using Script = std::function<std::vector<std::pair<char, std::uint16_t>>(const std::uint8_t* bitmap,
                                                                             int width, int height)>;
    ScriptedReader(const Profile* profile, Script script) : profile_(profile), script_(std::move(script)) {}
    int read(const std::uint8_t* bitmap, int width, int height, CandidateBlock* block) override {
        ++reads;
        auto list = script_(bitmap, width, height);
        int n = 0;
        for (auto& [c, d] : list) {
            if (n == kCandidateLimit) break;
            block->classes[n] = ClassOfCode(*profile_, static_cast<std::uint8_t>(c));
            block->distances[n] = d;
            ++n;
        }
        block->resultFlags = 1;
        return n > 0 ? n : -1;
    }
    int reads = 0;

  private:
    const Profile* profile_;
    Script script_;
};

class PassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("alphaline_passes_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        langres::OcrSetDataDirectory(dir_.c_str());
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
        line_ = AddLine(&pool_, nullptr, nullptr, Box{});
        group_ = AddGroup(&pool_, line_, nullptr, nullptr, Box{});
        last_ = nullptr;
        x_ = 0;
    }
    void TearDown() override {
        FreeComponentPool(&pool_);
        english::State().reader = nullptr;
        alnum::State().reader = nullptr;
        while (english::State().useCount)
            english::ReleaseLineRecognizer();
        while (alnum::State().useCount)
            alnum::ReleaseLineRecognizer();
        std::filesystem::remove_all(dir_);
    }
    // Empties the line: a fresh pool with its line and group, the cursor at column 0.
    void resetLine() {
        FreeComponentPool(&pool_);
        ASSERT_TRUE(InitComponentPool(&pool_, 100, 50));
        line_ = AddLine(&pool_, nullptr, nullptr, Box{});
        group_ = AddGroup(&pool_, line_, nullptr, nullptr, Box{});
        last_ = nullptr;
        x_ = 0;
    }
    // Starts the English build (sub-language 1) over these words.
    void english(const std::vector<std::string>& words) {
        ASSERT_TRUE(WriteWordList(dir_, "dict_eng.dat", words));
        english::AcquireLineRecognizer(1);
        context_.profile = &english::BuildProfile();
        context_.state = &english::State();
        context_.characterWidth = 10;
        context_.characterHeight = 20;
    }
    // Starts the alphanumeric build: `words` in its plain list, `flagged` in dicteng.dat.
    void alphanumeric(const std::vector<std::string>& words, const std::vector<std::string>& flagged = {}) {
        ASSERT_TRUE(WriteWordList(dir_, "dict_eng.dat", words));
        ASSERT_TRUE(WriteWordList(dir_, "dicteng.dat", flagged.empty() ? words : flagged));
        alnum::AcquireLineRecognizer();
        context_.profile = &alnum::BuildProfile();
        context_.state = &alnum::State();
        context_.characterWidth = 10;
        context_.characterHeight = 20;
    }
    std::uint16_t classOf(char c) const {
        return ClassOfCode(*context_.profile, static_cast<std::uint8_t>(c));
    }
    // Appends one glyph of width `w` after a gap; its candidates are the given characters and distances.
    ComponentRecord* add(char c, std::vector<std::pair<char, std::uint16_t>> candidates, int gap = 2,
                         int w = 8, int yMin = 0, int yMax = 19) {
        Box box{static_cast<std::int16_t>(x_), static_cast<std::int16_t>(yMax),
                static_cast<std::int16_t>(x_ + w - 1), static_cast<std::int16_t>(yMin)};
        ComponentRecord* r = AddComponent(&pool_, group_, last_, nullptr, box);
        last_ = r;
        x_ += w + gap;
        if (c == ' ') {
            r->space = 1;
            r->candidateCount = 1;
            r->candidates[0] = 32;
            r->distances[0] = 1;
            return r;
        }
        if (candidates.empty()) candidates = {{c, 500}};
        r->candidateCount = static_cast<std::uint16_t>(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            r->candidates[i] = classOf(candidates[i].first);
            r->distances[i] = candidates[i].second;
        }
        return r;
    }
    // Appends a word of glyphs read as their own letters at distance 500.
    void word(const char* text) {
        for (const char* c = text; *c; ++c)
            add(*c, {});
    }
    // Gives a record a bitmap whose ink is the boxes (columns and rows inside the record) listed.
    static void paint(ComponentRecord* r, std::initializer_list<std::array<int, 4>> boxes) {
        PaintRecord(r, boxes);
    }
    static std::uint32_t inkBytes(const ComponentRecord* r) {
        std::uint32_t n = 0;
        for (int i = 0; i < r->width() * r->height(); ++i)
            n += r->bitmap[i] == 0;
        return n;
    }
    void script(ScriptedReader::Script s) {
        reader_ = std::make_unique<ScriptedReader>(context_.profile, std::move(s));
        context_.state->reader = reader_.get();
    }
    int count() const {
        int n = 0;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            ++n;
        return n;
    }

    // The line's best readings as text (space entries as ' ').
    std::string text() const {
        std::string s;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            s += c->space ? ' ' : static_cast<char>(context_.profile->classToCode[c->candidates[0]] & 0xFF);
        return s;
    }

    std::filesystem::path dir_;
    ComponentPool pool_;
    ComponentRecord* line_ = nullptr;
    ComponentRecord* group_ = nullptr;
    ComponentRecord* last_ = nullptr;
    int x_ = 0;
    LineRecognitionContext context_;
    std::unique_ptr<ScriptedReader> reader_;
};

}  // namespace alphaline::testing
