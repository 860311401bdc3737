// The real-word evaluation's reading of its input, its scaling and its scores.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "hwreval/real_words.h"

namespace hwreval {
namespace {

TEST(RealWords, AlignmentGroupsEachRunOfUnmatchedLetters) {
    const struct {
        const char* word;
        const char* read;
        int edits;
        std::vector<std::string> runs;
    } cases[] = {
        {"adjunct", "adjunct", 0, {}},
        {"adjunct", "aoljuihct", 4, {"d>ol", "n>ih"}},  // a d cut into o + l, an n read as i + h
        {"album", "hum", 3, {"alb>h"}},
        {"aorta", "wta", 3, {"aor>w"}},
        {"byte", "", 4, {"b>", "y>", "t>", "e>"}},  // a long run as its single edits
        {"abstinent", "ourtinent", 3, {"abs>our"}},
        {"sleep", "sleeps", 1, {">s"}},
    };
    for (const auto& c : cases) {
        const Misreading m = alignReading(c.word, c.read);
        EXPECT_EQ(m.edits, c.edits) << c.word << " " << c.read;
        EXPECT_EQ(m.runs, c.runs) << c.word << " " << c.read;
    }
}

TEST(RealWords, ScoresCountTopOneTopTenAndLetters) {
    RoadScore s;
    s.add("album", {"hum", "album"});
    s.add("aqua", {"aqua"});
    s.add("byte", {});
    EXPECT_EQ(s.words, 3u);
    EXPECT_EQ(s.top1, 1u);
    EXPECT_EQ(s.top10, 2u);
    EXPECT_DOUBLE_EQ(s.characterAccuracy(), ((1 - 3 / 5.0) + 1 + 0) / 3);
    EXPECT_EQ(s.misreadings.at("alb>h"), 1);
    EXPECT_EQ(s.misreadings.at("y>"), 1);
    const auto top = topMisreadings({{"a>o", 2}, {"d>cl", 5}, {"b>h", 2}}, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0], std::make_pair(std::string("d>cl"), 5));
    EXPECT_EQ(top[1], std::make_pair(std::string("a>o"), 2));
}

TEST(RealWords, ScalingSetsTheInkHeightAndKeepsItsShape) {
    const hwrdata::IntInk ink = {{{100, 200}, {300, 200}, {300, 600}}, {{500, 400}}};
    const hwrdata::IntInk s = scaleInkToHeight(ink, 41, 10);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (hwrdata::IntStroke{{10, 10}, {30, 10}, {30, 50}}));
    EXPECT_EQ(s[1], (hwrdata::IntStroke{{50, 30}}));
    // Points that round together are kept once.
    EXPECT_EQ(scaleInkToHeight({{{0, 0}, {1, 0}, {2, 0}, {0, 100}}}, 3, 0)[0],
              (hwrdata::IntStroke{{0, 0}, {0, 2}}));
}

TEST(RealWords, SentenceOutputGivesEachSampleItsTextAndLetterBoxes) {
    const std::vector<std::string> out = {
        R"({"text":"ab"})",
        R"({"line":0,"box":[0,0,9,9],"strokes":[0],"text":"ab","letters":[{"box":[0,0,4,9],"text":"a"},)"
        R"({"box":[5,0,9,9],"text":"b"}]})",
        R"({"error":"recognition failed with status 3"})",
        R"({"text":"c d"})",
        R"({"line":0,"box":[0,0,1,1],"strokes":[0],"text":"c","letters":[{"box":[0,0,1,1],"text":"c"}]})",
        R"({"line":0,"box":[3,0,4,1],"strokes":[1],"text":"d","letters":[{"box":[3,0,4,1],"text":"d"}]})",
    };
    std::vector<std::string> texts, letters;
    readSentenceOutput(out, 4, &texts, &letters);
    EXPECT_EQ(texts, (std::vector<std::string>{"ab", "", "c d", ""}));
    EXPECT_EQ(letters[0], "a[0,0,4,9] b[5,0,9,9]");
    EXPECT_EQ(letters[1], "");
    EXPECT_EQ(letters[2], "c[0,0,1,1] d[3,0,4,1]");
}

TEST(RealWords, BadLinesAreRefusedWithTheirNumber) {
    const auto path = std::filesystem::temp_directory_path() / "real_words_test.jsonl";
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"word":"ab","strokes":[[[1,2],[3,4]]]})", nullptr},
        {"{\"word\":\"ab\",\"strokes\":[[[1,2]]]}\n[1]", "line 2: not a JSON object"},
        {R"({"strokes":[[[1,2]]]})", "line 1: no \"word\""},
        {R"({"word":"ab","strokes":[]})", "line 1: no \"strokes\""},
        {R"({"word":"ab","strokes":[[[1]]]})", "line 1: a point is not [x, y]"},
        {R"({"word":"ab","strokes":[[[-5,2]]]})", "line 1: a point lies outside 0..32000"},
        {"", "holds no words"},
    };
    for (const auto& c : cases) {
        std::ofstream(path) << c.text << "\n";
        std::vector<RealWord> words;
        std::string error;
        const bool ok = readRealWords(path.string(), &words, &error);
        if (c.message == nullptr) {
            ASSERT_TRUE(ok) << error;
            ASSERT_EQ(words.size(), 1u);
            EXPECT_EQ(words[0].word, "ab");
            EXPECT_EQ(words[0].ink, (hwrdata::IntInk{{{1, 2}, {3, 4}}}));
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace hwreval
