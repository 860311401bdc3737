// The English build's word recogniser: the one-letter check of cursive segmentation and the sentence
// form of the word result.
#define HWR_ENGLISH_BUILD 1

#include <hwrfeature/raw_input.h>
#include <structrecog/struct_recog.h>

#include "word_fixture.h"
#include "words/cursive.h"
#include "words/sentence_state.h"
#include "words/word_stages.h"
#include "words/word_strings.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

class EnglishWordTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(k_.setUp(3), 0); }
    e::WordSegParam& word(const std::vector<Stroke>& strokes) {
        strokes_ = strokes;
        e::ResetRecognitionForZorvik(k_.get());
        e::ResetSegment(k_.get());
        const std::vector<point_type> ink = ink_list(strokes);
        hwr::append_strokes(e::state_of(k_.get())->f, ink.data());
        e::SetParam(param_, k_.get(), static_cast<int>(strokes.size()));
        return param_;
    }
    MappedFile file_{letter_data()};
    Handle k_{file_.base(), kEnglish};
    std::vector<Stroke> strokes_;
    e::WordSegParam param_{};
};

Stroke letter_stroke(char code, int scale) {
    for (const auto& c : letter_characters())
        if (c.code == code) {
            const std::vector<point_type> ink = hwr::fixture::page_ink(c, 0, 0, scale);
            return Stroke(ink.begin(), ink.end() - 2);
        }
    return {};
}

TEST_F(EnglishWordTest, AStrokeThatReadsAsOneLetterKeepsNoCuts) {
    e::bAllowDiff = 0;
    e::Avg_Stroke_Width = 20;
    e::Avg_Stroke_Height = 60;
    // A large u reads well as one letter: its cut at the bottom is dropped.
    e::WordSegParam& w = word({letter_stroke('u', 100)});
    ASSERT_EQ(e::GetStrokeCutPos(w, 0), 1);
    word({letter_stroke('u', 100)});
    ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
    EXPECT_EQ(w.segmentCount, 1);
    EXPECT_EQ(w.strokeCuts[0].cutCount, 0);
    EXPECT_EQ(w.strokeCuts[0].turnCount, 0);
    // Written small it reads worse, and the cut stays.
    word({letter_stroke('u', 20)});
    ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
    EXPECT_EQ(w.segmentCount, 2);
    EXPECT_EQ(w.strokeCuts[0].cutCount, 1);
    // Among the letters of a very large writing area (the average width times the one-letter factor lies
    // past 16 bits) it is far narrower than a letter: not tried as one, and not cut.
    e::Avg_Stroke_Width = 32000;
    e::Avg_Stroke_Height = 30000;
    word({letter_stroke('u', 100)});
    ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
    EXPECT_EQ(w.segmentCount, 1);
    EXPECT_EQ(w.strokeCuts[0].cutCount, 0);
    e::Avg_Stroke_Width = 20;  // the averages are the process's: leave them as the test set them first
    e::Avg_Stroke_Height = 60;
}

// Letters of the fixture's u written one after the other with the pen going on: each foot rises to the
// next letter's top.
Stroke joined_u(int letters) {
    std::vector<point_type> corners;
    for (int k = 0; k < letters; ++k) {
        const int16_t x = static_cast<int16_t>(100 + 560 * k);
        for (const point_type c :
             {point_type{0, 350}, point_type{0, 800}, point_type{150, 900}, point_type{350, 900},
              point_type{500, 800}, point_type{500, 350}, point_type{500, 900}})
            corners.push_back({static_cast<int16_t>(x + c.x), c.y});
    }
    return pen_stroke(corners);
}

