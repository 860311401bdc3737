// Phrase cells of the extraction lattice from the phrase dictionary.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fixture_data.h"
#include "langres/code_pages.h"
#include "langres/language_resources.h"
#include "langres/line_recognizer_builds.h"
#include "langres/phrase_extract.h"
#include "langres/stardict_index.h"

using namespace langres;

namespace {

class PhraseCellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        langres_test::useFixtureData();
        ASSERT_EQ(OcrLoadLanguage(1), 1);
    }
    void TearDown() override { OcrUnloadLanguage(); }
};

TEST_F(PhraseCellTest, ScoreIsTheMeanDistanceLessTheLengthBonus) {
    std::uint16_t u[2][10] = {{u'中'}, {u'國'}};
    std::uint16_t d[2][10] = {{400}, {600}};
    int counts[2] = {1, 1};
    PhraseLatticeCell cell = PhraseCombineCjk(u, d, counts, 2);
    ASSERT_EQ(cell.count, 1);
    EXPECT_EQ(cell.scores[0], 380);  // 500 - 30 x 4
    EXPECT_EQ(cell.values[0], 0u);
    EXPECT_EQ(cell.best, 380u);
}

TEST_F(PhraseCellTest, LaterCandidatesCountUpToTheDistanceLimit) {
    std::uint16_t u[3][10] = {{u'中'}, {u'a', u'b', u'c', u'國'}, {u'人'}};
    int counts[3] = {1, 4, 1};
    for (auto [distance, found] : {std::pair{2400, true}, std::pair{2600, false}}) {
        std::uint16_t d[3][10] = {{100}, {100, 200, 300, static_cast<std::uint16_t>(distance)}, {100}};
        PhraseLatticeCell two = PhraseCombineCjk(u, d, counts, 2);
        EXPECT_EQ(two.count, found ? 1 : 0) << distance;
        if (found) {
            EXPECT_EQ(two.values[0], 3u);  // the fourth candidate of the second character
        }
        PhraseLatticeCell three = PhraseCombineCjk(u, d, counts, 3);
        EXPECT_EQ(three.count, found ? 1 : 0);
    }
    std::uint16_t none[2][10] = {{u'中'}, {u'x'}};
    std::uint16_t d[2][10] = {{100}, {100}};
    int two[2] = {1, 1};
    EXPECT_EQ(PhraseCombineCjk(none, d, two, 2).best, 1000000u);
}

// ---- extraction over a line of recognised characters ---------------------------------------------------

ocr::PackedRect box(int l, int t, int r, int b) {
    return {static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
            static_cast<std::int16_t>(b)};
}

// The engine code of a character: itself below 128 and for scripts without a double-byte code page, else
// the double-byte code (lead byte low) that reads back as it.
std::uint16_t engineCode(char16_t c, int id) {
    if (c < 128 || id < 1 || id > 4) return c;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            auto code = static_cast<std::uint16_t>(lead | (trail << 8));
            if (langres::EngineCodeToUnicode(code, id, 0) == c) return code;
        }
    return 0;
}

// One recognised character: its candidates as text, each with a distance (the same for all by default).
struct Glyph {
    std::u16string candidates;
    std::vector<int> distances;
    int width = 20;
    int gapAfter = 2;
};

// A horizontal line of characters 20 high on a page 100 high, in the engine's bottom-up rows.
class LineFixture {
  public:
    LineFixture(int languageId, const std::vector<Glyph>& glyphs) : nodes_(256) {
        ocr::bListConstructor(nodes_.data(), &list_, 256, 256, 10);
        ocr::OcrNode* group = ocr::RequestGroup(&list_, nullptr, nullptr, box(0, 60, 1000, 40), 0);
        line_ = ocr::RequestLine(&list_, group, nullptr, nullptr, box(0, 60, 1000, 40), 0);
        ocr::OcrNode* previous = nullptr;
        int x = 10;
        for (const Glyph& g : glyphs) {
            previous =
                ocr::RequestCharacter(&list_, line_, previous, nullptr, box(x, 59, x + g.width - 1, 40), 0);
            previous->cand.count = static_cast<std::uint16_t>(g.candidates.size());
            for (size_t k = 0; k < g.candidates.size(); ++k) {
                char16_t c = g.candidates[k];
                previous->cand.codes[k] = engineCode(c, languageId);
                previous->cand.distances[k] =
                    static_cast<std::uint16_t>(k < g.distances.size() ? g.distances[k] : 100 + 100 * k);
            }
            lefts_.push_back(x);
            x += g.width + g.gapAfter;
        }
        header_.biHeight = 100;
        image_.header = &header_;
    }
    ~LineFixture() { ocr::bListDestructor(&list_); }

