// Box components: runs joined across rows by eight-connectivity, components that merge where a run bridges
// them, the 1-bit image build with rows counted from the bottom, and a list rebuilt without leaking.
#include "ocrcharrec/box_components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocrcore/ocr_image.h"
#include "one_bit_rows.h"

namespace ocr {
namespace {

// Rows from the top, '#' ink.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    explicit Bitmap(const std::vector<std::string>& rows)
        : w(static_cast<int>(rows[0].size())), h(static_cast<int>(rows.size())) {
        for (const std::string& r : rows)
            for (char c : r)
                pixels.push_back(c == '#');
    }
};

std::vector<BoxComponent> Components(const Bitmap& b) {
    BoxComponentList list{};
    EXPECT_TRUE(BitmapComponentsBuild(b.w, b.h, b.pixels.data(), &list));
    std::vector<BoxComponent> out;
    for (const BoxComponent* c = list.head; c != nullptr; c = c->next)
        out.push_back(*c);
    EXPECT_EQ(out.size(), list.count);
    BoxComponentsFree(&list);
    EXPECT_EQ(list.head, nullptr);
    return out;
}

TEST(BitmapComponents, RunsJoinAndMerge) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<std::vector<int>> boxes;  // left, top, right, bottom, pixels
    } cases[] = {
        {"a U shape merges on the row of its bowl", {"#...#", "#...#", "#####"}, {{0, 0, 4, 2, 9}}},
        {"runs touching diagonally are one", {"##...", "..##."}, {{0, 0, 3, 1, 4}}},
        {"one pixel wide", {"#", "#", ".", "#"}, {{0, 0, 0, 1, 2}, {0, 3, 0, 3, 1}}},
        {"a blank row separates", {"###", "...", ".#."}, {{0, 0, 2, 0, 3}, {1, 2, 1, 2, 1}}},
        {"a bridge merges three arms", {"#.#.#", "#####"}, {{0, 0, 4, 1, 8}}},
        {"blank", {"...", "..."}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<BoxComponent> got = Components(Bitmap(c.rows));
        ASSERT_EQ(got.size(), c.boxes.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::vector<int> box = {got[i].left, got[i].top, got[i].right, got[i].bottom,
                                          got[i].pixels};
            EXPECT_EQ(box, c.boxes[i]) << c.what << " component " << i;
        }
    }
}

TEST(BitmapComponents, SmallOnesAreDropped) {
    BoxComponentList list{};
    const Bitmap b({"#....###", ".....###", ".....###"});
    ASSERT_TRUE(BitmapComponentsBuild(b.w, b.h, b.pixels.data(), &list));
    ASSERT_EQ(list.count, 2);
    ComponentListDropSmall(&list, 2);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.head, list.tail);
    EXPECT_EQ(list.head->left, 5);
    BoxComponentsFree(&list);
}

TEST(BoxComponentsImage, RowsCountFromTheBottomAndARebuildFreesTheOldList) {
    OcrImage image = testing::OneBitImage({"#..#", "#..#", "####", "....", ".##."});
    BoxComponentList list{};
    BoxComponentsBuild(image, PackedRect{0, 4, 3, 0}, &list);
    ASSERT_EQ(list.count, 2);
    // The bar at the bottom row first, then the U above it (rows 2-4 counted from the bottom).
    EXPECT_EQ((std::vector<int>{list.head->left, list.head->top, list.head->right, list.head->bottom}),
              (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ((std::vector<int>{list.tail->left, list.tail->top, list.tail->right, list.tail->bottom}),
              (std::vector<int>{0, 4, 3, 2}));
    EXPECT_EQ(list.head->pixels, 0);
    // A box over the U alone; the old nodes go first.
    BoxComponentsBuild(image, PackedRect{0, 4, 3, 2}, &list);
    EXPECT_EQ(list.count, 1);
    // An inverted box gives an empty list.
    BoxComponentsBuild(image, PackedRect{0, 1, 3, 2}, &list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    BoxComponentsFree(&list);
    OcrImageRelease(&image);
}

}  // namespace
}  // namespace ocr
