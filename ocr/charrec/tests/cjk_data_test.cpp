// The CJK classifier files: their table offsets, the writer's layout, the checks that refuse a damaged file,
// and the mappings that are made once, kept, and tried again after a failure.
#include "ocrcharrec/cjk_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ocrcore/engine_entry.h"
#include "ocrcore/file_mapping.h"
#include "testsupport/temp_dir.h"

namespace ocr {
namespace {

TEST(CjkClassifierLayout, TableOffsetsOfEachFile) {
    struct Case {
        CjkDataFile file;
        std::uint32_t codes, vectors, classStarts, size;
    } cases[] = {
        {CJK_TRAD, 431244, 552280, 4425432, 4425432 + 2 * 17441},
        {CJK_SIMP, 339324, 421722, 3058458, 3058458 + 2 * 8963},
        {CJK_KSC, 200706, 259258, 2132922, 2161708},  // with its Hangul table
    };
    for (const Case& c : cases) {
        const CjkTableOffsets o = CjkOffsets(CjkLayout(c.file));
        EXPECT_EQ(o.codes, c.codes) << c.file;
        EXPECT_EQ(o.vectors, c.vectors) << c.file;
        EXPECT_EQ(o.classStarts, c.classStarts) << c.file;
        EXPECT_EQ(o.size, c.size) << c.file;
    }
}

std::vector<std::uint8_t> Fixture(CjkDataFile file) {
    std::string error;
    std::vector<std::uint8_t> bytes = CjkEncodeData(file, CjkFixtureModel(file), &error);
    EXPECT_EQ(error, "");
    return bytes;
}

std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(CjkClassifierData, TheFixtureHoldsItsLayoutAndCodes) {
    for (int f = 0; f < CJK_FILE_COUNT; ++f) {
        const auto file = static_cast<CjkDataFile>(f);
        const std::vector<std::uint8_t> bytes = Fixture(file);
        ASSERT_EQ(bytes.size(), CjkOffsets(CjkLayout(file)).size);
        EXPECT_EQ(CjkValidateData(file, bytes.data(), bytes.size()), "");
        EXPECT_EQ(CjkMembersInUse(bytes.data()), CjkLayout(file).C);
    }
    // The first template of Big5 class 5400 is C67E, of class 5401 C940 (engine codes, lead byte low).
    const std::vector<std::uint8_t> trad = Fixture(CJK_TRAD);
    const CjkTableOffsets o = CjkOffsets(CjkLayout(CJK_TRAD));
    for (const auto& [cls, code] : {std::pair{0u, 0x40A4},
                                    {5400u, 0x7EC6},
                                    {5401u, 0x40C9},
                                    {13059u, 0xDCF9},
                                    {17346u, 'a'},
                                    {17398u, '0'}}) {
        const std::uint16_t first = U16(trad, o.classStarts + 2 * cls);
        EXPECT_EQ(U16(trad, o.codes + 2 * first), code) << cls;
    }
}

TEST(CjkClassifierData, DamagedFilesAreRefused) {
    const std::vector<std::uint8_t> good = Fixture(CJK_SIMP);
    const CjkTableOffsets o = CjkOffsets(CjkLayout(CJK_SIMP));
    struct Case {
        const char* what;
        std::size_t at;  // a 16-bit field to overwrite, or 0 to cut one byte
        std::uint16_t value;
    } cases[] = {
        {"one byte short", 0, 0},
        {"a class start past T", o.classStarts + 2 * 100, 41200},
        {"class starts not ascending", o.classStarts + 2 * 200, 1},
        {"a member offset past the list", kCjkMemberOffsetsOffset + 4 * 256 + 2, 3},
        {"member offsets not ascending", kCjkMemberOffsetsOffset + 4 * 1, 9000},
        {"a member class of C", kCjkMemberListOffset + 2 * 7, 8962},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        if (c.at == 0) {
            bad.pop_back();
        } else {
            bad[c.at] = static_cast<std::uint8_t>(c.value & 0xFF);
            bad[c.at + 1] = static_cast<std::uint8_t>(c.value >> 8);
        }
        EXPECT_NE(CjkValidateData(CJK_SIMP, bad.data(), bad.size()), "") << c.what;
    }
    std::string error;
    CjkClassifierModel model = CjkFixtureModel(CJK_JIS);
    model.codes.pop_back();
    EXPECT_TRUE(CjkEncodeData(CJK_JIS, model, &error).empty());
    EXPECT_NE(error, "");
}

TEST(CjkClassifierData, TheChineseFileOfADescriptor) {
    struct Case {
        std::uint16_t mode, charset;
        CjkDataFile file;
    } cases[] = {
        {0x00, 0x20, CJK_TRAD},  // no CJK in the mode word: traditional whatever the charset says
        {0x10, 0x20, CJK_SIMP}, {0x20, 0x10, CJK_TRAD},
        {0x30, 0x30, CJK_TRAD},  // both scripts read the traditional file
        {0x10, 0x00, CJK_TRAD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CocrDataFileOf(c.mode, c.charset), c.file) << c.mode << ' ' << c.charset;
}

// Files mapped and released since the test began.
FileMappingTally gStart;
int Maps() {
    return OcrFileMappingTally().mapped - gStart.mapped;
}
int Unmaps() {
    return OcrFileMappingTally().released - gStart.released;
}

class CjkMapping : public ::testing::Test {
  protected:
    void SetUp() override {
        gStart = OcrFileMappingTally();
        OcrSetDataDirectory(dir_.path().c_str());
    }
    void TearDown() override {
        for (int f = 0; f < CJK_FILE_COUNT; ++f)
            CjkUnloadData(static_cast<CjkDataFile>(f));
    }
    void Write(CjkDataFile file, std::vector<std::uint8_t> bytes) {
        std::ofstream out(dir_.path() / CjkLayout(file).name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    testsupport::TempDir dir_;
};

TEST_F(CjkMapping, AFileIsMappedOnceAndBothChineseFilesStay) {
    Write(CJK_TRAD, Fixture(CJK_TRAD));
    CjkDataRefs refs;
    EXPECT_EQ(CjkMapData(CJK_SIMP, &refs), 0);  // missing
    ASSERT_EQ(CjkMapData(CJK_TRAD, &refs), 1);
    ASSERT_EQ(CjkMapData(CJK_TRAD, &refs), 1);
    EXPECT_EQ(Maps(), 1);
    EXPECT_EQ(refs.shift, 7);
    EXPECT_EQ(refs.hangul, nullptr);
    EXPECT_EQ(refs.codes[refs.classStarts[5401]], 0x40C9);
    EXPECT_EQ(refs.dequant[0], -16 * 128);
    // The missing file is tried again once it is there; both stay mapped.
    Write(CJK_SIMP, Fixture(CJK_SIMP));
    ASSERT_EQ(CjkMapData(CJK_SIMP, &refs), 1);
    EXPECT_TRUE(CjkDataMapped(CJK_TRAD));
    EXPECT_TRUE(CjkDataMapped(CJK_SIMP));
    EXPECT_EQ(Maps(), 2);
}

TEST_F(CjkMapping, ADamagedFileIsNotKeptAndIsTriedAgain) {
    std::vector<std::uint8_t> bytes = Fixture(CJK_KSC);
    bytes.pop_back();
    Write(CJK_KSC, bytes);
    CjkDataRefs refs;
    EXPECT_EQ(CjkMapData(CJK_KSC, &refs), 0);
    EXPECT_FALSE(CjkDataMapped(CJK_KSC));
    EXPECT_EQ(Unmaps(), 1);
    Write(CJK_KSC, Fixture(CJK_KSC));
    ASSERT_EQ(CjkMapData(CJK_KSC, &refs), 1);
    EXPECT_EQ(refs.shift, 6);
    EXPECT_NE(refs.hangul, nullptr);
    EXPECT_EQ(refs.codes[refs.classStarts[2349]], 0xFEC8);  // C8FE
}

}  // namespace
}  // namespace ocr