    int left(int i) const { return lefts_[i]; }
    ocr::OcrNode* line() { return line_; }
    int characters() const {
        int n = 0;
        for (ocr::OcrNode* c = line_->firstChild; c; c = c->next)
            ++n;
        return n;
    }

    // The texts written, best first, and the answer.
    int extract(std::uint32_t mode, int x, int second, std::vector<std::u16string>* texts,
                std::uint32_t capacity = 512) {
        std::vector<std::uint16_t> out(capacity + 1, 0x5555);
        int r = langres::PhraseExtractAtPoint(image_, &list_, line_, mode, static_cast<std::int16_t>(x),
                                              static_cast<std::int16_t>(second), 50, 0, out.data(), capacity,
                                              rect_);
        first_ = out[0];
        texts->clear();
        for (size_t i = 0; i < out.size() && out[i] != 0xFFFE;) {
            size_t t = i + 4, e = t;
            while (e < out.size() && out[e] != 0)
                ++e;
            texts->push_back(std::u16string(out.begin() + t, out.begin() + e));
            boxes_.push_back({out[i], out[i + 1], out[i + 2], out[i + 3]});
            i = e + 2;
        }
        return r;
    }
    std::uint16_t firstUnit() const { return first_; }
    const std::int32_t* firstWordRect() const { return rect_; }
    const std::vector<std::vector<int>>& boxes() const { return boxes_; }

  private:
    std::vector<ocr::OcrNode> nodes_;
    ocr::OcrNodeList list_{};
    ocr::OcrNode* line_;
    std::vector<int> lefts_;
    foundation::tagBITMAPINFOHEADER header_{};
    ocr::OcrImage image_;
    std::int32_t rect_[4] = {};
    std::uint16_t first_ = 0;
    std::vector<std::vector<int>> boxes_;
};

std::vector<Glyph> glyphs(const std::u16string& text) {
    std::vector<Glyph> out;
    for (char16_t c : text)
        out.push_back({std::u16string(1, c), {100}});
    return out;
}

class PhraseExtractTest : public ::testing::Test {
  protected:
    void load(std::uint32_t mode) {
        langres_test::useFixtureData();
        ASSERT_EQ(OcrLoadLanguage(mode), 1);
    }
    void TearDown() override {
        OcrUnloadLanguage();
        useLineRecognizerBuilds(nullptr);
    }
};

constexpr int kMarker = -2;  // 0xFFFE: a point beside the characters takes the nearest

TEST_F(PhraseExtractTest, PointedPhraseComesFirstWithItsBox) {
    load(2);
    LineFixture f(2, glyphs(u"中国人"));
    std::vector<std::u16string> texts;
    ASSERT_EQ(f.extract(2, f.left(0) + 5, 0, &texts), 1);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], u"中国人");
    // Top-down rows of the page: the characters' rows 59..40 are 40..59.
    EXPECT_EQ(f.boxes()[0], (std::vector<int>{f.left(0), 40, f.left(2) + 19, 59}));
    // A phrase's first-word rectangle is its first character.
    EXPECT_EQ(f.firstWordRect()[0], f.left(0));
    EXPECT_EQ(f.firstWordRect()[2], f.left(0) + 19);
}

