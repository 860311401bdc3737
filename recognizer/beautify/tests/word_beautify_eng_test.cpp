// The English build's word normalisation publishes each word's guide lines and the line's turning
// points for the word recognisers, moved and turned with the words.
#define HWR_ENGLISH_BUILD 1

#include <cmath>
#include <vector>

#include "beautify/word_ink_tree.h"
#include "cursive_ink.h"
#include "word_fixture.h"
#include "words/sentence_state.h"

namespace beautifytest {
namespace {

namespace e = hwr::eng;

// The sentence tables as the sentence entry lays them out, for one test.
struct SentenceTables {
    std::vector<int16_t> base, half, upDown;
    SentenceTables(int words, int strokes, int points = 0)
        : base(static_cast<size_t>(words) * e::kLineEntryWords),
          half(static_cast<size_t>(words) * e::kLineEntryWords),
          upDown(static_cast<size_t>(e::UpDownPointRoom(strokes, points)) * e::kUpDownEntryWords) {
        e::pBaseLine_Char = base.data();
        e::pHalfLine_Char = half.data();
        e::pUpDownPoint = upDown.data();
        e::LineEntryCapacity = words;
        e::UpDownPointCapacity = e::UpDownPointRoom(strokes, points);
    }
    // The stroke index of every published turning point, in order.
    std::vector<int> strokes_published() const {
        std::vector<int> out;
        for (size_t i = 0; i + 7 < upDown.size() && (upDown[i + 6] || upDown[i + 7]);
             i += e::kUpDownEntryWords)
            out.push_back(upDown[i + 3]);
        return out;
    }
    ~SentenceTables() {
        e::pBaseLine_Char = e::pHalfLine_Char = e::pUpDownPoint = nullptr;
        e::LineEntryCapacity = e::UpDownPointCapacity = 0;
    }
    const int16_t* base_of(int w) const { return &base[static_cast<size_t>(w) * e::kLineEntryWords]; }
    const int16_t* half_of(int w) const { return &half[static_cast<size_t>(w) * e::kLineEntryWords]; }
};

TEST(WordBeautifyEnglish, PublishesLevelGuideLinesAndTurningPoints) {
    hwrtest::MappedFile file{hwrtest::letter_data()};
    hwrtest::Handle k{file.base(), hwrtest::kEnglish};
    Strokes ink;
    const WordLayout level{4.0, 0.0, 6};
    int x = write_word(ink, "mum", 100, 500, level);
    x = write_word(ink, "mummu", x + 90, 500, WordLayout{4.0, 10.0, 6});
    write_word(ink, "nun", x + 90, 500, level);
    Stroke list = ink_list(ink);
    e::PageParam page{};
    ASSERT_EQ(e::SetParamPage(&page, k.get(), 4101, list.data(), 1), 1);
    e::GetInkInfo(&page);
    ASSERT_EQ(e::Build_Blist_Without_RecogResult(k.get(), &page, 4101, list.data(), 0, 1), 0);
    e::bListNode* line = page.tree.firstGroup->firstChild;
    ASSERT_EQ(e::ChildCount(line), 3);
    {
        SentenceTables tables(3, page.strokeCount);
        Stroke copy = list;
        e::WordNormalizationState state{};
        ASSERT_EQ(e::BeautifyLineInkWord_Pellam(&page, k.get(), line, copy.data(), &state), 0);
        EXPECT_EQ(state.words, 3);
        for (int w = 0; w < 3; ++w) {
            SCOPED_TRACE(w);
            const int16_t* b = tables.base_of(w);
            const int16_t* h = tables.half_of(w);
            ASSERT_TRUE(b[0] != 0 || b[1] != 0);
            // Every word ends level on one baseline, its half line above it.
            EXPECT_LE(std::abs(b[1] - b[3]), 2);
            EXPECT_LE(std::abs(b[1] - tables.base_of(0)[1]), 2);
            EXPECT_LT(h[1], b[1]);
        }
        // Turning points of every word, tops above bottoms, all inside the page's ink.
        int tops = 0, bottoms = 0;
        for (size_t i = 0; i + 7 < tables.upDown.size() && (tables.upDown[i + 6] || tables.upDown[i + 7]);
             i += e::kUpDownEntryWords) {
            (tables.upDown[i] == 1 ? tops : bottoms) += 1;
            EXPECT_GE(tables.upDown[i + 7], page.minY - 1);
            EXPECT_LE(tables.upDown[i + 7], page.maxY + 1);
        }
        EXPECT_GT(tops, 10);
        EXPECT_EQ(tops, bottoms);
    }
    e::FreeMemPage(&page);
}

TEST(WordBeautifyEnglish, AWordInOneJoinedStrokeKeepsAllItsTurningPoints) {
    // "mummu" written with the pen going on from letter to letter: one stroke of a dozen down strokes,
    // two turning points each, more than ten a stroke.
    hwrtest::MappedFile file{hwrtest::letter_data()};
    hwrtest::Handle k{file.base(), hwrtest::kEnglish};
    Strokes pieces;
    write_word(pieces, "mummu", 100, 500, WordLayout{4.0, 0.0, 0});
    Stroke joined;
    for (const Stroke& p : pieces)
        joined.insert(joined.end(), p.begin(), p.end());
    Stroke list = ink_list({joined});
    e::PageParam page{};
    ASSERT_EQ(e::SetParamPage(&page, k.get(), 4101, list.data(), 1), 1);
    e::GetInkInfo(&page);
    ASSERT_EQ(e::Build_Blist_Without_RecogResult(k.get(), &page, 4101, list.data(), 0, 1), 0);
    {
        SentenceTables tables(1, page.strokeCount, page.pointSlots);
        Stroke copy = list;
        e::WordNormalizationState state{};
        ASSERT_EQ(e::BeautifyLineInkWord_Pellam(&page, k.get(), page.tree.firstGroup->firstChild, copy.data(),
                                                &state),
                  0);
        const std::vector<int> published = tables.strokes_published();
        EXPECT_GT(published.size(), 20u);
        EXPECT_EQ(published, std::vector<int>(published.size(), 0));
        EXPECT_EQ(published.size() % 2, 0u);  // a top and a bottom for each down stroke
    }
    e::FreeMemPage(&page);
}

}  // namespace
}  // namespace beautifytest
