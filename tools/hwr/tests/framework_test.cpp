// hwr recognize --framework against hwr recognize over the fixture data file: the same candidates for the
// same ink, the same handling of bad lines, and the user's files left as they were.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <testsupport/temp_dir.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"

namespace {

// Feeds ink to the recognize command with and without --framework and compares the parsed JSON
// lines. The test class writes a fresh data file for each test and gathers the ink of the fixture
// characters as input text, which the tests pass on whole or in part. Further tests cover exit
// codes and what is left in the folder after a run.
struct ToolRun {
    int code;
    std::vector<nlohmann::json> lines;
    std::string err;
};

// An output line that is not JSON makes parse throw, which fails the calling test.
ToolRun run(const hwrtool::Args& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = hwrtool::run(args, in, out, err);
    ToolRun r{code, {}, err.str()};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        r.lines.push_back(nlohmann::json::parse(line));
    return r;
}

// Splits a page list into strokes at each point with a negative x, which covers both end marks,
// (-1, -1) and (-1, 0). So (10,20) (30,40) (-1,-1) (50,60) (-1,0) gives
// [[[10,20],[30,40]],[[50,60]]]. Points after the last mark are dropped.
std::string inkLine(const std::vector<point_type>& page) {
    nlohmann::json strokes = nlohmann::json::array(), stroke = nlohmann::json::array();
    for (const auto& p : page) {
        if (p.x < 0) {
            if (!stroke.empty()) strokes.push_back(stroke);
            stroke = nlohmann::json::array();
            continue;
        }
        stroke.push_back({p.x, p.y});
    }
    return nlohmann::json{{"strokes", strokes}}.dump();
}

class FrameworkRecognizeTest : public ::testing::Test {
  protected:
    FrameworkRecognizeTest() {
        std::string error;
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(hwr::fixture::write_data_file(data, &error)) << error;
        // Every fixture character as written, shifted and resized.
        for (const auto& c : hwr::fixture::characters()) {
            // Two lines a character: output line i belongs to character i / 2, and odd lines are
            // the altered copies.
            ink += inkLine(hwr::fixture::page_ink(c)) + "\n";
            ink += inkLine(hwr::fixture::page_ink(c, 40, -30, 80)) + "\n";
        }
    }
    // Must stay declared before data, whose initializer uses it.
    testsupport::TempDir dir;
    const std::string data = (dir / "fixture.bin").string();
    std::string ink;
};

TEST_F(FrameworkRecognizeTest, SameCandidatesAsTheKernelCalledDirectly) {
    for (const hwrtool::Args& options : {hwrtool::Args{}, hwrtool::Args{"--candidates", "3"},
                                         hwrtool::Args{"--type", "c77c", "--box", "1200,1000"}}) {
        hwrtool::Args direct{"recognize", "--data", data};
        direct.insert(direct.end(), options.begin(), options.end());
        hwrtool::Args framework = direct;
        framework.push_back("--framework");
        const ToolRun a = run(direct, ink), b = run(framework, ink);
        EXPECT_EQ(a.code, 0) << a.err;
        EXPECT_EQ(b.code, 0) << b.err;
        ASSERT_EQ(a.lines.size(), b.lines.size());
        for (std::size_t i = 0; i < a.lines.size(); ++i) {
            // Without this, two empty candidate lists would pass as equal.
            EXPECT_FALSE(a.lines[i]["candidates"].empty()) << i;
            EXPECT_EQ(b.lines[i]["candidates"], a.lines[i]["candidates"]) << "line " << i;
            EXPECT_FALSE(b.lines[i].contains("scores"));
        }
    }
}

TEST_F(FrameworkRecognizeTest, BadLinesAndOptions) {
    // The malformed line comes first, to show that the good one after it is still answered
    // although the exit code becomes 1.
    const ToolRun r = run({"recognize", "--data", data, "--framework"},
                          "{\"strokes\": 3}\n" + ink.substr(0, ink.find('\n') + 1));
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_TRUE(r.lines[0].contains("error"));
    EXPECT_TRUE(r.lines[1].contains("candidates"));
    // The accepted type c77c used above has the 0x100 bit set; 3 has only the two lowest bits.
    EXPECT_EQ(run({"recognize", "--framework", "--data", data, "--type", "3"}, "").code, 2);  // no 0x100
    EXPECT_EQ(run({"recognize", "--framework"}, "").code, 2);
    EXPECT_EQ(run({"recognize", "--framework", "--data", (dir / "absent.bin").string()}, "").code, 1);
}

TEST_F(FrameworkRecognizeTest, UserFilesAreReadNeverWritten) {
    const std::string ai = (dir / "user.ai").string();
    std::ofstream(ai, std::ios::binary) << "not an AI file";
    const ToolRun r = run({"recognize", "--data", data, "--framework", "--ai", ai}, ink);
    EXPECT_EQ(r.code, 0) << r.err;
    std::ifstream in(ai, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "not an AI file");
    // The two entries are fixture.bin and user.ai; a file left behind by the run would make it
    // three.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        2);
}

}  // namespace
