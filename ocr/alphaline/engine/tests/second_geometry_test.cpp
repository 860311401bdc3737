// The second-generation builds' own forms of the line measures and preparation passes: word spaces on
// tall Greek lines, the glyph size with space entries, the ascender search's bounds, split pieces as zone
// anchors, and the second look at glyphs joined from stacked pieces.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "alphaline/class_tables.h"
#include "alphaline/components.h"
#include "alphaline/line_geometry.h"
#include "alphaline/line_passes.h"
#include "alphaline/second_generation.h"
#include "alphaline_ce/ce_build.h"
#include "alphaline_greek/greek_build.h"
#include "alphaline_turkish/turkish_build.h"

namespace alphaline {
namespace {

// A line of scripted records under one group; boxes are left, top, right, bottom with rows from the bottom.
class ScriptedLine {
  public:
    explicit ScriptedLine(const Profile& profile) : profile_(profile) {
        EXPECT_TRUE(InitComponentPool(&pool_, 100, 50));
        ComponentRecord* line = AddLine(&pool_, nullptr, nullptr, Box{});
        group_ = AddGroup(&pool_, line, nullptr, nullptr, Box{});
    }
    ~ScriptedLine() { FreeComponentPool(&pool_); }
    ScriptedLine(const ScriptedLine&) = delete;
    ScriptedLine& operator=(const ScriptedLine&) = delete;

    ComponentRecord* add(int left, int top, int right, int bottom, char code = 'a',
                         std::uint16_t distance = 500) {
        last_ = AddComponent(&pool_, group_, last_, nullptr,
                             Box{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                 static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)});
        last_->candidateCount = 1;
        last_->candidates[0] = profile_.codeToClass[static_cast<std::uint8_t>(code)];
        last_->distances[0] = distance;
        last_->distances[1] = 65535;
        last_->space = code == ' ';
        return last_;
    }
    ComponentRecord* group() {
        group_->xMin = group_->yMin = 32767;
        group_->xMax = group_->yMax = -32768;
        SortComponentsByX(&pool_, group_);
        return group_;
    }
    ComponentPool* pool() { return &pool_; }
    int spaces() const {
        int n = 0;
        for (const ComponentRecord* c = group_->firstChild; c; c = c->next)
            n += c->space;
        return n;
    }

  private:
    const Profile& profile_;
    ComponentPool pool_{};
    ComponentRecord* group_ = nullptr;
    ComponentRecord* last_ = nullptr;
};

TEST(SecondWordSpaces, NarrowGapBesideAWideGlyphOnATallUprightGreekLine) {
    // Glyphs 40 wide with gaps of 3, and one gap of `gap` after the fourth glyph; W = 30.
    struct Case {
        const char* build;
        int height, gap, italic;
        int spaces;
    } cases[] = {
        {"greek", 60, 12, 0, 0},    // below 15, below T1 and a third of the glyph's width: no space
        {"central", 60, 12, 0, 1},  // the Central European member has no such rule
        {"greek", 49, 12, 0, 1},    // a line under 50 rows
        {"greek", 60, 12, 1, 1},    // an italic line
        {"greek", 60, 20, 0, 1},    // a gap of 15 or more is a word gap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " height " + std::to_string(c.height) + " gap " +
                     std::to_string(c.gap));
        const SecondBuildTables& t =
            std::string(c.build) == "greek" ? greek::BuildTables() : ce::BuildTables();
        ScriptedLine line(t.profile);
        int x = 0;
        for (int i = 0; i < 8; ++i) {
            line.add(x, c.height - 1, x + 39, 0);
            x += 40 + (i == 3 ? c.gap : 3);
        }
        LineRecognizerState state;
        LineRecognitionContext context;
        context.profile = &t.profile;
        context.state = &state;
        ASSERT_EQ(InsertWordSpaces(&context, line.group(), line.pool(), 30, c.italic), 1);
        EXPECT_EQ(line.spaces(), c.spaces);
    }
}

