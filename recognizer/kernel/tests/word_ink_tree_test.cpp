// The word-ink tree of an English sentence: straightness and distance measures, strokes standing over
// each other joined into one character, the one-word kind, and the dictionary test's candidates.
#define HWR_ENGLISH_BUILD 1

#include "beautify/word_ink_tree.h"
#include "word_fixture.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

Stroke bar(int x, int top, int height = 100) {
    return pen_stroke({{static_cast<int16_t>(x), static_cast<int16_t>(top)},
                       {static_cast<int16_t>(x), static_cast<int16_t>(top + height)}});
}

TEST(WordInkTree, DistanceAndStraightness) {
    EXPECT_EQ(e::Euclidean_Distance(0, 3, 0, 4), 5);
    EXPECT_EQ(e::Euclidean_Distance(10, 10, 7, 7), 0);
    // Corners of a large writing area lie farther apart than 16 bits count: the largest distance.
    EXPECT_EQ(e::Euclidean_Distance(0, 32767, 0, 32767), 32767);
    EXPECT_EQ(e::Euclidean_Distance(0, 30000, 0, 20000), 32767);
    EXPECT_EQ(e::Euclidean_Distance(0, 30000, 0, 10000), 31622);

    const std::vector<point_type> straight = {{0, 0}, {50, 0}, {100, 0}, {-1, 0}};
    EXPECT_EQ(e::DetectLine1(straight.data(), &straight[0], &straight[2], 50, 50, 1), 1);
    EXPECT_EQ(e::DetectLine1(straight.data(), &straight[0], &straight[0], 50, 50, 1), 0);
    EXPECT_EQ(e::DetectLine1(straight.data(), &straight[0], &straight[2], 50, 50, 2), 0);
    // Mode 1 wants a chord of at least four tenths of the smaller average size.
    EXPECT_EQ(e::DetectLine1(straight.data(), &straight[0], &straight[2], 300, 300, 1), 0);
    // A zigzag whose ends are level counts as straight; one whose ends are not does not.
    const std::vector<point_type> zigzag = {{0, 0}, {25, 40}, {50, 0}, {75, 40}, {100, 0}, {-1, 0}};
    EXPECT_EQ(e::DetectLine1(zigzag.data(), &zigzag[0], &zigzag[4], 10, 10, 1), 1);
    EXPECT_EQ(e::DetectLine1(zigzag.data(), &zigzag[0], &zigzag[3], 10, 10, 1), 0);
    // Between 0.848 and 0.9 mode 1 answers 2; mode 0 never does.
    const std::vector<point_type> bent = {{0, 0}, {50, 30}, {100, 10}, {-1, 0}};
    EXPECT_EQ(e::DetectLine1(bent.data(), &bent[0], &bent[2], 10, 10, 1), 2);
    EXPECT_EQ(e::DetectLine1(bent.data(), &bent[0], &bent[2], 10, 10, 0), 1);

    EXPECT_EQ(e::IsDirDiffRegion(straight.data()), 0);
    EXPECT_EQ(e::IsDirDiffRegion(zigzag.data()), 1);
    EXPECT_EQ(e::IsDirDiffRegion(nullptr), 0);
}

class InkTreeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    void TearDown() override {
        if (set_) e::FreeMemPage(&page_);
    }
    // Sets the page up over the strokes and builds its tree as one line.
    e::bListNode* build(const std::vector<Stroke>& strokes, int16_t kind = 0) {
        ink_ = ink_list(strokes);
        EXPECT_EQ(e::SetParamPage(&page_, k_.get(), 4101, ink_.data(), 1), 1);
        set_ = true;
        e::GetInkInfo(&page_);
        EXPECT_EQ(e::Build_Blist_Without_RecogResult(k_.get(), &page_, 4101, ink_.data(), 0, kind), 0);
        e::bListNode* group = page_.tree.firstGroup;
        return group ? group->firstChild : nullptr;
    }
    static std::vector<std::vector<int>> words(const e::bListNode* line) {
        std::vector<std::vector<int>> out;
        for (const e::bListNode* w = line->firstChild; w; w = w->next) {
            out.emplace_back();
            for (const e::bListNode* s = w->firstChild; s; s = s->next)
                out.back().push_back(static_cast<int>(s->key));
        }
        return out;
    }
    using Words = std::vector<std::vector<int>>;

    MappedFile file_{letter_data()};
    Handle k_{file_.base(), kEnglish};
    e::PageParam page_{};
    bool set_ = false;
    std::vector<point_type> ink_;
};

