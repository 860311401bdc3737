// The hwr front's page beautification commands over the fixture data.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <platform/image.h>
#include <testsupport/temp_dir.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"
#include "fixture_file_test.h"

namespace {

using nlohmann::json;

std::vector<json> runJson(const hwrtool::Args& args, const std::string& input, int* code,
                          std::string* err = nullptr) {
    std::istringstream in(input);
    std::ostringstream out, e;
    *code = hwrtool::run(args, in, out, e);
    if (err) *err = e.str();
    std::vector<json> lines;
    std::istringstream o(out.str());
    for (std::string l; std::getline(o, l);)
        lines.push_back(json::parse(l));
    return lines;
}

// Three square characters of one stroke each, of different sizes, on one ink line with their "chars".
json page() {
    json strokes = json::array(), chars = json::array();
    const int boxes[3][3] = {{100, 130, 60}, {260, 100, 120}, {480, 150, 20}};
    int i = 0;
    for (const auto& b : boxes) {
        const int l = b[0], t = b[1], r = b[0] + b[2], bt = b[1] + b[2];
        json s = json::array();
        for (int k = 0; k <= 10; ++k)
            s.push_back({l + (r - l) * k / 10, t});
        for (int k = 0; k <= 10; ++k)
            s.push_back({r, t + (bt - t) * k / 10});
        strokes.push_back(s);
        chars.push_back({{"box", {l, t, r, bt}}, {"strokes", {i++}}, {"text", "\u4e00"}});
    }
    return json{{"strokes", strokes}, {"chars", chars}};
}

class BeautifyTool : public hwrtooltest::FixtureFileTest {
  protected:
    BeautifyTool() : FixtureFileTest("hwrbeautify") {}
};

TEST_F(BeautifyTool, WithoutBeautifyOrTargetTheInkComesBack) {
    // Both builds, a character mode and a word mode (whose lines come from the ink alone).
    const json in = page();
    for (const hwrtool::Args& extra :
         {hwrtool::Args{"--mode", "0"}, hwrtool::Args{"--mode", "5"}, hwrtool::Args{"--mode", "0", "--eng"},
          hwrtool::Args{"--mode", "5", "--eng"}}) {
        hwrtool::Args args{"beautify-r", "--no-beautify", "--data", data_};
        args.insert(args.end(), extra.begin(), extra.end());
        int code = -1;
        const auto out = runJson(args, in.dump() + "\n", &code);
        ASSERT_EQ(out.size(), 1u) << extra[1];
        EXPECT_EQ(code, 0) << extra[1];
        EXPECT_EQ(out[0]["status"], 0) << extra[1];
        EXPECT_EQ(out[0]["strokes"], in["strokes"]) << extra[1];
    }
}

TEST_F(BeautifyTool, EachEntryAnswersWithItsStatusAndStrokes) {
    int code = -1;
    const std::string in = page().dump() + "\n";
    auto out = runJson(
        {"beautify-r", "--mode", "0", "--target", "200", "--area", "2000,2000", "--data", data_}, in, &code);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(code, 0);
    EXPECT_NE(out[0]["strokes"], page()["strokes"]);
    out = runJson({"boundary", "--mode", "0", "--area", "4000,4000", "--data", data_}, in, &code);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(code, 0);
    for (const char* key : {"fontSize", "maxFontSize", "gridFontSize", "gridInnerSize", "gridCellSize"})
        EXPECT_TRUE(out[0].contains(key)) << key;
    out = runJson({"grid", "--mode", "0", "--cell", "100,100", "--data", data_}, in, &code);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out[0]["strokes"].size(), 3u);
    // --png draws each page's input and output side by side.
    const std::string png = (dir_ / "grid.png").string();
    out =
        runJson({"grid", "--mode", "0", "--cell", "100,100", "--png", png, "--data", data_}, in + in, &code);
    EXPECT_EQ(code, 0);
    const platform::ImagePtr image = platform::Image::fromPNGFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), 1000);
    EXPECT_EQ(image->pixelsHigh(), 1000);
    // The grid has no word mode: the status is printed and the exit code says so.
    out = runJson({"grid", "--mode", "5", "--cell", "100,100", "--data", data_}, in, &code);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["status"], 254);
    EXPECT_EQ(code, 1);
}

