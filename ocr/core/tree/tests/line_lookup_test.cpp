#include "ocrcore/line_lookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace ocr {
namespace {

TEST(OcrFindLine, CountsLinesAcrossGroups) {
    std::vector<OcrNode> nodes(32);
    OcrNodeList list{};
    bListConstructor(nodes.data(), &list, 32, 32, 10);
    EXPECT_EQ(OcrFindLine(&list, 0), nullptr);
    OcrNode* g1 = RequestGroup(&list, nullptr, nullptr, PackedRect{}, 0);
    OcrNode* a = RequestLine(&list, g1, nullptr, nullptr, PackedRect{}, 0);
    OcrNode* b = RequestLine(&list, g1, a, nullptr, PackedRect{}, 0);
    OcrNode* g2 = RequestGroup(&list, g1, nullptr, PackedRect{}, 0);
    OcrNode* c = RequestLine(&list, g2, nullptr, nullptr, PackedRect{}, 0);
    EXPECT_EQ(OcrFindLine(&list, 0), a);
    EXPECT_EQ(OcrFindLine(&list, 1), b);
    EXPECT_EQ(OcrFindLine(&list, 2), c);
    EXPECT_EQ(OcrFindLine(&list, 3), nullptr);
}

}  // namespace
}  // namespace ocr