// A one-word sentence: its one stroke is the sentence's mean stroke box, and its guide lines are the
// letters' top and foot.
struct OneWordSentence {
    std::vector<int16_t> base, half, upDown;
    explicit OneWordSentence(const Stroke& s) : base(e::kLineEntryWords), half(e::kLineEntryWords) {
        int16_t minX = s[0].x, maxX = s[0].x, minY = s[0].y, maxY = s[0].y;
        for (const point_type& p : s) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        half = {minX, minY, maxX, minY, 0};
        base = {minX, maxY, maxX, maxY, 0};
        upDown.assign(
            static_cast<size_t>(e::UpDownPointRoom(1, static_cast<int>(s.size()))) * e::kUpDownEntryWords, 0);
        e::pBaseLine_Char = base.data();
        e::pHalfLine_Char = half.data();
        e::pUpDownPoint = upDown.data();
        e::LineEntryCapacity = 1;
        e::UpDownPointCapacity = e::UpDownPointRoom(1, static_cast<int>(s.size()));
        e::CurrCharIndex = 0;
        e::CurrChar_StrokeIndexBeg = 0;
        e::RectTop_Word = minY;
        e::RectBottom_Word = maxY;
        e::Avg_Stroke_Width = maxX - minX + 1;
        e::Avg_Stroke_Height = maxY - minY + 1;
        e::bAllowDiff = 1;
    }
    ~OneWordSentence() {
        e::bAllowDiff = 0;
        e::pBaseLine_Char = e::pHalfLine_Char = e::pUpDownPoint = nullptr;
        e::LineEntryCapacity = e::UpDownPointCapacity = 0;
        e::Avg_Stroke_Width = 20;
        e::Avg_Stroke_Height = 60;
    }
};

TEST_F(EnglishWordTest, AJoinedWordAloneInItsSentenceIsTriedForItsLetters) {
    // The sentence's mean stroke box is the word's own, wider than it is tall: measured by it, two
    // joined letters would be too narrow to hold more than one. Measured by the middle zone they are
    // cut; a lone letter still reads as one and keeps no cut.
    for (int letters : {1, 2, 3}) {
        SCOPED_TRACE(letters);
        const Stroke s = joined_u(letters);
        OneWordSentence sentence(s);
        e::WordSegParam& w = word({s});
        ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
        if (letters == 1)
            EXPECT_EQ(w.segmentCount, 1);
        else
            EXPECT_GE(w.segmentCount, letters);
    }
}

TEST_F(EnglishWordTest, AJoinedWordUnderATallMiddleZoneIsStillTriedForItsLetters) {
    // The sentence's strokes are large (a mean box of 800 units) and the line fit's middle zone runs from
    // the word's foot to 300 units above its letters' tops: measured by them, three joined letters are one
    // and keep no cut. A word more than two such letters wide is bounded by its own ink band, as a word
    // read alone is, and is cut at its joins; a lone letter keeps the sentence's measure and no cut.
    for (int letters : {1, 3}) {
        SCOPED_TRACE(letters);
        const Stroke s = joined_u(letters);
        OneWordSentence sentence(s);
        sentence.half[1] = sentence.half[3] = static_cast<int16_t>(sentence.half[1] - 300);
        e::Avg_Stroke_Width = e::Avg_Stroke_Height = 800;
        ASSERT_EQ(e::CurrentWordMidZone(), 850);
        e::WordSegParam& w = word({s});
        ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
        if (letters == 1)
            EXPECT_EQ(w.segmentCount, 1);
        else
            EXPECT_GE(w.segmentCount, letters);
    }
}

// In a sentence as well: three joined letters written narrow, four tenths of the fixture's width, under a
// tall middle zone and a sentence measure of 300 units (the word is wider than two such letters) are cut
// at their joins; the word's bound is five tenths of its ink band (six left them one segment).
TEST_F(EnglishWordTest, NarrowJoinedLettersOfASentenceAreCutAtTheirJoins) {
    Stroke narrow = joined_u(3);
    for (point_type& p : narrow)
        p.x = static_cast<int16_t>(100 + (p.x - 100) * 4 / 10);
    OneWordSentence sentence(narrow);
    sentence.half[1] = sentence.half[3] = static_cast<int16_t>(sentence.half[1] - 300);
    e::Avg_Stroke_Width = e::Avg_Stroke_Height = 300;
    e::WordSegParam& w = word({narrow});
    ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
    EXPECT_GE(w.segmentCount, 3);
}

