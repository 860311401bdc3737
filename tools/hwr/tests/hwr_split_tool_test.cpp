// The hwr front's split and reorder commands and the pass trace of line, over the fixture.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <testsupport/temp_dir.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"
#include "../src/page_result_json.h"
#include "fixture_file_test.h"

namespace {

struct Outcome {
    int code = 0;
    std::vector<nlohmann::json> out;
    std::string err;
};

Outcome runSplit(const hwrtool::Args& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, e;
    Outcome r;
    r.code = hwrtool::run(args, in, out, e);
    r.err = e.str();
    std::istringstream o(out.str());
    for (std::string l; std::getline(o, l);)
        r.out.push_back(nlohmann::json::parse(l));
    return r;
}

const std::string kOneStroke = R"({"strokes": [[[100, 100], [100, 200], [100, 300]]]})"
                               "\n";
// A vertical stroke, then a horizontal one far to its right.
const std::string kTwoApart =
    R"({"strokes": [[[100, 100], [100, 200], [100, 300]], [[500, 200], [600, 200], [700, 200]]]})"
    "\n";
// The same strokes written right one first.
const std::string kRightFirst =
    R"({"strokes": [[[500, 200], [600, 200], [700, 200]], [[100, 100], [100, 200], [100, 300]]]})"
    "\n";

class HwrSplitTool : public hwrtooltest::FixtureFileTest {
  protected:
    HwrSplitTool() : FixtureFileTest("hwrsplit") {}
};

TEST_F(HwrSplitTool, SplitGivesTwoCharactersOrTheStatus) {
    const Outcome one = runSplit({"split", "--data", data_}, kOneStroke);
    EXPECT_EQ(one.code, 1);
    ASSERT_EQ(one.out.size(), 1u);
    EXPECT_EQ(one.out[0], (nlohmann::json{{"status", 254}}));

    const Outcome two = runSplit({"split", "--data", data_}, kTwoApart);
    EXPECT_EQ(two.code, 0) << two.err;
    ASSERT_EQ(two.out.size(), 3u);
    EXPECT_TRUE(two.out[0].contains("text"));
    EXPECT_EQ(two.out[1]["strokes"], nlohmann::json::array({0}));
    EXPECT_EQ(two.out[2]["strokes"], nlohmann::json::array({1}));
}

TEST_F(HwrSplitTool, ReorderGivesTheInkByLines) {
    const Outcome r = runSplit({"reorder", "--data", data_}, kRightFirst);
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_GE(r.out.size(), 2u);
    ASSERT_TRUE(r.out[0].contains("strokes"));
    EXPECT_EQ(r.out[0]["strokes"].size(), 2u);
    EXPECT_TRUE(r.out[1].contains("box"));

    const Outcome x = runSplit({"reorder", "--index", "--data", data_}, kRightFirst);
    EXPECT_EQ(x.code, 0) << x.err;
    ASSERT_GE(x.out.size(), 1u);
    std::vector<int> keys;
    for (const auto& line : x.out) {
        EXPECT_EQ(line["box"].size(), 4u);
        std::vector<int> mine = line["strokes"].get<std::vector<int>>();
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        keys.insert(keys.end(), mine.begin(), mine.end());
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{0, 1}));
}

TEST_F(HwrSplitTool, BadInputAndOptions) {
    const Outcome bad = runSplit({"split", "--data", data_}, "{\"strokes\": 3}\n");
    EXPECT_EQ(bad.code, 1);
    ASSERT_EQ(bad.out.size(), 1u);
    EXPECT_TRUE(bad.out[0].contains("error"));
    EXPECT_EQ(runSplit({"split", "--data", data_, "--bogus", "1"}, kTwoApart).code, 2);
    EXPECT_EQ(runSplit({"reorder", "--index"}, kTwoApart).code, 2);
    EXPECT_EQ(runSplit({"reorder", "--data", data_}, "not json\n").code, 1);
}

TEST_F(HwrSplitTool, LineTraceReportsEachPassOnStderr) {
    const Outcome r = runSplit({"line", "--data", data_, "--trace"}, kTwoApart);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> passes;
    std::istringstream e(r.err);
    for (std::string l; std::getline(e, l);) {
        const nlohmann::json j = nlohmann::json::parse(l);
        passes.push_back(j["pass"].get<std::string>());
        EXPECT_TRUE(j["path"].is_array());
    }
    EXPECT_EQ(passes, (std::vector<std::string>{"MergeBySpcCodeSeq", "MergeBySingleStroke",
                                                "MergeByEngBtwChi", "MergeByTouchBlock", "SplitNumber",
                                                "MergeBySpcCodeSeqOnLine", "MergeIfSingleChar", "SplitSymbol",
                                                "SplitOne", "MergeBySpcMergeCodeOnLine", "Understanding"}));
    EXPECT_TRUE(runSplit({"line", "--data", data_}, kTwoApart).err.empty());
}

// On the English line road each entry is a word whose candidate slots hold its letters; elsewhere the
// slots are the entry's candidates.
TEST(PageResultText, EnglishWordEntriesReadAsWords) {
    // One line of two entries: box, count, (code, aux) pairs, strokes.
    const std::vector<int16_t> buffer = {1,  0, 0,  0,  99, 20,                                   // line
                                         2,  0, 0,  40, 20, 3,   'c', 0,   'a', 0, 't', 0, 1, 0,  // "cat"
                                         50, 0, 90, 20, 2,  'i', 0,   's', 0,   1, 1};            // "is"
    HWRData h{};
    const hwrtool::PageText words =
        hwrtool::readPageResult(&h, buffer.data(), static_cast<int>(buffer.size()), true);
    EXPECT_EQ(words.text, "cat is");
    EXPECT_EQ(words.lines[0]["chars"][1]["candidates"], nlohmann::json::array({"is"}));
    const hwrtool::PageText letters =
        hwrtool::readPageResult(&h, buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(letters.text, "ci");
    EXPECT_EQ(letters.lines[0]["chars"][0]["candidates"], nlohmann::json::array({"c", "a", "t"}));
}

}  // namespace