TEST_F(InkTreeTest, StrokesStandingOverEachOtherBecomeOneCharacter) {
    // An i written stem then dot, a t written bar after stem, and a word gap before the second word.
    const e::bListNode* line =
        build({bar(100, 140, 60), pen_stroke({{98, 110}, {102, 110}, {102, 114}}, 1), bar(140, 100),
               pen_stroke({{125, 130}, {155, 130}}), bar(400, 100), bar(430, 100)});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(words(line), (Words{{0, 1, 2, 3}, {4, 5}}));
    EXPECT_EQ(line->firstChild->key, 1u);
    EXPECT_EQ(line->firstChild->next->key, 2u);
}

TEST_F(InkTreeTest, OneCharacterAndEvenGapsGiveOneWord) {
    const e::bListNode* one = build({bar(100, 100)});
    EXPECT_EQ(words(one), (Words{{0}}));
    EXPECT_EQ(one->firstChild->key, 1u);
    e::FreeMemPage(&page_);
    set_ = false;
    EXPECT_EQ(words(build({bar(100, 100), bar(140, 100), bar(180, 100), bar(220, 100)})),
              (Words{{0, 1, 2, 3}}));
}

TEST_F(InkTreeTest, OverlappingCharactersStayOneWordAtTheLowestThreshold) {
    // A leaning stem, then a joined run of letters starting under its foot with a bar written last far to
    // the right: the only pair overlaps (threshold 1) and the pen goes a long way back to the bar.
    const Stroke stem = pen_stroke({{80, 100}, {95, 150}, {110, 200}});
    const Stroke run =
        pen_stroke({{96, 200}, {150, 150}, {200, 200}, {250, 150}, {300, 200}, {350, 150}, {400, 200}});
    const Stroke crossBar = pen_stroke({{380, 160}, {420, 160}});
    EXPECT_EQ(words(build({stem, run, crossBar})), (Words{{0, 1, 2}}));
}

// Pieces of joined writing 60 wide and 100 high, with the given gaps between them.
std::vector<Stroke> pieces(const std::vector<int>& gaps) {
    std::vector<Stroke> out;
    int x = 100;
    for (size_t i = 0; i <= gaps.size(); ++i) {
        const int16_t l = static_cast<int16_t>(x);
        out.push_back(
            pen_stroke({{l, 100}, {static_cast<int16_t>(l + 30), 200}, {static_cast<int16_t>(l + 60), 100}}));
        if (i < gaps.size()) x += 60 + gaps[i];
    }
    return out;
}

