// hwr analyze over generated pages: one JSON line a page with the progress, shapes and free strokes; a
// failed page exits 1, a line that is no ink exits 2; --png draws the findings.
#include <gtest/gtest.h>
#include <testsupport/ink_pages.h>
#include <testsupport/temp_dir.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"

namespace {

using namespace testsupport::ink;

std::string InkLine(const Strokes& strokes) {
    nlohmann::json a = nlohmann::json::array();
    for (const Stroke& s : strokes) {
        nlohmann::json st = nlohmann::json::array();
        for (point_type p : s)
            st.push_back({p.x, p.y});
        a.push_back(st);
    }
    return nlohmann::json{{"strokes", a}}.dump() + "\n";
}

int RunHwr(const hwrtool::Args& args, const std::string& input, std::vector<nlohmann::json>* lines) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = hwrtool::run(args, in, out, err);
    std::istringstream o(out.str());
    for (std::string l; std::getline(o, l);)
        lines->push_back(nlohmann::json::parse(l));
    return code;
}

TEST(AnalyzeCommandTest, PrintsShapesAndDrawsThem) {
    Strokes page = Rectangle(500, 500, 2500, 2500);
    Add(page, {Segment(500, 4000, 5000, 4000)});
    testsupport::TempDir dir("hwr_analyze");
    const std::string png = (dir / "page.png").string();
    std::vector<nlohmann::json> lines;
    ASSERT_EQ(RunHwr({"analyze", "--mode", "4", "--png", png}, InkLine(page), &lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json& r = lines[0];
    EXPECT_EQ(r["status"], 0);
    EXPECT_EQ(r["progress"], nlohmann::json({9, 39, 99, 99}));
    ASSERT_EQ(r["shapes"].size(), 2u);
    EXPECT_EQ(r["shapes"][0]["kind"], ShapeKindSquare);
    EXPECT_EQ(r["shapes"][0]["inside"], nlohmann::json({500, 500, 2500, 2500}));
    EXPECT_EQ(r["shapes"][1]["kind"], ShapeKindPolyline);
    EXPECT_EQ(r["shapes"][1]["strokes"], nlohmann::json({1}));
    EXPECT_GT(std::filesystem::file_size(png), 100u);
}

TEST(AnalyzeCommandTest, FailedPagesAndBadLines) {
    std::vector<nlohmann::json> lines;
    // Text lines need a kernel handle: without --data the page fails, the next one still runs.
    const std::string two = InkLine({Segment(0, 0, 900, 0)}) + InkLine(Rectangle(0, 0, 900, 900));
    EXPECT_EQ(RunHwr({"analyze", "--mode", "1"}, two, &lines), 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["status"], 253);
    EXPECT_EQ(lines[1]["status"], 253);
    lines.clear();
    EXPECT_EQ(RunHwr({"analyze", "--mode", "4"}, "{\"strokes\": 5}\n", &lines), 2);
    EXPECT_EQ(RunHwr({"analyze"}, "", &lines), 2);
    EXPECT_EQ(RunHwr({"analyze", "--mode", "x"}, "", &lines), 2);
}

}  // namespace
