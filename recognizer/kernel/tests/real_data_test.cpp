// With the generated recognition data file (build/data/qzenbig.bin): a line of CJK characters written
// side by side reads back in order. Skipped when the file has not been built.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace hwrtest