// With --recognize the characters come from page recognition of the ink: the same answer as a line whose
// "chars" are what `hwr page` prints for that ink.
TEST_F(BeautifyTool, RecognizedCharactersServeInPlaceOfTheLineList) {
    const json bare{{"strokes", page()["strokes"]}};
    int code = -1;
    const auto read = runJson({"page", "--data", data_}, bare.dump() + "\n", &code);
    ASSERT_EQ(code, 0);
    json given = bare;
    given["chars"] = json::array();
    for (const json& l : read)
        if (l.contains("char"))
            given["chars"].push_back({{"box", l["box"]}, {"strokes", l["strokes"]}, {"text", l["char"]}});
    ASSERT_EQ(given["chars"].size(), 3u);

    const hwrtool::Args grid{"grid", "--mode", "0", "--cell", "100,100", "--data", data_};
    runJson(grid, bare.dump() + "\n", &code);
    EXPECT_EQ(code, 1);  // no "chars" and no --recognize
    hwrtool::Args recognizing = grid;
    recognizing.push_back("--recognize");
    const auto recognized = runJson(recognizing, bare.dump() + "\n", &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(recognized.size(), 1u);
    EXPECT_EQ(recognized, runJson(grid, given.dump() + "\n", &code));
    // The page is read with the plain build only.
    recognizing.push_back("--eng");
    runJson(recognizing, bare.dump() + "\n", &code);
    EXPECT_EQ(code, 2);
}

TEST_F(BeautifyTool, BadOptionsAndLinesAreRefused) {
    struct Case {
        hwrtool::Args args;
        int code;
    };
    const std::string in = page().dump() + "\n";
    const Case cases[] = {
        {{"beautify-r", "--data", data_}, 2},                                   // no mode
        {{"beautify-r", "--mode", "zz", "--data", data_}, 2},                   // not hexadecimal
        {{"boundary", "--mode", "0", "--data", data_}, 2},                      // no area
        {{"grid", "--mode", "0", "--cell", "0,100", "--data", data_}, 2},       // empty cell
        {{"beautify-r", "--mode", "0", "--target", "-3", "--data", data_}, 2},  // negative target
        {{"grid", "--mode", "0", "--cell", "100,100", "--bogus", "1", "--data", data_}, 2},
    };
    for (const Case& c : cases) {
        int code = -1;
        std::string err;
        runJson(c.args, in, &code, &err);
        EXPECT_EQ(code, c.code) << c.args[0] << " " << c.args[1];
        EXPECT_FALSE(err.empty());
    }
    // A character mode line without chars, or with a stroke index beyond the page, is rejected alone.
    json noChars = page(), farStroke = page();
    noChars.erase("chars");
    farStroke["chars"][0]["strokes"] = {7};
    int code = -1;
    const auto out = runJson({"beautify-r", "--mode", "0", "--data", data_},
                             noChars.dump() + "\n" + farStroke.dump() + "\n" + in, &code);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].contains("error"));
    EXPECT_TRUE(out[1].contains("error"));
    EXPECT_EQ(out[2]["status"], 0);
    EXPECT_EQ(code, 1);
}

}  // namespace

namespace {

// Three words of three humps each, one stroke a hump; the words far apart.
json threeWords() {
    json strokes = json::array();
    int x = 60;
    for (int w = 0; w < 3; ++w, x += 200)
        for (int h = 0; h < 3; ++h, x += 90) {
            json s = json::array();
            for (int k = 0; k <= 20; ++k)
                s.push_back({x + 2 * k, 300 - 5 * k});
            for (int k = 0; k <= 20; ++k)
                s.push_back({x + 40 + 2 * k, 200 + 5 * k});
            strokes.push_back(s);
        }
    return json{{"strokes", strokes}};
}

TEST_F(BeautifyTool, WordTreePrintsEachLineWithItsWords) {
    for (const hwrtool::Args& extra : {hwrtool::Args{}, hwrtool::Args{"--eng", "--kind", "1"}}) {
        hwrtool::Args args{"wordtree", "--data", data_};
        args.insert(args.end(), extra.begin(), extra.end());
        int code = -1;
        const auto out = runJson(args, threeWords().dump() + "\n", &code);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(code, 0);
        const json& words = out[0]["words"];
        ASSERT_EQ(words.size(), 3u) << out[0].dump();
        for (int w = 0; w < 3; ++w) {
            EXPECT_EQ(words[w]["key"], w + 1);
            EXPECT_EQ(words[w]["strokes"], json::array({3 * w, 3 * w + 1, 3 * w + 2}));
        }
        // Boxes in the ink's own frame: y down, top above bottom.
        EXPECT_EQ(words[0]["box"], json::array({60, 200, 320, 300}));
        EXPECT_EQ(out[0]["box"][0], 60);
    }
}

}  // namespace
