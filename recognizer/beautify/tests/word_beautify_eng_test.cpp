// The English build's word normalisation publishes each word's guide lines and the line's turning
// points for the word recognisers, moved and turned with the words.
#define HWR_ENGLISH_BUILD 1

#include <algorithm>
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

// The page of one line of ink with its tree built as the sentence entry builds it; false when either fails.
bool build_page(HWRData* k, Stroke& list, e::PageParam* page) {
    if (e::SetParamPage(page, k, 4101, list.data(), 1) != 1) return false;
    e::GetInkInfo(page);
    return e::Build_Blist_Without_RecogResult(k, page, 4101, list.data(), 0, 1) == 0;
}

// Normalises the page's first line in `copy` (a copy of its ink); the normaliser's answer.
int16_t normalise_first_line(HWRData* k, e::PageParam& page, Stroke& copy) {
    e::WordNormalizationState state{};
    return e::BeautifyLineInkWord_Pellam(&page, k, page.tree.firstGroup->firstChild, copy.data(), &state);
}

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
    ASSERT_TRUE(build_page(k.get(), list, &page));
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
    ASSERT_TRUE(build_page(k.get(), list, &page));
    {
        SentenceTables tables(1, page.strokeCount, page.pointSlots);
        Stroke copy = list;
        ASSERT_EQ(normalise_first_line(k.get(), page, copy), 0);
        const std::vector<int> published = tables.strokes_published();
        EXPECT_GT(published.size(), 20u);
        EXPECT_EQ(published, std::vector<int>(published.size(), 0));
        EXPECT_EQ(published.size() % 2, 0u);  // a top and a bottom for each down stroke
    }
    e::FreeMemPage(&page);
}

// The slope in degrees of the published tops of word 0, as the median of the slopes between pairs of
// them: an ascender's top or two do not move it.
double published_tops_tilt(const SentenceTables& tables) {
    std::vector<std::pair<int, int>> tops;
    for (size_t i = 0; i + 7 < tables.upDown.size() && (tables.upDown[i + 6] || tables.upDown[i + 7]);
         i += e::kUpDownEntryWords)
        if (tables.upDown[i] == 1 && tables.upDown[i + 1] == 0)
            tops.emplace_back(tables.upDown[i + 6], tables.upDown[i + 7]);
    std::vector<double> slopes;
    for (size_t a = 0; a < tops.size(); ++a)
        for (size_t b = a + 1; b < tops.size(); ++b)
            if (std::abs(tops[b].first - tops[a].first) > 40)
                slopes.push_back(static_cast<double>(tops[b].second - tops[a].second) /
                                 (tops[b].first - tops[a].first));
    if (slopes.empty()) return 90;
    std::nth_element(slopes.begin(), slopes.begin() + slopes.size() / 2, slopes.end());
    return std::atan(slopes[slopes.size() / 2]) * 180.0 / 3.14159265358979;
}

TEST(WordBeautifyEnglish, AWordIsTurnedByItsLettersTiltNotByItsDescenders) {
    // Words with descenders (and ascenders) written level and tilted six degrees: the descenders' feet
    // pull a baseline fitted alone by some degrees either way, so the word would be turned when level
    // and left as written when tilted. Its letters' tops end level either way.
    hwrtest::MappedFile file{hwrtest::letter_data()};
    hwrtest::Handle k{file.base(), hwrtest::kEnglish};
    for (const char* text : {"prosper", "pygmy", "hippy", "puppy", "jumpy"})
        for (double tilt : {0.0, 6.0}) {
            SCOPED_TRACE(std::string(text) + (tilt > 0 ? " tilted" : " level"));
            Strokes ink;
            write_word(ink, text, 100, 500, WordLayout{4.0, tilt, 0});
            Stroke list = ink_list(ink);
            e::PageParam page{};
            ASSERT_TRUE(build_page(k.get(), list, &page));
            {
                SentenceTables tables(1, page.strokeCount, page.pointSlots);
                Stroke copy = list;
                ASSERT_EQ(normalise_first_line(k.get(), page, copy), 0);
                EXPECT_LT(std::fabs(published_tops_tilt(tables)), 1.5);
                const bool moved =
                    !std::equal(copy.begin(), copy.end(), list.begin(),
                                [](point_type a, point_type b) { return a.x == b.x && a.y == b.y; });
                EXPECT_EQ(moved, tilt > 0);
            }
            e::FreeMemPage(&page);
        }
}

}  // namespace
}  // namespace beautifytest