TEST(SecondGlyphSize, SpaceEntriesCountInTheWidth) {
    const Profile& p = ce::BuildTables().profile;
    ScriptedLine line(p);
    // Glyphs 20 wide and 30 high, space entries 28 wide between them.
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        line.add(x, 29, x + 19, 0);
        if (i < 3) line.add(x + 20, 29, x + 47, 0, ' ');
        x += 48;
    }
    ComponentRecord* g = line.group();
    std::uint16_t W = 0, H = 0;
    MeasureCharacterSize(g, &W, &H);
    EXPECT_EQ(W, 20);
    EXPECT_EQ(H, 30);
    EstimateGlyphSize(g, &W, &H);
    EXPECT_EQ(W, (4 * 20 + 3 * 28) / 7);
    EXPECT_EQ(H, 30);

    ScriptedLine empty(p);
    empty.add(0, 29, 27, 0, ' ');
    W = 7, H = 9;
    EXPECT_FALSE(EstimateGlyphSize(empty.group(), &W, &H));
    EXPECT_EQ(W, 7);  // a line of space entries alone leaves the measure as it was
    EXPECT_EQ(H, 9);
}

TEST(SecondLineLevels, AscenderSearchGoesOnFromTheLastBinTried) {
    // T = 16: tops at rows 20 (ten glyphs, the peak), 23-25 (three each, no valley), 26 (five) and 28 (one).
    // The search tries bins 3, 4 and 5 and stops before 6; the ascender row is the largest bin after the
    // last one tried.
    const int tops[][2] = {{20, 10}, {23, 3}, {24, 3}, {25, 3}, {26, 5}, {28, 1}};
    struct Case {
        const Profile* profile;
        int ascender;
    } cases[] = {{&ce::BuildTables().profile, 26}, {&EnglishProfile(), 28}};
    for (const Case& c : cases) {
        ScriptedLine line(*c.profile);
        int x = 0;
        for (auto [row, count] : tops)
            for (int i = 0; i < count; ++i, x += 12)
                line.add(x, row, x + 9, 5);
        ZoneLines lines;
        ASSERT_EQ(EstimateZoneLines(*c.profile, line.group(), &lines, 16), 1);
        EXPECT_EQ(lines.xLine, 20);
        EXPECT_EQ(lines.top, c.ascender);
    }
}

TEST(SecondZoneFlags, SplitPiecesAnchorTheRows) {
    // The line's rows: ascender 40, x-height 30, base 10, descender 0. The left neighbour, an x-height "a"
    // standing 10 rows higher, moves them when it is a usable reference; the box then reads as an x-height
    // glyph, against the line's own rows as a tall one.
    const ZoneLines rows{40, 30, 10, 0};
    struct Case {
        const Profile* profile;
        std::uint8_t source;
        std::uint16_t distance;
        bool anchored;
    } cases[] = {
        {&ce::BuildTables().profile, 64, 1500, true},   // a split piece counts from source 33 up
        {&ce::BuildTables().profile, 64, 1600, false},  // but not when it reads poorly
        {&ce::BuildTables().profile, 32, 1500, false}, {&ce::BuildTables().profile, 128, 1500, true},
        {&EnglishProfile(), 64, 1500, false},  // the template takes measured and anchored flags only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.distance));
        ScriptedLine line(*c.profile);
        ComponentRecord* a = line.add(0, 40, 15, 20, 'a', c.distance);
        a->zoneFlags = 0x2;
        a->zoneState = c.source;
        line.group();
        const Box box{20, 40, 35, 20};
        const std::uint16_t anchored = ZoneFlagsOfBox(*c.profile, box, a, nullptr, rows, 16, 30, 0);
        const std::uint16_t plain = ZoneFlagsOfBox(*c.profile, box, nullptr, nullptr, rows, 16, 30, 0);
        EXPECT_EQ(anchored != plain, c.anchored) << anchored << " " << plain;
    }
}

