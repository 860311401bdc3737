// Mapping the data file, installing it with its directory checked against the file, the table-set switch
// and the data checksum.
#include "kernel/common/mapping_registry.h"
#include "kernel_fixture.h"
#include "setup/setup.h"

namespace hwrtest {
namespace {

namespace slot = hwr::layout::slot;

// A file of only a directory and one value: first words 1 and 2, slot 157 pointing at the value 8.
std::vector<uint8_t> hand_made_file() {
    // A slot holds an offset from kTableArea, so a directory left at 0 points at the value 8 that
    // starts there. CheckVersion takes that value as the number of bytes to sum, which are the
    // words 1 and 2.
    std::vector<uint8_t> f(hwr::layout::kTableArea + 4, 0);
    f[0] = 1;
    f[4] = 2;
    f[hwr::layout::kTableArea] = 8;
    return f;
}

// The work memory is read as the plain build's state, so this is for handles made with kPlain and
// after their Init.
hwr::plain::EngineState& state(Handle& k) {
    return *static_cast<hwr::plain::EngineState*>(k.get()->pPrivate);
}

TEST(FileMapping, ModesAndMissingFiles) {
    MappedFile file(hand_made_file());
    for (const char* mode : {"r", "R", "rw", "RW", "Rw"}) {
        void* h = reinterpret_cast<void*>(1);
        uint32_t len = 0;
        void* base = QZHWRBuildFileMapping(file.path().c_str(), "QUORVINE_BIG", mode, &h, &len);
        EXPECT_NE(base, nullptr) << mode;
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(len, hwr::layout::kTableArea + 4);
        EXPECT_EQ(QZHWRReleaseFileMapping(base, h, len), 0);
    }
    uint32_t len = 7;
    void* h = nullptr;
    // Mode w alone is refused, and the length goes from 7 to 0, so a failed call leaves no old
    // value behind.
    EXPECT_EQ(QZHWRBuildFileMapping(file.path().c_str(), "QUORVINE_BIG", "w", &h, &len), nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(QZHWRBuildFileMapping_eng("/nonexistent/qzenbig.bin", "QUORVINE_ENG", "r", &h, &len), nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(QZHWRReleaseFileMapping(nullptr, nullptr, 0), 0);
}

TEST(CheckVersion, BuildDateAndChecksumInBothBuilds) {
    MappedFile file(hand_made_file());
    for (const Build* b : {&kPlain, &kEnglish}) {
        Handle k(file.base(), *b);
        ASSERT_EQ(k.build().init(k.get()), 0) << b->name;
        uint32_t sum = 1;
        char text[12] = {};
        auto check = b == &kPlain ? QZHWRCheckVersion : QZHWRCheckVersion_eng;
        EXPECT_EQ(check(k.get(), &sum, text), 0);
        EXPECT_STREQ(text, b == &kPlain ? "Jul 30 2015" : "Apr 15 2015");
        // Length 8 covers the words 1 and 2: the sum is 3 and its complement 0xFFFFFFFC.
        EXPECT_EQ(sum, 0xFFFFFFFCu);
        EXPECT_EQ(check(k.get(), &sum, nullptr), 254);
        EXPECT_EQ(check(nullptr, &sum, text), 6);
    }
}

TEST(CheckVersion, UnusableChecksumLengthsGiveZero) {
    for (uint32_t length : {0u, 6u, 4096u}) {  // 0, not a multiple of 4, past the end of the file
        std::vector<uint8_t> f = hand_made_file();
        std::memcpy(f.data() + hwr::layout::kTableArea, &length, 4);
        MappedFile file(f);
        Handle k(file.base());
        ASSERT_EQ(QZHWRInit(k.get()), 0);
        uint32_t sum = 1;
        char text[12];
        // An unusable length is not an error: Init and this call both return 0, and the sum is set
        // to 0.
        EXPECT_EQ(QZHWRCheckVersion(k.get(), &sum, text), 0);
        EXPECT_EQ(sum, 0u) << length;
    }
}

TEST(Install, DirectoryPointingPastTheEndIsRefused) {
    for (int s : {slot::kCharSubTables, slot::kSeqCode, slot::kSupportedTypes, slot::kRecordedStrokeCount}) {
        std::vector<uint8_t> f = fixture_bytes();
        set_slot(f, s, static_cast<uint32_t>(f.size()));
        MappedFile file(f);
        Handle k(file.base());
        EXPECT_EQ(QZHWRInit(k.get()), 2) << "slot " << s;
        // A refused Init leaves the handle refused: the calls after it give the same status 2,
        // while GetGBFromBIG5 gives 0.
        EXPECT_EQ(QZHWRSetType(k.get(), 0x7F), 2);
        EXPECT_EQ(QZHWRSetResolution(k.get(), 1000, 1000), 2);
        std::vector<int16_t> out(64, 0);
        const auto ink = hwr::fixture::page_ink(hwr::fixture::characters()[0]);
        EXPECT_EQ(QZHWRRecognize(k.get(), ink.data(), out.data()), 2);
        uint16_t partners[4];
        EXPECT_EQ(GetGBFromBIG5(k.get(), 0x570B, partners), 0);
    }
}

TEST(Install, ShortTablesGiveNoCandidatesWithoutACrash) {
    const auto& fx = fixture_bytes();
    // Slots count from kTableArea, so the header is taken off the file size. The offset is still
    // inside the file and Init accepts it, but lookups find a table of a single byte.
    const uint32_t lastByte = static_cast<uint32_t>(fx.size() - hwr::layout::kTableArea - 1);
    for (int s :
         {slot::kCharSubTables + 7, slot::kCharTemplateTable, slot::kCharActiveTables + 1, slot::kSeqCode}) {
        std::vector<uint8_t> f = fx;
        set_slot(f, s, lastByte);  // a table of one byte at the end of the file
        MappedFile file(f);
        Handle k(file.base());
        ASSERT_EQ(k.setUp(), 0);
        for (const auto& c : hwr::fixture::characters()) {
            if (c.typeBits != 0x600) continue;
            const auto codes = k.recognize(hwr::fixture::page_ink(c));
            // Chinese asked for and nothing found: the single unknown-character item.
            ASSERT_EQ(codes.size(), 1u) << "slot " << s;
            EXPECT_EQ(codes[0], 0xFF1F);
        }
    }
}

TEST(Install, CallersOwnBufferIsTrusted) {
    std::vector<uint8_t> copy = fixture_bytes();
    // A vector was never mapped, so no length is on record for its bytes, and setUp still has to
    // succeed. The vector must outlive the handle, which keeps the bare pointer.
    Handle k(copy.data());
    ASSERT_EQ(k.setUp(), 0);
    const auto& c = hwr::fixture::characters().back();
    const auto codes = k.recognize(hwr::fixture::page_ink(c));
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes[0], c.code);
}

TEST(Install, TableSetsByTypeAndNullRule) {
    std::vector<uint8_t> f = fixture_bytes();
    set_slot(f, slot::kSeqCodeClass1, 0);
    set_slot(f, slot::kHmmModels, 0);
    MappedFile file(f);
    Handle k(file.base());
    ASSERT_EQ(k.setUp(), 0);
    auto& st = state(k);
    // A slot of 0 is read in two ways: no table for hmmModels, but the first byte of the table
    // area for seqCodeClass1.
    EXPECT_EQ(st.hmmModels.base, nullptr);
    EXPECT_EQ(st.seqCodeClass1.base, static_cast<const uint8_t*>(file.base()) + hwr::layout::kTableArea);
    ASSERT_EQ(QZHWRSetType(k.get(), 0x7F), 0);
    const uint8_t* alnum = st.f.templateTable.base;
    EXPECT_EQ(alnum, st.alnumSet.templateTable.base);
    ASSERT_EQ(QZHWRSetType(k.get(), 0x80), 0);
    EXPECT_EQ(st.f.templateTable.base, st.charSet.templateTable.base);
    // This makes sure that the two table sets differ in the fixture; otherwise the comparisons
    // around it would hold whichever set was chosen.
    EXPECT_NE(st.f.templateTable.base, alnum);
    hwr::plain::CheckMappingArrayByType(st);
    EXPECT_EQ(st.f.templateTable.base, st.charSet.templateTable.base);
}

TEST(Install, NumberingConstantsComeFromTheFileOrDefaults) {
    {
        MappedFile file(fixture_bytes());
        Handle k(file.base());
        ASSERT_EQ(QZHWRInit(k.get()), 0);
        EXPECT_EQ(state(k).numbering[hwr::layout::kGroupSingleBound], 23u);
        EXPECT_EQ(state(k).numbering[hwr::layout::kSeqMainCodeFrom], 23157u);
        EXPECT_GT(state(k).recordedStrokeCount.size, 0u);
    }
    std::vector<uint8_t> f = fixture_bytes();
    // Without the table the bound falls back to 14; the file has 23 there, so the two sources can
    // be told apart.
    set_slot(f, slot::kNumberingConstants, 0);
    MappedFile file(f);
    Handle k(file.base());
    ASSERT_EQ(QZHWRInit(k.get()), 0);
    EXPECT_EQ(state(k).numbering[hwr::layout::kGroupSingleBound], 14u);
}

TEST(FileMapping, RegistryKnowsEachMappingUntilReleased) {
    std::vector<uint8_t> bytes = hand_made_file();
    testsupport::TempDir dir;
    const std::string path = (dir / "f.bin").string();
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // out before the file is mapped.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    void* h = nullptr;
    uint32_t len = 0;
    void* plain = QZHWRBuildFileMapping(path.c_str(), "QUORVINE_BIG", "r", &h, &len);
    void* eng = QZHWRBuildFileMapping_eng(path.c_str(), "QUORVINE_ENG", "r", &h, &len);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(eng, nullptr);
    EXPECT_EQ(hwr::common::mapped_length_from(plain), len);
    // An address inside a mapping gives what is left from there on, here 4 bytes less than the
    // whole.
    EXPECT_EQ(hwr::common::mapped_length_from(static_cast<uint8_t*>(eng) + 4), len - 4);
    EXPECT_FALSE(hwr::common::mapped_length_from(bytes.data()));
    // The same file is mapped twice, yet releasing one mapping must not drop the other's entry.
    QZHWRReleaseFileMapping(plain, h, len);
    EXPECT_FALSE(hwr::common::mapped_length_from(plain));
    EXPECT_EQ(hwr::common::mapped_length_from(eng), len);
    QZHWRReleaseFileMapping_eng(eng, h, len);
}

TEST(Install, DataChecksumFunction) {
    alignas(4) const uint8_t words[4] = {0x01, 0x00, 0x02, 0x00};
    // Read as 16-bit words the bytes are 1 and 2, with the sum 3 and the complement 0xFFFC.
    EXPECT_EQ(GetCheckSum(words, 4), static_cast<uint16_t>(~3u));
    EXPECT_EQ(GetCheckSum(words, 3), 0);
    EXPECT_EQ(GetCheckSum(nullptr, 4), 0);
    // The array is aligned to 4, so words + 1 is surely an odd address: the length of 2 is even,
    // and the 0 comes from the alignment.
    EXPECT_EQ(GetCheckSum(words + 1, 2), 0);
}

}  // namespace
}  // namespace hwrtest
