// With the generated recognition data file (build/data/qzenbig.bin): a line of CJK characters written
// side by side reads back in order. Skipped when the file has not been built.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "hwrkernel/data_layout.h"
#include "platform/file_io.h"

#include "lines_fixture.h"

namespace hwrtest {
namespace {

TEST(RealData, FiveCharactersSideBySideReadBackInOrder) {
    const std::string path = std::string(HWR_DATA_DIR) + "/qzenbig.bin";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not built";
    void* handle = nullptr;
    uint32_t length = 0;
    void* base = QZHWRBuildFileMapping(path.c_str(), "QUORVINE_BIG", "r", &handle, &length);
    ASSERT_NE(base, nullptr);
    {
        Handle k(base);
        ASSERT_EQ(k.setUp(0x600), 0);
        // The fixture's own ink of these characters, not the data's stroke source.
        const uint16_t codes[5] = {0x5341, 0x4EBA, 0x5927, 0x5C71, 0x6728};  // 十 人 大 山 木
        std::vector<Stroke> strokes;
        for (int i = 0; i < 5; ++i)
            strokes = concat(strokes, char_strokes(codes[i], 500 * i, 0, 40));
        std::vector<point_type> list = page_list(strokes);
        std::vector<int16_t> out(8192, 0);
        ASSERT_EQ(QZHWRProcessPageSRF(k.get(), 1, list.data(), out.data(), 8192, 5), 0);
        const auto lines = read_result45(out.data(), true);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(first_codes(lines[0]), std::vector<uint16_t>(codes, codes + 5));
    }
    QZHWRReleaseFileMapping(base, handle, length);
}

// The horizontal composition table travels in the file, sorted for the kernel's bisection, and holds the
// pairs the line passes look for.
TEST(RealData, CarriesTheSideBySideCompositions) {
    const std::string path = std::string(HWR_DATA_DIR) + "/qzenbig.bin";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not built";
    const auto file = platform::readWholeFile(path);
    ASSERT_TRUE(file);
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>((*file)[at]) | (*file)[at + 1] << 8 | (*file)[at + 2] << 16 |
               static_cast<uint32_t>((*file)[at + 3]) << 24;
    };
    const size_t block =
        hwr::layout::kTableArea + u32(hwr::layout::kDirectoryOffset + 4 * hwr::layout::slot::kRad2MergeCode);
    ASSERT_LE(block + 4, file->size());
    const uint32_t n = u32(block);
    ASSERT_LE(block + 4 + 6 * static_cast<size_t>(n), file->size());
    std::vector<std::array<uint16_t, 3>> records(n);
    for (uint32_t i = 0; i < n; ++i)
        for (size_t k = 0; k < 3; ++k) {
            const size_t at = block + 4 + 6 * i + 2 * k;
            records[i][k] = static_cast<uint16_t>((*file)[at] | (*file)[at + 1] << 8);
        }
    EXPECT_GT(n, 1000u);
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));
    // 氵 + 工 = 江 and 亻 + 尔 = 你, as in the full character set.
    for (std::array<uint16_t, 3> want :
         {std::array<uint16_t, 3>{0x6C35, 0x5DE5, 0x6C5F}, std::array<uint16_t, 3>{0x4EBB, 0x5C14, 0x4F60}})
        EXPECT_TRUE(std::binary_search(records.begin(), records.end(), want)) << want[2];
}

}  // namespace
}  // namespace hwrtest