TEST_F(PhraseExtractTest, FirstResultsOfThePasses) {
    struct Case {
        std::uint32_t mode;
        std::u16string line;
        int pointed;
        std::vector<std::u16string> first;  // the leading results
    };
    for (const Case& c : std::vector<Case>{
             {2, u"中国人", 0, {u"中国人"}},
             {2, u"王中文", 0, {u"王中文"}},               // a surname and a given name
             {2, u"电脑中文", 0, {u"电脑", u"电脑中文"}},  // the first phrase joined with the next
             {0x10003, u"書かない。", 0, {u"書かない"}},   // Japanese base forms
             {0x10003, u"高くない。", 0, {u"高くない"}},
             {4, u"학교에서", 1, {u"학교에서"}},  // a Korean word by its grammar rules
         }) {
        load(c.mode);
        LineFixture f(static_cast<int>(c.mode & 0x7F), glyphs(c.line));
        std::vector<std::u16string> texts;
        ASSERT_EQ(f.extract(c.mode, f.left(c.pointed) + 5, 0, &texts), 1);
        ASSERT_GE(texts.size(), c.first.size());
        EXPECT_EQ(std::vector<std::u16string>(texts.begin(), texts.begin() + c.first.size()), c.first);
        OcrUnloadLanguage();
    }
    load(2);  // surnames are looked up through the code table
    EXPECT_TRUE(IsChineseSurname(engineCode(u'王', 2), 2));
    EXPECT_FALSE(IsChineseSurname(engineCode(u'中', 2), 2));
    EXPECT_FALSE(IsChineseSurname(engineCode(u'王', 2), 3));
}

TEST_F(PhraseExtractTest, PointBesideTheCharactersNeedsTheMarker) {
    load(2);
    struct Case {
        int x, second;
        int answer;
        std::u16string first;
    };
    // Characters at 10..29 and 32..51 (a gap of 2), then 54..73.
    for (const Case& c : std::vector<Case>{
             {5, kMarker, 1, u"中国人"},  // before the line, nearer the first character
             {5, 0, 0, u""},              // the same without the marker
             {31, kMarker, 1, u"国"},     // in the gap, nearer the second (1 against 2)
             {80, kMarker, 1, u"人"},     // after the last character, within the line height
             {200, kMarker, 0, u""},      // too far after it
         }) {
        LineFixture f(2, glyphs(u"中国人"));
        std::vector<std::u16string> texts;
        EXPECT_EQ(f.extract(2, c.x, c.second, &texts), c.answer) << c.x;
        if (c.answer) {
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts[0], c.first) << c.x;
        } else {
            EXPECT_EQ(f.firstUnit(), 0xFFFE);
        }
    }
}

TEST_F(PhraseExtractTest, WideGapAfterThePointedCharacterEndsTheWindow) {
    load(2);
    std::vector<Glyph> g = glyphs(u"中国人");
    g[0].gapAfter = 16;  // at least three quarters of the line height, and over three times the next gap
    LineFixture f(2, g);
    std::vector<std::u16string> texts;
    ASSERT_EQ(f.extract(2, f.left(0) + 5, 0, &texts), 1);
    EXPECT_EQ(texts, std::vector<std::u16string>{u"中"});
}

TEST_F(PhraseExtractTest, SpanBetweenTwoPointsIsOnePhrase) {
    load(2);
    LineFixture f(2, glyphs(u"中文电脑"));
    std::vector<std::u16string> texts;
    ASSERT_EQ(f.extract(2, f.left(0) + 2, f.left(3) + 19, &texts), 1);
    // Every way through the span reads the same characters: one result.
    EXPECT_EQ(texts, std::vector<std::u16string>{u"中文电脑"});
}

TEST_F(PhraseExtractTest, KoreanWordWithItsParticleBetweenSpaces) {
    load(4);
    LineFixture f(4, glyphs(u"나 학교에서 가"));
    std::vector<std::u16string> texts;
    ASSERT_EQ(f.extract(4, f.left(3) + 5, 0, &texts), 1);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], u"학교에서");
    // A Korean phrase's first-word rectangle is the phrase.
    EXPECT_EQ(f.firstWordRect()[0], f.left(2));
    EXPECT_EQ(f.firstWordRect()[2], f.left(5) + 19);
}

