// The hwr front's line, page, online and clean commands over the fixture.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <testsupport/temp_dir.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"
#include "fixture_file_test.h"

namespace {

std::vector<nlohmann::json> runJson(const hwrtool::Args& args, const std::string& input, int* code,
                                    std::string* err = nullptr) {
    std::istringstream in(input);
    std::ostringstream out, e;
    *code = hwrtool::run(args, in, out, e);
    if (err) *err = e.str();
    std::vector<nlohmann::json> lines;
    std::istringstream o(out.str());
    for (std::string l; std::getline(o, l);)
        lines.push_back(nlohmann::json::parse(l));
    return lines;
}

// The fixture characters' ink, each scaled to 40 % and shifted, on one ink line.
std::string ink(std::vector<std::tuple<uint16_t, int, int>> placed) {
    nlohmann::json strokes = nlohmann::json::array();
    for (const auto& [code, dx, dy] : placed)
        for (const auto& c : hwr::fixture::characters()) {
            if (c.code != code) continue;
            nlohmann::json stroke = nlohmann::json::array();
            for (const point_type& p : hwr::fixture::page_ink(c, dx, dy, 40)) {
                if (p.x < 0) {
                    if (!stroke.empty()) strokes.push_back(stroke);
                    stroke = nlohmann::json::array();
                    continue;
                }
                stroke.push_back({p.x, p.y});
            }
        }
    return nlohmann::json{{"strokes", strokes}}.dump() + "\n";
}

class HwrLinesTool : public hwrtooltest::FixtureFileTest {
  protected:
    HwrLinesTool() : FixtureFileTest("hwrlines") {}
};

TEST_F(HwrLinesTool, LinePrintsTheTextThenEachCharacter) {
    int code = 0;
    const auto out = runJson({"line", "--data", data_}, ink({{0x5341, 0, 0}, {0x53E3, 500, 0}}), &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]["text"], "十口");
    EXPECT_EQ(out[1]["char"], "十");
    EXPECT_EQ(out[1]["strokes"], nlohmann::json({0, 1}));
    EXPECT_EQ(out[2]["strokes"], nlohmann::json({2, 3, 4}));
    ASSERT_EQ(out[2]["box"].size(), 4u);
    EXPECT_GT(out[2]["box"][0].get<int>(), out[1]["box"][2].get<int>());
    // A line is one line even when its ink lies far apart on two; as a page it is two.
    const std::string apart = ink({{0x5341, 0, 0}, {0x4EBA, 500, 1500}});
    EXPECT_EQ(runJson({"line", "--data", data_}, apart, &code)[0]["text"], "十人");
    EXPECT_EQ(runJson({"page", "--data", data_}, apart, &code)[0]["text"], "十\n人");
}

// A digits-only line prints one character a written digit (a two-stroke 4 among them); a type with letters
// prints its line's words.
TEST_F(HwrLinesTool, ADigitsOnlyLinePrintsEachDigit) {
    int code = 0;
    const std::string digits = ink({{'2', 0, 0}, {'4', 500, 0}, {'7', 1000, 0}});
    const auto out = runJson({"line", "--data", data_, "--type", "0x4"}, digits, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0]["text"], "247");
    EXPECT_EQ(out[1]["char"], "2");
    EXPECT_EQ(out[2]["char"], "4");
    EXPECT_EQ(out[2]["strokes"], nlohmann::json({1, 2}));
    EXPECT_EQ(out[3]["char"], "7");
}

TEST_F(HwrLinesTool, PagePrintsItsLines) {
    int code = 0;
    const auto out =
        runJson({"page", "--data", data_, "--type", "C7FF", "--box", "1000,1000"},
                ink({{0x5341, 0, 0}, {0x53E3, 500, 0}, {0x4EBA, 0, 800}, {0x5927, 500, 800}}), &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0]["text"], "十口\n人大");
    EXPECT_EQ(out[1]["line"], 0);
    EXPECT_EQ(out[1]["text"], "十口");
    EXPECT_EQ(out[4]["line"], 1);
    EXPECT_EQ(out[5]["char"], "人");
    EXPECT_EQ(out[5]["strokes"], nlohmann::json({5, 6}));
}

