// hwr word over the build's recognition data file, on words drawn for these tests (tests/data/
// own_words.jsonl: pen paths through hand-placed points, sampled as a tablet samples a pen; no writer's
// ink). A joined word whose t's are crossed and whose i is dotted (a tap, or an upward flick) after the
// whole word reads right through the word API and the sentence road, the bars and the dot inside the boxes
// of their letters; print words that are not in the dictionary read letter by letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"

namespace {

const std::string kData = HWR_TEST_DATA_FILE;

// The drawn words by their text, each a JSON line as hwr word reads it.
std::map<std::string, std::string> ownWords() {
    std::map<std::string, std::string> words;
    std::ifstream in(HWR_TEST_OWN_INK);
    for (std::string line; std::getline(in, line);)
        words[nlohmann::json::parse(line)["word"].get<std::string>()] = line + "\n";
    return words;
}

std::vector<nlohmann::json> run(std::vector<std::string> args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(hwrtool::run(args, in, out, err), 0) << err.str();
    std::vector<nlohmann::json> lines;
    std::istringstream o(out.str());
    for (std::string l; std::getline(o, l);)
        lines.push_back(nlohmann::json::parse(l));
    return lines;
}

// The word API's readings, best first.
std::vector<std::string> singleReadings(const std::string& ink) {
    const auto lines = run({"word", "--single", "--data", kData}, ink);
    if (lines.size() != 1 || !lines[0].contains("readings")) return {};
    return lines[0]["readings"].get<std::vector<std::string>>();
}

// The sentence road's line of one word: its text and its letters with their boxes.
nlohmann::json sentenceLine(const std::string& ink) {
    for (const auto& l : run({"word", "--data", kData}, ink))
        if (l.contains("line")) return l;
    return {};
}

bool inside(const nlohmann::json& inner, const nlohmann::json& outer) {
    return outer[0] <= inner[0] && outer[1] <= inner[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}

class OwnInkWords : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kData)) << kData;
        words_ = ownWords();
        ASSERT_EQ(words_.size(), 3u) << HWR_TEST_OWN_INK;
    }
    // Reads `ink` (intent, its strokes as drawn) through both roads: "intent", its late dot and bars inside
    // the boxes of their letters.
    void readsIntent(const std::string& ink);
    std::map<std::string, std::string> words_;
};

TEST_F(OwnInkWords, AJoinedWordWithLateTCrossesAndIDotReadsRight) {
    // intent: one joined stroke, then the i's dot and the bars of both t's, left to right. The dot as drawn
    // (a tap), and flicked upwards as a pen on a pad dots: 9 by 25 units, past the 19 of a mark at the
    // letters' own scale but small beside the word's small letters (about 120 units tall); and flicked on
    // further, 9 by 65 units, more than 0.6 of the small-letter height the word API measures from the ink
    // alone (about 95 units) but within it.
    const auto drawn = nlohmann::json::parse(words_.at("intent"));
    ASSERT_EQ(drawn["strokes"].size(), 4u);
    const nlohmann::json flicked = {{152, 122}, {154, 117}, {155, 112}, {157, 108}, {158, 103}, {160, 98}};
    const nlohmann::json longFlick = {{152, 130}, {153, 123}, {154, 116}, {155, 109}, {156, 102},
                                      {157, 95},  {158, 88},  {159, 80},  {160, 73},  {160, 66}};
    for (const nlohmann::json& dot : {drawn["strokes"][1], flicked, longFlick}) {
        SCOPED_TRACE(dot.dump());
        nlohmann::json word = drawn;
        word["strokes"][1] = dot;
        readsIntent(word.dump() + "\n");
    }
}

void OwnInkWords::readsIntent(const std::string& ink) {
    const auto strokes = nlohmann::json::parse(ink)["strokes"];
    auto boxOf = [](const nlohmann::json& s) {
        int left = s[0][0], top = s[0][1], right = left, bottom = top;
        for (const auto& p : s) {
            left = std::min(left, p[0].get<int>()), top = std::min(top, p[1].get<int>());
            right = std::max(right, p[0].get<int>()), bottom = std::max(bottom, p[1].get<int>());
        }
        return nlohmann::json{left, top, right, bottom};
    };

    const auto readings = singleReadings(ink);
    ASSERT_FALSE(readings.empty());
    EXPECT_EQ(readings[0], "intent");

    const nlohmann::json line = sentenceLine(ink);
    ASSERT_TRUE(line.contains("letters")) << line.dump();
    EXPECT_EQ(line["text"], "intent") << line.dump();
    std::string letters;
    for (const auto& l : line["letters"])
        letters += l["text"].get<std::string>();
    ASSERT_EQ(letters, "intent") << line.dump();
    // The dot lies in the box of the i (letter 0), the bars in those of the t's (letters 2 and 5).
    const struct { size_t stroke, letter; } late[] = {{1, 0}, {2, 2}, {3, 5}};
    for (const auto& d : late)
        EXPECT_TRUE(inside(boxOf(strokes[d.stroke]), line["letters"][d.letter]["box"]))
            << "stroke " << d.stroke << " outside letter " << d.letter << ": " << line.dump();
}

TEST_F(OwnInkWords, AWordNotInTheListReadsLetterByLetter) {
    const struct {
        const char* word;
        bool sentence;  // also read right on the sentence road (jixz's wide gaps split it into words there)
    } cases[] = {{"vixz", true}, {"jixz", false}};
    // The word API also after the sentences of the test before: a finished sentence is no sentence mode.
    for (const auto& c : cases) {
        std::istringstream none;
        std::ostringstream out, err;
        ASSERT_EQ(hwrtool::run({"dict", "--data", kData, c.word}, none, out, err), 0) << err.str();
        EXPECT_EQ(out.str().find(std::string(c.word) + " word=0 "), std::string::npos)
            << c.word << " is in the dictionary: " << out.str();
        const auto readings = singleReadings(words_.at(c.word));
        ASSERT_FALSE(readings.empty()) << c.word;
        EXPECT_EQ(readings[0], c.word);
    }
    for (const auto& c : cases)
        if (c.sentence) {
            EXPECT_EQ(sentenceLine(words_.at(c.word))["text"], c.word);
        }
}

}  // namespace