// A word read alone: its joined letters written narrow, four tenths of the fixture's width, are still
// cut at their joins; a lone narrow letter keeps no cut.
TEST_F(EnglishWordTest, NarrowJoinedLettersReadAloneAreCutAtTheirJoins) {
    e::bAllowDiff = 0;
    e::Avg_Stroke_Width = e::Avg_Stroke_Height = 0;
    for (int letters : {1, 2, 3}) {
        SCOPED_TRACE(letters);
        Stroke narrow = joined_u(letters);
        for (point_type& p : narrow)
            p.x = static_cast<int16_t>(100 + (p.x - 100) * 4 / 10);
        e::WordSegParam& w = word({narrow});
        ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
        if (letters == 1)
            EXPECT_EQ(w.segmentCount, 1);
        else
            EXPECT_GE(w.segmentCount, letters);
    }
    e::Avg_Stroke_Width = 20;  // the averages are the process's: leave them as the test set them first
    e::Avg_Stroke_Height = 60;
}

// A word read on its own (no sentence: no mean stroke size, no middle zone) is measured by its own ink.
TEST_F(EnglishWordTest, AWordReadAloneIsMeasuredByItsOwnInk) {
    e::bAllowDiff = 0;
    e::Avg_Stroke_Width = e::Avg_Stroke_Height = 0;
    // One letter's size is its ink's height: a u written narrow is one letter, whatever it reads as, and
    // keeps no cut; two and three joined letters are wider and are cut.
    Stroke narrow = joined_u(1);
    for (point_type& p : narrow)
        p.x = static_cast<int16_t>(100 + (p.x - 100) / 2);
    e::WordSegParam& w = word({narrow});
    ASSERT_EQ(e::GetStrokeCutPos(w, 0), 1);
    word({narrow});
    ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
    EXPECT_EQ(w.segmentCount, 1);
    for (int letters : {2, 3}) {
        SCOPED_TRACE(letters);
        word({joined_u(letters)});
        ASSERT_EQ(e::SegmentCursiveStroke(w, 0, 0), 1);
        EXPECT_GE(w.segmentCount, letters);
    }
    // The sentence's values stay as they were.
    EXPECT_EQ(e::Avg_Stroke_Width, 0);
    EXPECT_EQ(e::Avg_Stroke_Height, 0);
    e::Avg_Stroke_Width = 20;  // the averages are the process's: leave them as the test set them first
    e::Avg_Stroke_Height = 60;
}

// The word API reads a word alone the same whether or not a sentence's page services are cutting its
// line into words (they read the ink on each side of a doubtful gap through the word API before the
// sentence mode is set).
TEST_F(EnglishWordTest, TheWordApiReadsAWordAloneAlsoWhileASentenceIsCut) {
    e::bAllowDiff = 0;
    const int32_t width = e::Avg_Stroke_Width, height = e::Avg_Stroke_Height;
    std::vector<Stroke> strokes;
    int16_t x = 0;
    for (char c : {'c', 'l', 'd', 'a'}) {
        Stroke s = letter_stroke(c, 60);
        for (point_type& p : s)
            p.x = static_cast<int16_t>(p.x + x);
        x = static_cast<int16_t>(x + 70);
        strokes.push_back(s);
    }
    const std::vector<point_type> ink = ink_list(strokes);
    auto read = [&](int sentenceRunning) {
        e::bSentenceRunning = sentenceRunning;
        std::vector<int16_t> out(1024, 0);
        EXPECT_EQ(QZHWRProcessStrokes_for_Alpha_eng(k_.get(), ink.data(), out.data()), 0);
        EXPECT_EQ(QZHWRFinalProcess_for_Alpha_eng(k_.get(), nullptr), 0);
        e::bSentenceRunning = 0;
        return out;
    };
    const std::vector<int16_t> alone = read(0);
    ASSERT_GT(alone[0], 0);
    EXPECT_EQ(read(1), alone);
    // Reading alone leaves the process's values as they were.
    EXPECT_EQ(e::bAllowDiff, 0);
    EXPECT_EQ(e::Avg_Stroke_Width, width);
    EXPECT_EQ(e::Avg_Stroke_Height, height);
}

