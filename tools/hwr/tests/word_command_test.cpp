// hwr word over the fixture: a sentence's lines and words with their boxes, stroke indexes and
// readings; single words through the word API of either build; bad input and options.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <testsupport/temp_dir.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"

namespace {

std::vector<nlohmann::json> runWord(const std::string& data, const std::string& input, int* code) {
    std::istringstream in(input);
    std::ostringstream out, err;
    *code = hwrtool::run({"word", "--data", data}, in, out, err);
    std::vector<nlohmann::json> lines;
    std::istringstream o(out.str());
    for (std::string l; std::getline(o, l);)
        lines.push_back(nlohmann::json::parse(l));
    return lines;
}

// Upright strokes of 100 units from the given tops.
std::string bars(const std::vector<std::pair<int, int>>& tops) {
    nlohmann::json strokes = nlohmann::json::array();
    for (const auto& [x, y] : tops) {
        nlohmann::json s = nlohmann::json::array();
        for (int k = 0; k <= 25; ++k)
            s.push_back({x, y + 4 * k});
        strokes.push_back(s);
    }
    return nlohmann::json{{"strokes", strokes}}.dump() + "\n";
}

// The word API lists a word's readings in both builds.
TEST(HwrWord, SingleWordsListTheirReadingsInBothBuilds) {
    testsupport::TempDir dir("hwrword");
    const std::string data = (dir / "letters.bin").string();
    {
        // Templates of the letters l and c only.
        using S = std::vector<point_type>;
        const auto bytes = hwr::fixture::build_data_file(
            {{'l', 0x1, {S{{500, 100}, {500, 900}}}},
             {'c', 0x1, {S{{750, 400}, {500, 350}, {250, 550}, {300, 850}, {750, 850}}}}});
        std::ofstream f(data, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    for (const bool plain : {false, true}) {
        std::vector<std::string> args = {"word", "--data", data, "--single"};
        if (plain) args.push_back("--plain");
        std::istringstream in(bars({{100, 100}, {130, 100}}) + bars({{100, 100}}));
        std::ostringstream out, err;
        EXPECT_EQ(hwrtool::run(args, in, out, err), 0) << err.str();
        std::istringstream lines(out.str());
        std::string first, second;
        ASSERT_TRUE(std::getline(lines, first));
        ASSERT_TRUE(std::getline(lines, second));
        const auto a = nlohmann::json::parse(first), b = nlohmann::json::parse(second);
        ASSERT_FALSE(a["readings"].empty()) << first;
        ASSERT_FALSE(b["readings"].empty()) << second;
        EXPECT_EQ(a["readings"][0], "ll") << first;
        EXPECT_EQ(b["readings"][0], "l") << second;
    }
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(hwrtool::run({"word", "--data", data, "--plain"}, in, out, err), 2);  // --plain needs --single
}

TEST(HwrWord, PrintsTheWordsOfEachLineWithTheirBoxes) {
    testsupport::TempDir dir("hwrword");
    const std::string data = (dir / "fixture.bin").string();
    std::string error;
    ASSERT_TRUE(hwr::fixture::write_data_file(data, &error)) << error;
    int code = 0;
    const auto lines = runWord(
        data, bars({{100, 100}, {130, 100}, {300, 100}, {330, 100}, {100, 400}, {130, 400}, {300, 400}}),
        &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(lines.size(), 5u);
    // The fixture's templates read each word as something; every letter comes with its box.
    EXPECT_NE(lines[0]["text"], "");
    EXPECT_EQ(lines[1]["line"], 0);
    EXPECT_EQ(lines[1]["box"], (nlohmann::json{100, 100, 130, 200}));
    EXPECT_EQ(lines[1]["strokes"], (nlohmann::json{0, 1}));
    ASSERT_FALSE(lines[1]["letters"].empty());
    std::string letters;
    for (const auto& l : lines[1]["letters"]) {
        EXPECT_EQ(l["box"].size(), 4u);
        letters += l["text"].get<std::string>();
    }
    EXPECT_EQ(lines[1]["text"], letters);
    EXPECT_EQ(lines[2]["strokes"], (nlohmann::json{2, 3}));
    EXPECT_EQ(lines[3]["line"], 1);
    EXPECT_EQ(lines[3]["box"], (nlohmann::json{100, 400, 130, 500}));
    EXPECT_EQ(lines[4]["strokes"], (nlohmann::json{6}));
}

TEST(HwrWord, BadInkAndOptions) {
    testsupport::TempDir dir("hwrword");
    const std::string data = (dir / "fixture.bin").string();
    std::string error;
    ASSERT_TRUE(hwr::fixture::write_data_file(data, &error)) << error;
    int code = 0;
    const auto lines = runWord(data, "not json\n" + bars({{100, 100}}), &code);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].contains("error"));
    EXPECT_EQ(lines[2]["strokes"], (nlohmann::json{0}));
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(hwrtool::run({"word"}, in, out, err), 2);
    EXPECT_EQ(hwrtool::run({"word", "--data", (dir / "missing.bin").string()}, in, out, err), 1);
}

}  // namespace
