// The hwr front's split and reorder commands and the pass trace of line, over the fixture.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <testsupport/temp_dir.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"
#include "fixture_file_test.h"

namespace {

struct Outcome {
    int code = 0;
    std::vector<nlohmann::json> out;
    std::string err;
};

Outcome run(const hwrtool::Args& args, const std::string& input) {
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
    const Outcome one = run({"split", "--data", data_}, kOneStroke);
    EXPECT_EQ(one.code, 1);
    ASSERT_EQ(one.out.size(), 1u);
    EXPECT_EQ(one.out[0], (nlohmann::json{{"status", 254}}));

    const Outcome two = run({"split", "--data", data_}, kTwoApart);
    EXPECT_EQ(two.code, 0) << two.err;
    ASSERT_EQ(two.out.size(), 3u);
    EXPECT_TRUE(two.out[0].contains("text"));
    EXPECT_EQ(two.out[1]["strokes"], nlohmann::json::array({0}));
    EXPECT_EQ(two.out[2]["strokes"], nlohmann::json::array({1}));
}

TEST_F(HwrSplitTool, ReorderGivesTheInkByLines) {
    const Outcome r = run({"reorder", "--data", data_}, kRightFirst);
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_GE(r.out.size(), 2u);
    ASSERT_TRUE(r.out[0].contains("strokes"));
    EXPECT_EQ(r.out[0]["strokes"].size(), 2u);
    EXPECT_TRUE(r.out[1].contains("box"));

    const Outcome x = run({"reorder", "--index", "--data", data_}, kRightFirst);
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
    const Outcome bad = run({"split", "--data", data_}, "{\"strokes\": 3}\n");
    EXPECT_EQ(bad.code, 1);
    ASSERT_EQ(bad.out.size(), 1u);
    EXPECT_TRUE(bad.out[0].contains("error"));
    EXPECT_EQ(run({"split", "--data", data_, "--bogus", "1"}, kTwoApart).code, 2);
    EXPECT_EQ(run({"reorder", "--index"}, kTwoApart).code, 2);
    EXPECT_EQ(run({"reorder", "--data", data_}, "not json\n").code, 1);
}

TEST_F(HwrSplitTool, LineTraceReportsEachPassOnStderr) {
    const Outcome r = run({"line", "--data", data_, "--trace"}, kTwoApart);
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
    EXPECT_TRUE(run({"line", "--data", data_}, kTwoApart).err.empty());
}

}  // namespace
