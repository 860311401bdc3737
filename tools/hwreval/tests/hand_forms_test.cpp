// The hand forms drawn for evaluation: the file stays out of the data builder, covers the sets it is read
// for, parses strictly, and gives small kana, voiced kana and words as they are written.
#include "hwreval/hand_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "hwrdata/sources.h"

namespace {

const std::vector<hwreval::HandForm>& forms() {
    static const std::vector<hwreval::HandForm> kForms = [] {
        std::string error;
        auto f = hwreval::readHandForms(hwreval::defaultHandFormsPath(), &error);
        EXPECT_TRUE(f.has_value()) << error;
        return f ? *f : std::vector<hwreval::HandForm>{};
    }();
    return kForms;
}

std::set<char32_t> codesOf(hwreval::HandSet set) {
    std::set<char32_t> out;
    for (const auto& c : hwreval::handCharacters(forms(), set))
        out.insert(c.code);
    return out;
}

// The forms are the other hand the evaluation measures: no file of the data builder (its sources, headers
// and build rules, the data file's rule among them) names the file, and the file lies outside every folder
// the builder reads its strokes from.
TEST(HandForms, TheDataBuilderNeverReadsTheFile) {
    const std::filesystem::path file = std::filesystem::canonical(hwreval::defaultHandFormsPath());
    const std::string stem = file.stem().string();
    size_t walked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HWRDATA_SOURCE_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find(stem), std::string::npos) << entry.path() << " names " << stem;
        ++walked;
    }
    EXPECT_GT(walked, 20u);  // the builder's folder was found and read
    const hwrdata::SourceOptions o = hwrdata::defaultSourceOptions();
    for (const std::string& dir : {o.hanziDir, o.hersheyDir, o.kanjivgDir}) {
        const std::string d = std::filesystem::weakly_canonical(dir).string() + "/";
        EXPECT_NE(file.string().rfind(d, 0), 0u) << file << " lies in " << dir;
    }
}

TEST(HandForms, TheSetsHoldEveryCharacterTheyAreReadFor) {
    const auto kana = codesOf(hwreval::HandSet::Kana);
    // Every hiragana and katakana but the obsolete wi and we and the small ka and ke of hiragana.
    for (char32_t c = U'ぁ'; c <= U'ヶ'; ++c) {
        if (c > U'ゖ' && c < U'ァ') continue;
        if (c == U'ゐ' || c == U'ゑ' || c == U'ヰ' || c == U'ヱ' || c == U'ゔ' || c == U'ゕ' || c == U'ゖ')
            continue;
        EXPECT_TRUE(kana.count(c)) << std::hex << static_cast<uint32_t>(c);
    }
    const auto latin = codesOf(hwreval::HandSet::Latin);
    const auto digits = codesOf(hwreval::HandSet::Digits);
    EXPECT_EQ(latin.size(), 52u);
    EXPECT_EQ(digits.size(), 10u);
    for (char c = 'a'; c <= 'z'; ++c) {
        EXPECT_TRUE(latin.count(static_cast<char32_t>(c)) && latin.count(static_cast<char32_t>(c - 32))) << c;
        EXPECT_TRUE(hwreval::handWritable(forms(), std::string(1, c), true)) << c;
    }
    for (const auto& c : hwreval::handCharacters(forms(), hwreval::HandSet::Latin))
        EXPECT_EQ(c.source, "hand");
}

// A small kana is its plain kana at about half the size in the cell's lower half; a voiced one its plain
// kana with two more strokes at the upper right, a half-voiced one with one.
TEST(HandForms, SmallAndVoicedKanaAreMadeFromThePlainOnes) {
    const auto all = hwreval::handCharacters(forms(), hwreval::HandSet::Kana);
    auto first = [&](char32_t code) {
        for (const auto& c : all)
            if (c.code == code) return c;
        ADD_FAILURE() << std::hex << static_cast<uint32_t>(code);
        return hwrdata::SourceChar{};
    };
    const struct {
        char32_t code, plain;
        int moreStrokes;
        bool small;
    } cases[] = {
        {U'ぁ', U'あ', 0, true},  {U'ッ', U'ツ', 0, true},  {U'ヶ', U'ケ', 0, true},
        {U'が', U'か', 2, false}, {U'ぱ', U'は', 1, false}, {U'ヴ', U'ウ', 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.code));
        const auto made = first(c.code), plain = first(c.plain);
        ASSERT_EQ(made.strokes.size(), plain.strokes.size() + static_cast<size_t>(c.moreStrokes));
        const hwrdata::Box m = hwrdata::boundsOf(made.strokes), p = hwrdata::boundsOf(plain.strokes);
        if (c.small) {
            EXPECT_LT(m.height(), 0.6 * p.height());
            EXPECT_LT(2 * m.height(), hwrdata::kSourceBox);
            EXPECT_GT(m.top, hwrdata::kSourceBox / 2 - 0.1 * hwrdata::kSourceBox);
        } else {
            const hwrdata::Box mark = hwrdata::boundsOf(made.strokes.back());
            EXPECT_GT(mark.left, (p.left + p.right) / 2);
            EXPECT_LT(mark.bottom, (p.top + p.bottom) / 2);
        }
    }
}

