// hwr word over the fixture: a sentence's lines and words with their boxes and stroke indexes, each
// reading empty until the word recogniser's later stages are built; bad input and options.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <testsupport/temp_dir.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"

namespace {

std::vector<nlohmann::json> run_word(const std::string& data, const std::string& input, int* code) {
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

TEST(HwrWord, PrintsTheWordsOfEachLineWithTheirBoxes) {
    testsupport::TempDir dir("hwrword");
    const std::string data = (dir / "fixture.bin").string();
    std::string error;
    ASSERT_TRUE(hwr::fixture::write_data_file(data, &error)) << error;
    int code = 0;
    const auto lines = run_word(
        data, bars({{100, 100}, {130, 100}, {300, 100}, {330, 100}, {100, 400}, {130, 400}, {300, 400}}),
        &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["text"], "");
    EXPECT_EQ(lines[1]["line"], 0);
    EXPECT_EQ(lines[1]["box"], (nlohmann::json{100, 100, 130, 200}));
    EXPECT_EQ(lines[1]["strokes"], (nlohmann::json{0, 1}));
    EXPECT_EQ(lines[1]["text"], "");
    EXPECT_TRUE(lines[1]["letters"].empty());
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
    const auto lines = run_word(data, "not json\n" + bars({{100, 100}}), &code);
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