TEST_F(InkTreeTest, PenLiftsOfAWordAloneOnItsLineAreNoWordGaps) {
    // A word written in touching pieces has only its own pen lifts to set the threshold by: the widest
    // of them, 6 units at a height of 100, is still inside the word. A real space splits the line.
    struct Case {
        std::vector<int> gaps;
        Words words;
    };
    const Case cases[] = {
        {{2, 1, 6, 0}, {{0, 1, 2, 3, 4}}},
        {{2, 1, 40, 0}, {{0, 1, 2}, {3, 4}}},
        {{3, 12, 2}, {{0, 1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gaps.size());
        EXPECT_EQ(words(build(pieces(c.gaps))), c.words);
        e::FreeMemPage(&page_);
        set_ = false;
    }
}

TEST_F(InkTreeTest, PenLiftsBetweenLettersWrittenApartAreNoWordGaps) {
    // Letters written apart, 100 high, with one pen lift of 28 among lifts of 4: still one word, also
    // when a full stop after the word (a character of 5 units) pulls the line's mean height down. A space
    // of half the letter height in a line of several words still splits it.
    const Stroke stop = pen_stroke({{382, 195}, {383, 199}});
    struct Case {
        const char* what;
        std::vector<Stroke> ink;
        Words words;
    };
    std::vector<Stroke> stopped = pieces({4, 28, 4});
    stopped.push_back(stop);
    const Case cases[] = {
        {"one wide pen lift", pieces({4, 28, 4}), {{0, 1, 2, 3}}},
        {"and a full stop", stopped, {{0, 1, 2, 3, 4}}},
        {"two words", pieces({4, 28, 4, 50, 4}), {{0, 1, 2, 3}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(words(build(c.ink)), c.words);
        e::FreeMemPage(&page_);
        set_ = false;
    }
}

TEST_F(InkTreeTest, LettersWrittenApartKeepPenLiftsOfUpToHalfTheirHeightInAWord) {
    // Letters 100 high written apart with a pen lift of 40 among lifts of 12: more than a third of their
    // height, still one word while no letters on the line are joined. Beside a run of joined letters,
    // three times as wide as it is high, or among lifts of 4, the same lift splits the line.
    std::vector<Stroke> joined = pieces({12, 40, 12});
    joined.push_back(pen_stroke({{416, 100},
                                 {456, 200},
                                 {496, 100},
                                 {536, 200},
                                 {576, 100},
                                 {616, 200},
                                 {656, 100},
                                 {696, 200},
                                 {736, 100}}));
    struct Case {
        const char* what;
        std::vector<Stroke> ink;
        Words words;
    };
    const Case cases[] = {
        {"letters written apart", pieces({12, 40, 12}), {{0, 1, 2, 3}}},
        {"and a joined run", joined, {{0, 1}, {2, 3, 4}}},
        {"among narrow lifts", pieces({4, 40, 4}), {{0, 1}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(words(build(c.ink)), c.words);
        e::FreeMemPage(&page_);
        set_ = false;
    }
}

TEST_F(InkTreeTest, KindTwoMakesTheFirstLineOneWord) {
    EXPECT_EQ(words(build({bar(100, 100), bar(130, 100), bar(400, 100)}, 2)), (Words{{0, 1, 2}}));
}

TEST_F(InkTreeTest, PenUpDistances) {
    build({bar(100, 100), bar(130, 100), bar(400, 100)});
    EXPECT_EQ(e::Count_ASL_Length_By_Strokeindex(&page_, ink_.data(), 0, 1), 104);  // (100,200) to (130,100)
    EXPECT_EQ(e::Count_Stroke_ASL_Length(&page_, ink_.data()), (104 + 287) / 2);
    e::FreeMemPage(&page_);
    set_ = false;
    build({bar(100, 100)});
    EXPECT_EQ(e::Count_Stroke_ASL_Length(&page_, ink_.data()), 1024);
}

TEST_F(InkTreeTest, DoubtfulGapsWithoutReadingsStayAsTheyAre) {
    e::bListNode* line = build({bar(100, 100), bar(130, 100), bar(400, 100), bar(430, 100)});
    ASSERT_EQ(words(line), (Words{{0, 1}, {2, 3}}));
    e::SpaceCandidate split{};
    split.word = 1;
    split.stroke = 1;  // the word's last stroke: nothing to split
    split.chain = -1;
    split.kind = 1;
    e::SpaceCandidate join{};
    join.word = 1;
    join.kind = 2;
    e::SpaceCandidate candidates[2] = {split, join};
    EXPECT_EQ(e::Split_Merge_Space_ByDict(k_.get(), &page_, &page_.tree, line, candidates, 2), 0);
    EXPECT_EQ(words(line), (Words{{0, 1}, {2, 3}}));
    candidates[0].stroke = 0;  // a split after the first stroke needs both parts to read as words
    EXPECT_EQ(e::Split_Merge_Space_ByDict(k_.get(), &page_, &page_.tree, line, candidates, 1), 0);
    EXPECT_EQ(words(line), (Words{{0, 1}, {2, 3}}));
}

}  // namespace
}  // namespace hwrtest