TEST(HandForms, BadLinesAreRefusedWithTheirNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"# a comment\nあ kana plain 10,10 20,20\n", "line 2: no ':'"},
        {"あ kana: 10,10\n", "line 1: expected CODE KIND FORM"},
        {"ab kana x: 10,10\n", "the code is not one character"},
        {"a cursive x: 10,10\n", "unknown kind cursive"},
        {"a print x: 10,10 / \n", "a stroke is empty"},
        {"a print x: 10;10\n", "not x,y"},
        {"a print x: 10,300\n", "inside the cell"},
        {"a print x: 10,10 + 20,20\n", "only joined letters"},
        {"a joined x: 10,10 / 20,20\n", "a joined letter is one stroke"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(hwreval::parseHandForms(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
    std::string error;
    const auto ok =
        hwreval::parseHandForms("i joined plain: 0,74 14,46! 14,74 28,76 + 14,30 15,31\n", &error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->size(), 1u);
    EXPECT_EQ((*ok)[0].strokes[0].size(), 4u);
    EXPECT_TRUE((*ok)[0].strokes[0][1].corner);
    EXPECT_EQ((*ok)[0].after.size(), 1u);
}

// The pen passes through every point, keeps a corner sharp and bows between the others.
TEST(HandForms, ThePenCurvesBetweenCornersAndPassesEveryPoint) {
    const hwreval::HandStroke v = {{10, 10}, {50, 90, true}, {90, 10}};
    const hwrdata::Stroke drawn = hwreval::drawOut(v);
    for (const auto& p : v)
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const hwrdata::Point& q) {
            return std::hypot(q.x - p.x, q.y - p.y) < 1e-9;
        })) << p.x;
    // Both arms of the corner are straight: every point lies on one of the two lines.
    for (const auto& q : drawn) {
        const double left = std::abs((q.x - 10) * 80 - (q.y - 10) * 40),
                     right = std::abs((q.x - 50) * -80 - (q.y - 90) * 40);
        EXPECT_LT(std::min(left, right), 1e-6) << q.x << "," << q.y;
    }
    const hwrdata::Stroke arc = hwreval::drawOut({{10, 10}, {50, 90}, {90, 10}});
    EXPECT_GT(hwrdata::boundsOf(arc).bottom, 90 - 1e-9);
    EXPECT_TRUE(std::any_of(arc.begin(), arc.end(), [](const hwrdata::Point& q) {
        return q.y > 60 && std::abs((q.x - 10) * 80 - (q.y - 10) * 40) > 100;  // off the straight arm
    }));
}

// Print letters keep their strokes apart; joined letters run in one stroke, their dots and bars after the
// word, or each after its letter with the next letter started afresh.
TEST(HandForms, WordsArePrintedApartOrJoined) {
    hwreval::WordInkSettings s;
    s.drift = 0;
    const struct {
        bool joined;
        double deferShare;
        size_t strokes;
    } cases[] = {
        {false, 0, 4},  // i: stem, dot; t: stem, bar
        {true, 1, 3},   // the joined "it", its dot, its bar
        {true, 0, 4},   // "i", its dot, "t", its bar
    };
    for (const auto& c : cases) {
        s.deferShare = c.deferShare;
        const hwrdata::IntInk ink = hwreval::writeHandWord(forms(), "it", c.joined, 3, s);
        EXPECT_EQ(ink.size(), c.strokes) << c.joined << " " << c.deferShare;
    }
    s.deferShare = 1;
    const hwrdata::IntInk joined = hwreval::writeHandWord(forms(), "mum", true, 5, s);
    ASSERT_EQ(joined.size(), 1u);
    int left = 1 << 30, right = 0;
    for (const auto& p : joined[0]) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    EXPECT_GT(right - left, 250);  // three letters of about 120 units a cap height
}

}  // namespace
