// The learn strings' ink list: groups, removal, and the ink file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "qzrecognizer/learn_ink_list.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace recognizer;

using Pairs = std::vector<std::pair<int, int>>;
Pairs learnedPairs(const std::vector<point_type>& points, std::size_t from = 0, std::size_t n = SIZE_MAX) {
    Pairs out;
    for (std::size_t i = from; i < points.size() && out.size() < n; ++i)
        out.emplace_back(points[i].x, points[i].y);
    return out;
}

// Three learn strings: one stroke at x = 1, two strokes at x = 2 and 3, one stroke at x = 4.
LearnInkList threeStrings() {
    LearnInkList ink;
    ink.appendLearnStringStrokes({{{1, 1}}});
    ink.appendLearnStringStrokes({{{2, 2}}, {{3, 3}}});
    ink.appendLearnStringStrokes({{{4, 4}}});
    return ink;
}

TEST(LearnInkListTest, GroupsStartAfterEachListEnd) {
    const LearnInkList ink = threeStrings();
    EXPECT_EQ(learnedPairs(ink.entries()),
              (Pairs{{1, 1}, {-1, 0}, {2, 2}, {-1, -1}, {3, 3}, {-1, 0}, {4, 4}, {-1, 0}}));
    EXPECT_EQ(ink.getShowStrokesWithIndex(0), 0u);
    EXPECT_EQ(ink.getShowStrokesWithIndex(1), 2u);
    EXPECT_EQ(ink.getShowStrokesWithIndex(2), 6u);
    EXPECT_EQ(ink.getShowStrokesWithIndex(3), std::nullopt);  // the third end is the last entry
    EXPECT_EQ(ink.getShowStrokesWithIndex(7), std::nullopt);
    EXPECT_EQ(ink.getShowStrokesWithIndex(-1), std::nullopt);
    EXPECT_EQ(ink.getCountWithpPointType(2), 4);
    EXPECT_EQ(ink.getCountWithpPointType(6), 2);
    EXPECT_EQ(ink.getCountWithpPointType(8), 0);
    EXPECT_EQ(LearnInkList().getShowStrokesWithIndex(0), std::nullopt);
}

TEST(LearnInkListTest, RemovingTheMiddleStringKeepsTheOthersInOrder) {
    LearnInkList ink = threeStrings();
    ink.removeLearnStringStrokeWithIndex(1);
    EXPECT_EQ(ink.length(), 4);
    const auto row1 = ink.getShowStrokesWithIndex(1);
    ASSERT_TRUE(row1);
    EXPECT_EQ(learnedPairs(ink.entries(), *row1, std::size_t(ink.getCountWithpPointType(*row1))),
              (Pairs{{4, 4}, {-1, 0}}));
    EXPECT_EQ(learnedPairs(ink.entries(), 0, 2), (Pairs{{1, 1}, {-1, 0}}));
}

TEST(LearnInkListTest, RemovingTheOnlyStringLeavesAnEmptyFile) {
    testsupport::TempDir dir;
    const std::string path = LearnInkList::inkFilePath((dir / "user.lrn").string());
    EXPECT_EQ(std::filesystem::path(path).filename(), "user.ink");
    LearnInkList ink;
    ink.appendLearnStringStrokes({{{5, 6}}});
    ASSERT_TRUE(ink.saveLearnStringShowStroke(path));
    EXPECT_EQ(std::filesystem::file_size(path), 8u);
    ink.removeLearnStringStrokeWithIndex(0);
    EXPECT_EQ(ink.length(), 0);
    ASSERT_TRUE(ink.saveLearnStringShowStroke(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(LearnInkListTest, InkFileRoundTripsLittleEndianEntries) {
    testsupport::TempDir dir;
    const std::string path = (dir / "user.ink").string();
    LearnInkList ink;
    ink.appendLearnStringStrokes({{{300, -2}}});
    ASSERT_TRUE(ink.saveLearnStringShowStroke(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0x2C, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));

    std::ofstream(path, std::ios::binary | std::ios::app) << "xyz";  // a torn last entry is not read
    LearnInkList loaded;
    loaded.loadLearnStringShowStroke(path);
    EXPECT_EQ(learnedPairs(loaded.entries()), (Pairs{{300, -2}, {-1, 0}}));
    loaded.loadLearnStringShowStroke((dir / "absent.ink").string());
    EXPECT_EQ(loaded.length(), 0);
}

}  // namespace