TEST_F(PhraseExtractTest, ThaiMarksJoinTheirLetterAndWordsComeFromTheWordList) {
    load(32);
    // The Thai word list holds one word.
    class ThaiWords final : public LineRecognizerBuilds {
        int acquire(LineRecognizerBuildId, int) const override { return 1; }
        int release(LineRecognizerBuildId) const override { return 1; }
        int lookupLexiconWordWideArabic(const U16*) const override { return -2; }
        int lookupLexiconWordWideThai(const U16* w) const override {
            return std::u16string(reinterpret_cast<const char16_t*>(w)) == u"ไทย" ? 0 : 1;
        }
        int lookupLexiconWordWideViet(const U16*) const override { return -2; }
        int findArabicPrototypeWord(int, const U16*, U16*) const override { return 0; }
    };
    static const ThaiWords thaiWords;
    useLineRecognizerBuilds(&thaiWords);
    std::vector<Glyph> g = glyphs(u"ไทย สวัสดี");
    LineFixture f(32, g);
    std::vector<std::u16string> texts;
    ASSERT_EQ(f.extract(32, f.left(0) + 5, 0, &texts), 1);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], u"ไทย");
    EXPECT_EQ(f.extract(32, f.left(3) + 5, 0, &texts), 0);  // a window starting at a space is empty

    // A mark over the same box as its letter is merged into that letter's candidates.
    LineFixture m(32, glyphs(u"ทั"));
    ocr::OcrNode* first = m.line()->firstChild;
    first->next->box = first->box;
    ASSERT_EQ(m.extract(32, first->box.left + 2, 0, &texts), 1);
    EXPECT_EQ(m.characters(), 1);
    EXPECT_EQ(texts[0], u"ทั");
}

TEST_F(PhraseExtractTest, TooSmallOutputKeepsOnlyTheEndMark) {
    load(2);
    LineFixture f(2, glyphs(u"中国人"));
    std::vector<std::u16string> texts;
    EXPECT_EQ(f.extract(2, f.left(0) + 5, 0, &texts, 9), 0);
    EXPECT_EQ(f.firstUnit(), 0xFFFE);
    EXPECT_EQ(f.extract(2, f.left(0) + 5, 0, &texts, 11), 1);  // 4 + 3 + 2 + 1 < 11
}

TEST(PhraseHelpers, TypicalGapWidthAndPhraseFile) {
    struct Case {
        std::vector<int> values;
        int width;
    };
    for (const Case& c : std::vector<Case>{
             {{}, 1},
             {{4, 4, 4}, 4},             // nothing above the mean
             {{2, 2, 2, 10}, 9},         // a = 2 + 1; one wide gap gives 3a
             {{2, 2, 10, 12}, 9},        // (3 + 2 x 11) / 3 + 1
             {{1, 1, 1, 1, 40, 40}, 8},  // 28, at most 4a
             {{1, 1, 3, 3}, 4},          // 3, at least 2a
         })
        EXPECT_EQ(TypicalGapWidth(c.values.data(), static_cast<int>(c.values.size())), c.width)
            << c.values.size();

    langres_test::useFixtureData();
    ASSERT_EQ(OcrLoadLanguage(2), 1);
    EXPECT_TRUE(PhraseFileHasPhrase(langres_test::units(u"中国人")));
    EXPECT_TRUE(PhraseFileHasPhrase(langres_test::units(u"人")));
    EXPECT_FALSE(PhraseFileHasPhrase(langres_test::units(u"中人")));
    EXPECT_FALSE(PhraseFileHasPhrase(langres_test::units(u"")));
    OcrUnloadLanguage();
}

TEST_F(PhraseExtractTest, OpenWordIndexTakesThePlaceOfThePhraseFile) {
    load(2);
    testsupport::TempDir dir{"phrase-index"};
    {
        std::ofstream idx(dir / "w.idx", std::ios::binary);
        for (const char* word : {"一个", "人民", "电脑", "电视", "电脑中", "龙门"}) {
            idx << word << '\0';
            for (int i = 0; i < 8; ++i)
                idx.put(i == 7 ? 1 : 0);  // offset 0, size 1
        }
        std::ofstream(dir / "w.dict", std::ios::binary) << "x";
    }
    ASSERT_EQ(StarDictSortIndex((dir / "w.idx").c_str(), (dir / "w.sorted").c_str()), 0);
    ASSERT_EQ(StarDictOpen((dir / "w.sorted").c_str(), (dir / "w.dict").c_str()), 1);
    struct Case {
        std::u16string line, first;
    };
    for (const Case& c : std::vector<Case>{
             {u"电视机", u"电视"},
             {u"电脑中文", u"电脑中"},
             {u"中国人", u"中"},  // a phrase of the phrase file only
         }) {
        LineFixture f(2, glyphs(c.line));
        std::vector<std::u16string> texts;
        ASSERT_EQ(f.extract(2, f.left(0) + 5, 0, &texts), 1);
        EXPECT_EQ(texts[0], c.first);
    }
    StarDictClose();
}

}  // namespace