TEST_F(EnglishWordTest, AWholeInkReadingNeverDisplacesACheaperFirstReading) {
    // The whole ink of a one-segment word read once more as one letter (the symbol check), merged into
    // word lists of given costs; the symbol reading's cost t is what it costs on an empty list.
    e::WordSegParam& w = word({letter_stroke('l', 100)});
    auto symbol_place = [&](const std::vector<int32_t>& costs) {
        w.segmentCount = 1;
        w.segments[0] = {0, 0};
        w.recogType = 3 | 0x8;
        for (size_t i = 0; i < costs.size(); ++i) {
            w.candidates[i] = e::WordCandidate{};
            w.candidates[i].cost = costs[i];
            w.candidates[i].blockCount = 1;
        }
        w.candidateCount = static_cast<int16_t>(costs.size());
        e::RecogSymbol(w);
        for (int i = 0; i < w.candidateCount; ++i)
            if (w.candidates[i].blocks[0] == e::kSymbolBlock) return i;
        return -1;
    };
    ASSERT_EQ(symbol_place({}), 0);
    const int32_t t = w.candidates[0].cost;
    ASSERT_GT(t, 60);
    const struct {
        std::vector<int32_t> costs;
        int place;
    } cases[] = {
        {{t - 50}, 1},                  // a list of one reading keeps it first
        {{t + 50}, 0},                  // a cheaper symbol reading goes first
        {{t - 50, t - 20, t - 10}, 2},  // a dearer one goes in ahead of the last entry
        {{t - 50, t + 20}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(symbol_place(c.costs), c.place) << c.costs.size() << " " << c.costs[0] - t;
}

// A block of `n` candidates a, b, c, ... at distances 100, 110, 120, ...
e::SegBlock block_of(int n) {
    e::SegBlock b{};
    b.score = 90;
    for (int i = 0; i < n; ++i) {
        b.candCode[i] = static_cast<uint16_t>('a' + i);
        b.candDist[i] = static_cast<uint16_t>(100 + 10 * i);
        b.candVariant[i] = static_cast<int16_t>(i);
    }
    b.candCount = static_cast<uint16_t>(n);
    return b;
}

TEST(StructureLetters, JoinTheListWithoutTakingTheMatchersPlaces) {
    // The structure recogniser's r, c and s on blocks of the matcher's letters: c is there already.
    const uint16_t letters[3] = {'r', 'c', 's'};
    const struct {
        int before;
        std::string after;
        std::vector<int> lastDistances;  // of the letters appended
    } cases[] = {
        {0, "rcs", {90, 100, 110}},  // an empty list starts from the block's score
        {3, "abcrs", {130, 140}},
        {10, "abcdefghijrs", {200, 210}},  // a list of ten keeps its last letters
        {14, "abcdefghijklmnr", {240}},    // room for one more
    };
    for (const auto& c : cases) {
        e::SegBlock b = block_of(c.before);
        e::appendStructureLetters(b, letters, 3);
        EXPECT_EQ(codes_of(b), c.after) << c.before;
        const size_t added = c.lastDistances.size();
        for (size_t k = 0; k < added; ++k)
            EXPECT_EQ(b.candDist[b.candCount - added + k], c.lastDistances[k]) << c.before << " " << k;
        for (int i = 0; i < c.before && i < b.candCount; ++i)
            EXPECT_EQ(b.candDist[i], 100 + 10 * i) << c.before << " " << i;
    }
    // A full list takes them over its last codes, keeping the distances there.
    e::SegBlock full = block_of(e::kBlockCandidates);
    e::appendStructureLetters(full, letters, 3);
    EXPECT_EQ(codes_of(full), "abcdefghijklrns");
    EXPECT_EQ(full.candDist[e::kBlockCandidates - 1], 100 + 10 * (e::kBlockCandidates - 1));
}

// A one-stroke letter block re-ranks its letters that the stroke's way does not fit (here an l written
// upwards) only where the stroke's up and down turns were counted and found none: a sentence counts
// them, a word read on its own does not, and there the letters keep their places and distances.
TEST_F(EnglishWordTest, OnlyAStrokeCountedWithoutTurnsSinksItsLetters) {
    const Stroke upwards = pen_stroke({{500, 900}, {500, 100}});
    std::vector<int16_t> noEntries(static_cast<size_t>(e::UpDownPointRoom(1, 200)) * e::kUpDownEntryWords, 0);
    auto read = [&](bool counted, int turns) {
        e::WordSegParam& w = word({upwards});
        w.segmentCount = 1;
        w.segments[0] = {0, 0};
        w.strokeCuts[0] = e::StrokeCutInfo{};
        w.strokeCuts[0].upDownCount = static_cast<int16_t>(turns);
        w.recogType = 3;
        e::pUpDownPoint = counted ? noEntries.data() : nullptr;
        e::bAllowDiff = 1;
        hwr::structure::install_recognition_struct(0, 0, 1);
        e::SegBlock b{};
        e::RecogBlock(w, 0, 1, &b);
        e::bAllowDiff = 0;
        e::pUpDownPoint = nullptr;
        return b;
    };
    auto distance_of = [](const e::SegBlock& b, uint16_t code) {
        for (int i = 0; i < b.candCount; ++i)
            if (b.candCode[i] == code) return static_cast<int>(b.candDist[i]);
        return -1;
    };
    const e::SegBlock turning = read(true, 1), straight = read(true, 0), alone = read(false, 0);
    const int l = distance_of(turning, 'l');
    ASSERT_GT(l, 0) << codes_of(turning);
    // Counted without turns, the upward l costs seven fifths.
    EXPECT_EQ(distance_of(straight, 'l'), l * 7 / 5);
    // Alone, the block reads as where the turns were counted.
    EXPECT_EQ(codes_of(alone), codes_of(turning));
    EXPECT_EQ(distance_of(alone, 'l'), l);
    EXPECT_EQ(alone.score, turning.score);
}

// The pen's run along the foot between two joined letters, cut out as a piece of its own, is no letter
// where the word's letters stand far taller than it: each letter it reads as costs 200 units more. The
// same piece under small letters of its own size, and the same run written as a stroke of its own, keep
// their distances.
TEST_F(EnglishWordTest, ARunBetweenJoinedLettersFarBelowTheirSizePaysForEveryLetter) {
    const std::vector<point_type> corners = {{300, 100}, {300, 900}, {348, 900}, {348, 100}};
    const Stroke joined = pen_stroke(corners);
    auto at = [&](point_type p) {
        return static_cast<int16_t>(std::find_if(joined.begin(), joined.end(),
                                                 [&](point_type q) { return q.x == p.x && q.y == p.y; }) -
                                    joined.begin());
    };
    const struct {
        std::vector<Stroke> strokes;  // one joined stroke cut at both ends of the run, or three strokes
        int charge;                   // under small letters 800 units tall
    } cases[] = {{{joined}, 200},
                 {{pen_stroke({corners[0], corners[1]}), pen_stroke({corners[1], corners[2]}),
                   pen_stroke({corners[2], corners[3]})},
                  0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strokes.size());
        OneWordSentence sentence(joined);
        e::WordSegParam& w = word(c.strokes);
        w.segmentCount = 3;
        for (int k = 0; k < 3; ++k) {
            const bool one = c.strokes.size() == 1;
            w.segments[k] = {static_cast<int16_t>(one ? 0 : k), static_cast<int16_t>(one ? k : 0)};
            w.strokeCuts[k] = e::StrokeCutInfo{};
        }
        if (c.strokes.size() == 1) {
            w.strokeCuts[0].cutCount = 2;
            w.strokeCuts[0].cutPoint[0] = at(corners[1]);
            w.strokeCuts[0].cutPoint[1] = at(corners[2]);
        }
        w.recogType = 3;
        hwr::structure::install_recognition_struct(0, 0, w.strokeCount);
        int16_t box[4];
        e::GetSegmentBoundBox(w, w.segments[1].stroke, w.segments[1].piece, 1, box);
        ASSERT_EQ((std::vector<int16_t>(box, box + 4)), (std::vector<int16_t>{300, 900, 348, 900}));
        // The run read under small letters 800 units tall, then 120 (its own width is 49).
        e::SegBlock tall{}, low{};
        for (auto [zone, b] : {std::pair{800, &tall}, std::pair{120, &low}}) {
            sentence.half[1] = sentence.half[3] = static_cast<int16_t>(900 - zone);
            ASSERT_EQ(e::CurrentWordMidZone(), zone);
            e::RecogBlock(w, 1, 1, b);
            ASSERT_GT(b->candCount, 0);
        }
        EXPECT_EQ(codes_of(tall), codes_of(low));
        for (int i = 0; i < tall.candCount && i < low.candCount; ++i)
            EXPECT_EQ(tall.candDist[i], std::min(low.candDist[i] + c.charge, 65535)) << i;
        EXPECT_EQ(tall.score, low.score + c.charge);
    }
}

TEST_F(EnglishWordTest, SentenceFormGivesEachLetterItsBox) {
    // The stem of an i, a t, and the dot written last and taken out of the segment list.
    e::WordSegParam& w = word({pen_stroke({{160, 180}, {160, 300}}), pen_stroke({{220, 100}, {220, 300}}),
                               pen_stroke({{158, 123}, {162, 123}, {162, 127}, {158, 127}}, 1)});
    w.segments[0] = {0, 0};
    w.segments[1] = {1, 0};
    w.segmentCount = 2;
    e::DeferStroke& d = w.deferStrokes[0];
    d = e::DeferStroke{};
    d.stroke = 2;
    d.targetCount = 2;
    d.targets[0] = {0, 0, 0, 'i', 100, 0};
    d.targets[1] = {1, 1, 0, 'i', 200, 0};
    d.minOrder = 0;
    d.maxOrder = 1;
    d.taken = 1;
    w.deferCount = 1;
    w.blocks[0].candCount = w.blocks[1].candCount = 1;
    w.blocks[0].candCode[0] = 'i';
    w.blocks[1].candCode[0] = 256;
    std::snprintf(w.multiLetterStrings[0], 6, "%s", "tt");
    e::WordCandidate& c = w.candidates[0];
    c = e::WordCandidate{};
    c.blockCount = 2;
    c.blocks[0] = 0;
    c.blocks[1] = 1;
    w.candidateCount = 1;

    int16_t out[32];
    ASSERT_EQ(e::DumpResult(w, out, 1), 1);
    EXPECT_EQ(out[0], 3);  // one record per letter
    EXPECT_EQ((std::vector<int16_t>(out + 1, out + 6)), (std::vector<int16_t>{158, 123, 162, 300, 'i'}));
    EXPECT_EQ((std::vector<int16_t>(out + 6, out + 11)), (std::vector<int16_t>{220, 100, 220, 300, 't'}));
    EXPECT_EQ((std::vector<int16_t>(out + 11, out + 16)), (std::vector<int16_t>{220, 100, 220, 300, 't'}));
    EXPECT_EQ(out[16], -1);

    w.candidateCount = 0;
    ASSERT_EQ(e::DumpResult(w, out, 1), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], -1);
}

}  // namespace
}  // namespace hwrtest
