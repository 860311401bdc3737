// Full-width and half-width forms and the Big5/GB conversion files.
#include "ocrcore/kernel_codepages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ocrcore/engine_entry.h"
#include "ocrcore/file_mapping.h"

namespace {

using ocr::FullToHalfChar;
using ocr::HalfToFullChar;

TEST(KernelCodePages, FullWidthFormsByCodePage) {
    struct Case {
        char ascii;
        int cp;
        std::uint16_t full;
    };
    const Case cases[] = {
        {'a', 0, 0xA2E9}, {'v', 0, 0xA2FE}, {'w', 0, 0xA340}, {'z', 0, 0xA343}, {'A', 0, 0xA2CF},
        {'0', 0, 0xA2AF}, {'!', 0, 0xA149}, {'}', 0, 0xA1A2}, {'a', 1, 0xA3E1}, {'w', 1, 0xA3F7},
        {'A', 1, 0xA3C1}, {'1', 1, 0xA3B1}, {'$', 1, 0xA1E7}, {'A', 2, 0x8260}, {'a', 2, 0x8281},
        {'9', 2, 0x8258}, {'"', 2, 0x818D}, {'~', 3, '~'},    {'"', 3, 0xA3A2}, {'A', 4, 'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HalfToFullChar(static_cast<std::uint16_t>(c.ascii), c.cp), c.full)
            << c.ascii << " cp " << c.cp;
        if (c.full != static_cast<std::uint16_t>(c.ascii)) {
            EXPECT_EQ(FullToHalfChar(c.full, c.cp), static_cast<std::uint16_t>(c.ascii))
                << c.ascii << " cp " << c.cp;
        }
    }
    for (char mark : {'.', '/', '\\', '_', '|', '~'})
        for (int cp = 0; cp < 4; ++cp)
            EXPECT_EQ(HalfToFullChar(static_cast<std::uint16_t>(mark), cp), static_cast<std::uint16_t>(mark));
}

TEST(KernelCodePages, ToFullWidthStoresTheLeadByteLow) {
    std::uint16_t codes[] = {'A', '1', 0x4E2D, '.'};
    EXPECT_EQ(ocr::ToFullWidth(codes, 4, 1), 1);
    EXPECT_EQ(codes[0], 0xC1A3);
    EXPECT_EQ(codes[1], 0xB1A3);
    EXPECT_EQ(codes[2], 0x4E2D);
    EXPECT_EQ(codes[3], '.');
    std::uint16_t wide[] = {0xA3C1, 'x'};
    ocr::ToHalfWidth(wide, 2, 1);
    EXPECT_EQ(wide[0], 'A');
    EXPECT_EQ(wide[1], 'x');
}

TEST(KernelCodePages, FindCode16) {
    const std::uint16_t list[] = {5, 7, 9, 7, 0};
    EXPECT_EQ(ocr::FindCode16(7, list), 1);
    EXPECT_EQ(ocr::FindCode16(8, list), -1);
    const std::uint16_t empty[] = {0};
    EXPECT_EQ(ocr::FindCode16(0, empty), -1);
}

// Files mapped and released, and their bytes, since the test began.
class Big5GbMaps : public ::testing::Test {
  protected:
    void SetUp() override { start_ = ocr::OcrFileMappingTally(); }
    void TearDown() override { ocr::OcrSetDataDirectory(""); }
    int Mapped() const { return ocr::OcrFileMappingTally().mapped - start_.mapped; }
    int Released() const { return ocr::OcrFileMappingTally().released - start_.released; }
    std::uint64_t ReleasedBytes() const {
        return ocr::OcrFileMappingTally().releasedBytes - start_.releasedBytes;
    }
    ocr::FileMappingTally start_;
};

std::uint16_t Unit(const void* base, std::size_t index) {
    std::uint16_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + 16 + 2 * index, 2);
    return v;
}

// Whether the sorted pairs of a mapped file hold source -> target.
bool Holds(const void* base, std::uint32_t size, std::uint16_t source, std::uint16_t target) {
    const std::uint32_t pairs = (size - 16) / 4;
    for (std::uint32_t i = 0; i < pairs; ++i)
        if (Unit(base, 2 * i) == source) return Unit(base, 2 * i + 1) == target;
    return false;
}

TEST_F(Big5GbMaps, BothGeneratedFilesAreMappedFromTheDataDirectoryAndUnmapped) {
    ocr::OcrSetDataDirectory(OCR_DATA_DIR);
    ocr::Big5GbMaps maps{};
    ASSERT_EQ(ocr::LoadBig5GbMaps(&maps), 1);
    ASSERT_EQ(Mapped(), 2);
    ASSERT_GT(maps.big5GbSize, 16u);
    EXPECT_EQ(std::memcmp(maps.big5Gb, ocr::kCodePageMapMagic, 8), 0);
    std::uint32_t count;
    std::memcpy(&count, static_cast<const std::uint8_t*>(maps.big5Gb) + 8, 4);
    EXPECT_EQ(maps.big5GbSize, 16 + 4 * count);
    for (std::uint32_t i = 1; i < count; ++i)
        ASSERT_LT(Unit(maps.big5Gb, 2 * (i - 1)), Unit(maps.big5Gb, 2 * i));
    EXPECT_TRUE(Holds(maps.big5Gb, maps.big5GbSize, 0xA4A4, 0xD6D0));  // the character for "middle"
    EXPECT_TRUE(Holds(maps.gbBig5, maps.gbBig5Size, 0xD6D0, 0xA4A4));
    EXPECT_EQ(ocr::LoadBig5GbMaps(&maps), 1);  // already mapped: nothing mapped again
    EXPECT_EQ(Mapped(), 2);
    const std::uint64_t bytes = std::uint64_t{maps.big5GbSize} + maps.gbBig5Size;
    ocr::UnloadBig5GbMaps(&maps);
    EXPECT_EQ(Released(), 2);
    EXPECT_EQ(ReleasedBytes(), bytes);
    EXPECT_EQ(maps.big5Gb, nullptr);
    EXPECT_EQ(maps.gbBig5Size, 0u);
}

TEST_F(Big5GbMaps, AMissingFileGivesZero) {
    ocr::OcrSetDataDirectory("/nonexistent/ocr/data");
    ocr::Big5GbMaps maps{};
    EXPECT_EQ(ocr::LoadBig5GbMaps(&maps), 0);
    EXPECT_EQ(maps.big5Gb, nullptr);
    ocr::UnloadBig5GbMaps(&maps);
    EXPECT_EQ(Mapped(), 0);
    EXPECT_EQ(Released(), 0);
}

}  // namespace