// Ink columns [from, to] of rows [bottom, top] in a w x h bitmap.
std::uint8_t* Bitmap(int w, int h, std::initializer_list<std::array<int, 4>> blocks) {
    auto* b = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h));
    std::memset(b, 0xFF, static_cast<std::size_t>(w) * h);
    for (const auto& [from, to, bottom, top] : blocks)
        for (int y = bottom; y <= top; ++y)
            for (int x = from; x <= to; ++x)
                b[static_cast<std::size_t>(y) * w + x] = 0;
    return b;
}

TEST(CropGlyphColumns, NarrowsToTheInkColumns) {
    struct Case {
        int from, to;
        bool cropped;
        int left, right;
    } cases[] = {{2, 5, true, 12, 15}, {3, 3, false, 10, 17}, {0, 7, false, 10, 17}, {0, 4, true, 10, 14}};
    for (const Case& c : cases) {
        std::uint8_t* b = Bitmap(8, 4, {{c.from, c.to, 0, 3}});
        Box box{10, 3, 17, 0};
        EXPECT_EQ(CropGlyphColumns(&b, &box), c.cropped);
        EXPECT_EQ(box.xMin, c.left);
        EXPECT_EQ(box.xMax, c.right);
        const int w = box.xMax - box.xMin + 1;
        for (int y = 0; y < 4; ++y) {  // every ink pixel kept, in the moved columns
            EXPECT_EQ(b[static_cast<std::size_t>(y) * w + (c.from - (box.xMin - 10))], 0);
            EXPECT_EQ(b[static_cast<std::size_t>(y) * w + (c.to - (box.xMin - 10))], 0);
        }
        std::free(b);
    }
}

// Reads every trial image as one scripted class and distance, and counts the reads.
class OneAnswer : public GlyphReader {
  public:
    OneAnswer(std::uint16_t k, std::uint16_t d) : class_(k), distance_(d) {}
    int read(const std::uint8_t*, int width, int height, CandidateBlock* block) override {
        ++reads;
        lastWidth = width, lastHeight = height;
        block->classes[0] = class_;
        block->distances[0] = distance_;
        block->resultFlags = 1;
        return 1;
    }
    int reads = 0, lastWidth = 0, lastHeight = 0;

  private:
    std::uint16_t class_, distance_;
};

TEST(RecheckStackedGlyphs, CutsTheStackedPieceWhenTheRestReadsBetter) {
    // A glyph joined from a 16 x 20 body (rows 0-19) and a mark of `markWidth` x 2 (rows 22-23).
    struct Case {
        const char* build;
        char code;  // its reading
        std::uint16_t distance;
        int width, markWidth;
        bool cut;
    } cases[] = {
        {"central", 'B', 2400, 16, 2, true},       // a speck over a poorly read B
        {"central", 'B', 1900, 16, 2, false},      // read well enough
        {"central", 'i', 2400, 16, 2, true},       // wider than two thirds of W
        {"central", 'i', 2400, 10, 2, false},      // a narrow i is stacked by nature
        {"central", '?', 2400, 10, 2, false},      //
        {"turkish", '?', 2400, 10, 2, true},       // but not in the Turkish build
        {"central", '\xC1', 2400, 16, 16, false},  // Á: a mark with a twelfth of the body's ink is its own
        {"central", '\xC1', 2400, 16, 2, true},    // a smaller one is a speck
        {"greek", '\xB8', 2400, 16, 2, false},     // Έ: the Greek build keeps every detached mark
        {"greek", '\xDA', 2400, 16, 16, false},    // Ϊ is never looked at again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " " + std::to_string(static_cast<std::uint8_t>(c.code)) + " " +
                     std::to_string(c.distance) + " " + std::to_string(c.width));
        const std::string b = c.build;
        const SecondBuildTables& t = b == "greek"     ? greek::BuildTables()
                                     : b == "turkish" ? turkish::BuildTables()
                                                      : ce::BuildTables();
        ScriptedLine line(t.profile);
        line.add(0, 23, 19, 0, 'n', 500);
        ComponentRecord* c0 = line.add(30, 23, 30 + c.width - 1, 0, c.code, c.distance);
        c0->joined = 1;
        c0->bitmap = Bitmap(c.width, 24, {{0, c.width - 1, 0, 19}, {0, c.markWidth - 1, 22, 23}});
        c0->pixelCount = static_cast<std::uint32_t>(c.width * 20 + c.markWidth * 2);
        line.add(60, 23, 79, 0, 'n', 500);
        ComponentRecord* g = line.group();
        LineRecognizerState state;
        OneAnswer reader(c0->candidates[0], 1000);
        state.reader = &reader;
        LineRecognitionContext context;
        context.profile = &t.profile;
        context.state = &state;
        context.lines = ZoneLines{23, 15, 0, 0};
        context.characterWidth = 20;
        context.characterHeight = 24;
        RecheckStackedGlyphs(&context, g, 20, 24, 0x7);
        EXPECT_EQ(c0->yMax == 19, c.cut);
        EXPECT_EQ(reader.reads, c.cut ? 1 : 0);
        if (c.cut) {
            EXPECT_EQ(c0->distances[0] < c.distance, true);
            EXPECT_EQ(c0->pixelCount, static_cast<std::uint32_t>(c.width * 20));
            EXPECT_EQ(reader.lastHeight, 20);
        }
    }
}

