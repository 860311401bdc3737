// The generated maps are sorted for bisection and hold the pairs the kernel's conversions rely on.
#include <gtest/gtest.h>
#include <hwrcodemaps/code_maps.h>

#include <algorithm>

namespace hwr::codemaps {
namespace {

// Checks the order, ranges and sample entries of the generated maps, and the arithmetic of the
// Big5 user areas. Pair lookups go through a bisection that returns the first match, or 0 for
// none, so it relies on the sorting that the first test checks.
uint16_t partner(std::span<const CodePair> map, uint16_t code) {
    auto it = std::lower_bound(map.begin(), map.end(), code,
                               [](const CodePair& p, uint16_t c) { return p.from < c; });
    return it != map.end() && it->from == code ? it->to : 0;
}

TEST(CodeMaps, SortedAndWellFormed) {
    auto sorted = [](std::span<const CodePair> m) {
        return std::is_sorted(m.begin(), m.end(),
                              [](const CodePair& a, const CodePair& b) { return a.from < b.from; });
    };
    EXPECT_TRUE(sorted(big5_to_gb()));
    EXPECT_TRUE(sorted(gb_to_big5()));
    EXPECT_GT(big5_to_gb().size(), 13000u);
    auto byCode = private_by_code(), byCp = private_by_code_point();
    // Must stop the test on failure, since the loop below indexes both spans by one size.
    ASSERT_EQ(byCode.size(), byCp.size());
    EXPECT_GT(byCode.size(), 1000u);
    // The strict comparisons also rule out repeated codes and code points.
    for (size_t i = 1; i < byCode.size(); ++i) {
        EXPECT_LT(byCode[i - 1].code, byCode[i].code);
        EXPECT_LT(byCp[i - 1].codePoint, byCp[i].codePoint);
    }
    for (const auto& p : byCode) {
        EXPECT_GE(p.code, 0xE000);
        EXPECT_LE(p.code, 0xF7EE);
        EXPECT_TRUE(p.codePoint > 0xFFFF || (p.codePoint >= 0x9FC7 && p.codePoint <= 0x9FCB));
    }
}

TEST(CodeMaps, TraditionalAndSimplified) {
    EXPECT_EQ(partner(big5_to_gb(), 0x9F8D), 0x9F99);  // 龍 -> 龙
    EXPECT_EQ(partner(big5_to_gb(), 0x570B), 0x56FD);  // 國 -> 国
    EXPECT_EQ(partner(big5_to_gb(), 0x4E00), 0x4E00);  // 一 stays
    EXPECT_EQ(partner(gb_to_big5(), 0x9F99), 0x9F8D);
}

TEST(CodeMaps, Big5UserAreas) {
    EXPECT_EQ(big5_private_code(0xFA40), 0xE000);
    // The last cell of its block, 0xE311 + 18 * 157 + 156, lies just before the next block's base.
    EXPECT_EQ(big5_private_code(0xA0FE), 0xEEB7);
    EXPECT_EQ(big5_private_code(0x8140), 0xEEB8);
    EXPECT_EQ(big5_private_code(0xC6A1), 0xF6B1);
    // Two rows on, less the 63 skipped cells: 0xF6B1 + 314 + 156 - 63.
    EXPECT_EQ(big5_private_code(0xC8FE), 0xF848);
    EXPECT_EQ(big5_private_code(0xA440), 0);  // a standard Big5 character
}

}  // namespace
}  // namespace hwr::codemaps