TEST_F(HwrLinesTool, OnlineFeedsStrokesOneAtATime) {
    int code = 0;
    const auto out = runJson({"online", "--data", data_},
                             ink({{0x5927, 0, 0}, {0x5C71, 500, 0}, {0x6728, 1000, 0}}), &code);
    ASSERT_EQ(code, 0);
    int answers = 0;
    for (const auto& j : out)
        if (j.contains("recognise")) {
            EXPECT_EQ(j["stroke"], answers);
            ++answers;
        }
    EXPECT_EQ(answers, 10);
    ASSERT_TRUE(out.back().contains("final"));
    EXPECT_EQ(out.back()["final"]["text"], "大山木");
    EXPECT_EQ(out.back()["final"]["chars"][2]["strokes"], nlohmann::json({6, 7, 8, 9}));
}

// Ink of `n` one-point strokes (dots) in rows across the page.
std::string dots(int n) {
    std::string line = R"({"strokes": [)";
    for (int k = 0; k < n; ++k)
        line += (k ? ",[[" : "[[") + std::to_string(10 + (k * 37) % 3000) + "," +
                std::to_string(10 + (k / 80) % 2000) + "]]";
    return line + "]}\n";
}

// A line of more strokes or points than the on-line calls hold is refused before any stroke is handed
// over (a million dots took minutes, to read no more than the first thousand); the line after it is read.
TEST_F(HwrLinesTool, OnlineRefusesALineLongerThanTheOnLineCallsHold) {
    const std::string after = ink({{0x5927, 0, 0}});
    // One stroke of 7,500 points: 7,502 slots with its end and the list's.
    std::string longStroke = R"({"strokes": [[)";
    for (int i = 0; i < 7500; ++i)
        longStroke +=
            (i ? ",[" : "[") + std::to_string(10 + i % 3000) + "," + std::to_string(10 + i / 3000) + "]";
    longStroke += "]]}\n";
    const struct {
        std::string ink;
        const char* said;
    } cases[] = {{dots(1001),
                  "status 254: 1001 strokes in 2003 point slots, more than the 1000 strokes and "
                  "7500 slots the on-line recognition holds"},
                 {dots(40000), "status 254: 40000 strokes in 80001 point slots"},
                 {longStroke, "status 254: 1 strokes in 7502 point slots"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        int code = 0;
        std::string err;
        const auto out = runJson({"online", "--data", data_}, c.ink + after, &code, &err);
        EXPECT_EQ(code, 1);
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        ASSERT_GE(out.size(), 2u);
        EXPECT_TRUE(out[0].contains("error"));
        EXPECT_FALSE(out[0].contains("stroke"));
        // The refused line handed nothing over: the next answers are the next line's first strokes.
        EXPECT_EQ(out[1]["stroke"], 0);
        ASSERT_TRUE(out.back().contains("final"));
        EXPECT_EQ(out.back()["final"]["text"], "大");
    }
    // Two points fewer, 7,500 slots, are within the limit and read to the end.
    std::string within = longStroke.substr(0, longStroke.rfind(",[")) + "]]}\n";
    within = within.substr(0, within.rfind(",[")) + "]]}\n";
    int code = 0;
    std::string err;
    const auto out = runJson({"online", "--data", data_}, within, &code, &err);
    EXPECT_EQ(code, 0) << err;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.front()["stroke"], 0);
    EXPECT_TRUE(out.back().contains("final"));
}

TEST_F(HwrLinesTool, CleanMovesASpikeAndBadLinesAreReported) {
    int code = 0;
    const std::string spike = R"({"strokes": [[[100,500],[105,500],[110,500],[115,500],[120,100],[125,500],)"
                              R"([130,500],[135,500],[140,500],[145,500]]]})"
                              "\n";
    auto out = runJson({"clean"}, spike, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["moved"], 1);
    EXPECT_EQ(out[0]["strokes"][0][4][1], 500);
    out = runJson({"clean", "--method", "2"}, spike, &code);
    EXPECT_EQ(out[0]["moved"], 0);
    EXPECT_EQ(out[0]["strokes"][0][4][1], 100);
    std::string err;
    out = runJson({"line", "--data", data_}, "{not json\n" + ink({{0x5341, 0, 0}}), &code, &err);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].contains("error"));
    EXPECT_EQ(out[1]["text"], "十");
    EXPECT_NE(err.find("rejected"), std::string::npos);
    runJson({"page"}, "", &code);
    EXPECT_EQ(code, 2);
    runJson({"clean", "--method"}, "", &code);
    EXPECT_EQ(code, 2);
}

}  // namespace