// Reads a trial image by its height: the class and distance of the first entry at least that high.
class ByHeight : public GlyphReader {
  public:
    struct Answer {
        int minHeight;
        std::uint16_t classNumber, distance;
    };
    explicit ByHeight(std::vector<Answer> answers) : answers_(std::move(answers)) {}
    int read(const std::uint8_t*, int, int height, CandidateBlock* block) override {
        for (const Answer& a : answers_)
            if (height >= a.minHeight) {
                block->classes[0] = a.classNumber;
                block->distances[0] = a.distance;
                block->resultFlags = 1;
                return 1;
            }
        return -1;
    }

  private:
    std::vector<Answer> answers_;
};

TEST(RecheckStackedGlyphs, GreekDieresisPieceGoesToTheIotaBeside) {
    // A poorly read glyph joined from a body (rows 0-19) and a dot over its last two columns (rows 22-23);
    // right beside it a glyph read as `next` whose top is the dot's.
    const SecondBuildTables& t = greek::BuildTables();
    const Profile& p = t.profile;
    struct Case {
        char next;
        bool joined;
    } cases[] = {{'i', true}, {'\xDF', true}, {'l', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<std::uint8_t>(c.next)));
        ScriptedLine line(p);
        ComponentRecord* a = line.add(0, 23, 15, 0, 'n', 2400);
        a->joined = 1;
        a->bitmap = Bitmap(16, 24, {{0, 15, 0, 19}, {14, 15, 22, 23}});
        a->pixelCount = 16 * 20 + 4;
        ComponentRecord* n = line.add(16, 23, 18, 0, c.next, 1200);
        n->bitmap = Bitmap(3, 24, {{0, 2, 0, 17}, {0, 2, 21, 23}});
        n->pixelCount = 3 * 21;
        ComponentRecord* g = line.group();
        LineRecognizerState state;
        // The joined image is 24 rows high, the body alone 20.
        ByHeight reader(
            {{24, p.codeToClass[0xFA], 900}, {1, p.codeToClass[static_cast<std::uint8_t>('n')], 1000}});
        state.reader = &reader;
        LineRecognitionContext context;
        context.profile = &p;
        context.state = &state;
        context.lines = ZoneLines{23, 15, 0, 0};
        context.characterWidth = 20;
        context.characterHeight = 24;
        RecheckStackedGlyphs(&context, g, 20, 24, 0x7);
        EXPECT_EQ(a->yMax, 19);  // the body reads better alone either way
        EXPECT_EQ(n->candidates[0] == p.codeToClass[0xFA], c.joined);
        EXPECT_EQ(n->xMin, c.joined ? 14 : 16);
        EXPECT_EQ(n->skip, c.joined ? 1 : 0);  // the joined letter is kept from later passes
        if (c.joined) {
            EXPECT_EQ(n->pixelCount, 3u * 21 + 4);
            EXPECT_TRUE(n->zoneState == 64 || n->zoneState == 0);
        }
    }
}

}  // namespace
}  // namespace alphaline
