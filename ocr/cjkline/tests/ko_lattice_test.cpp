// The Korean form of the lattice: segment classes and statistics, cell scores, the segment limit of the
// entry, the mode-bit-17 byte, and the neighbour list and classifier files read through checked mappings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "langres/langres_services.h"
#include "lattice_fixture.h"
#include "ocrcharrec/cjk_data.h"
#include "ocrcharrec/neighbour_lists.h"
#include "ocrcjkline/ko_verify.h"
#include "ocrcore/engine_entry.h"
#include "testsupport/temp_dir.h"

namespace ocr {
namespace {

using cjktest::Box;
using cjktest::Cand;
using cjktest::Lattice;
using cjktest::LinePage;
using cjktest::Script;
using cjktest::ScriptedReader;

constexpr EngineCharCode kGa = Dbcs(0xB0A1);  // 가

TEST(KoSegments, ClassWordsAndEnclosedSegments) {
    struct Row {
        int w, h;
        std::uint16_t cls;
    };
    const Row rows[] = {{10, 25, kocr::SEG_CLASS_TALL},
                        {10, 15, kocr::SEG_CLASS_UPRIGHT},
                        {25, 10, kocr::SEG_CLASS_WIDE},
                        {15, 10, kocr::SEG_CLASS_FLAT},
                        {10, 10, 0}};
    for (const Row& r : rows) {
        LinePage page;
        page.Add(Box(10, 60, 10 + r.w - 1, 60 - r.h + 1));
        Lattice l(page, false, 0, 0, true);
        EXPECT_EQ(l->segCount, 1);
        EXPECT_EQ(l->shapes[0], r.cls) << r.w << "x" << r.h;
    }
    // A small mark inside the previous segment's middle half is enclosed; the first segment never is.
    LinePage page;
    page.Add(Box(10, 80, 49, 41));
    page.Add(Box(52, 65, 55, 55));
    page.Add(Box(60, 80, 63, 41));
    Lattice l(page, false, 0, 0, true);
    EXPECT_EQ(l->shapes[0] & kocr::SEG_CLASS_ENCLOSED, 0);
    EXPECT_NE(l->shapes[1] & kocr::SEG_CLASS_ENCLOSED, 0);
    EXPECT_EQ(l->shapes[2] & kocr::SEG_CLASS_ENCLOSED, 0);
    EXPECT_EQ(l->gaps[0], 2);
}

TEST(KoSegments, SizeStatistics) {
    struct Row {
        std::vector<std::int16_t> values;
        int flag;
        float typical, second;
    };
    const Row rows[] = {
        {{30, 30, 31, 29, 4}, 0, 29.0f, 0.0f},  // the small 4 is left out of both groups
        {{}, 1, 0.0f, 0.0f},                    // the gaps of a one-segment line
        {{10, 10, 10, 40, 40, 40}, 0, 10.0f, 40.0f},
        {{10, 40, 40, 40}, 0, 40.0f, 0.0f},  // more large ones: one mode at their mean
        {{0, 0, 6}, 1, 6.0f, 0.0f},
    };
    for (const Row& r : rows) {
        float t = -1, s = -1;
        kocr::SegSizeStats(r.values.data(), static_cast<int>(r.values.size()), &t, &s, r.flag);
        EXPECT_FLOAT_EQ(t, r.typical) << r.values.size();
        EXPECT_FLOAT_EQ(s, r.second) << r.values.size();
    }
}

TEST(KoCells, ScoreByReading) {
    struct Row {
        EngineCharCode code;
        std::uint16_t distance;
        int w, h;
        std::int32_t score;
        EngineCharCode top;
    };
    const Row rows[] = {
        {':', 1000, 30, 30, 300, ':'},
        {'+', 1000, 30, 30, 1150, '+'},
        {kGa, 1900, 30, 30, 1950, kGa},                    // 2 x 1900 - 1850
        {kGa, 1000, 20, 40, 1300, kGa},                    // narrow Hangul: 150 x 40 / 20
        {Dbcs(0xA1AF), 1000, 20, 40, 1000, Dbcs(0xA1AF)},  // a closing quote is not penalised
        {'\'', 800, 6, 30, 800, '1'},  // taller than half the size: '1' first, the score kept
        {'\'', 800, 6, 10, 800, '\''},
    };
    for (const Row& r : rows) {
        ScriptedReader reader;
        LinePage page;
        page.Add(Box(10, 10 + r.h - 1, 10 + r.w - 1, 10));
        Lattice l(page, false, 0, 0, true);
        Script::Get().Set(10, 10 + r.w - 1, {{r.code, r.distance}, {'x', 2500}});
        kocr::SegCellClassify(l.get(), 0, 40, 0, 1);
        EXPECT_EQ(l->cells[0].score, r.score) << r.code;
        EXPECT_EQ(l->cells[0].cand.codes[0], r.top) << r.code;
    }
}

TEST(KoCells, ShapeWordsAndMultiSegmentCells) {
    EXPECT_EQ(kocr::CellShapeWord(80, 20, 40, false), 0x900);
    EXPECT_EQ(kocr::CellShapeWord(8, 8, 40, false), 0x400);
    EXPECT_EQ(kocr::CellShapeWord(10, 40, 40, false), 0xA00);
    EXPECT_EQ(kocr::CellShapeWord(15, 40, 40, false), 0x200);
    EXPECT_EQ(kocr::CellShapeWord(15, 40, 40, true), 0);
    EXPECT_EQ(kocr::CellShapeWord(15, 15, 40, false), 0x400);
}

TEST(KoCells, UnreadCellIsNoCharacter) {
    ScriptedReader reader;
    LinePage page;
    page.Add(Box(10, 40, 40, 10));
    Lattice l(page, false, 0, 0, true);
    kocr::SegCellClassify(l.get(), 0, 40, 0, 1);
    EXPECT_EQ(l->cells[0].cand.count, 0);
    EXPECT_EQ(l->cells[0].score, kCellScoreImpossible);
}

// A syllable of an untrained hand reads badly as a whole (1900, so its score doubles), its ㅈ and ㅣ well
// apart as X and 1; read well (900), the gap inside it asks for a re-split all the same. The refinement
// keeps a wide character whole rather than cut letters out of it; a letter read over the same ink is split.
TEST(KoRefine, WideCharacterIsNotCutIntoLetters) {
    const EngineCharCode ji = Dbcs(0xC1F6);  // 지
    struct Row {
        EngineCharCode whole;
        std::uint16_t distance;
        std::vector<EngineCharCode> codes;
    };
    const Row rows[] = {
        {ji, 1900, {ji}},
        {'W', 1900, {'X', '1'}},
        {ji, 900, {ji}},
    };
    for (const Row& r : rows) {
        ScriptedReader reader;
        LinePage page;
        page.Add(Box(10, 40, 24, 11));  // ㅈ
        page.Add(Box(29, 40, 32, 11));  // ㅣ
        Script::Get().Set(10, 32, {{r.whole, r.distance}});
        Script::Get().Set(10, 24, {{'X', 500}});
        Script::Get().Set(29, 32, {{'1', 300}});
        Lattice l(page, false, 0, 0, true);
        l.UsePath({{0, 2}}, 30);
        kocr::SegPathRefine(l.get());
        EXPECT_EQ(l.Codes(), r.codes) << r.whole << " " << r.distance;
    }
}

class KoLine : public ::testing::Test {
  protected:
    static int Read(LinePage& page, int modeBit17 = 0) {
        return KocrRecogLine(page.list(), page.line(), 0, 0, 0, modeBit17, page.image());
    }
    ScriptedReader reader_;
};

TEST_F(KoLine, SegmentLimit) {
    LinePage empty;
    EXPECT_EQ(Read(empty), 0);
    for (int n : {299, 300}) {
        Script::Get().Clear();
        LinePage page;
        for (int i = 0; i < n; ++i)
            page.Add(Box(4 + 4 * i, 30, 5 + 4 * i, 10));
        const int result = Read(page);
        EXPECT_EQ(result, n == 299 ? 1 : 0) << n;
        if (n == 300) {
            ASSERT_EQ(page.Chars().size(), 300u);
            EXPECT_EQ(page.Chars()[299]->box.left, 4 + 4 * 299);
            EXPECT_EQ(Script::Get().reads(), 0);
        }
    }
}

TEST_F(KoLine, OneNodeLineAndTheModeBit17Byte) {
    for (int word : {0x100, 0x101}) {
        LinePage page;
        page.Add(Box(10, 40, 40, 10));
        Script::Get().Set(10, 40, {{kGa, 900}});
        EXPECT_EQ(Read(page, word), 1);
        ASSERT_EQ(page.Chars().size(), 1u);
        EXPECT_EQ(page.Chars()[0]->cand.codes[0], kGa);
        EXPECT_EQ(Script::Get().lastDesc().extension, word & 0xFF) << word;
    }
}

TEST_F(KoLine, FiveSyllablesWithOneWideGapGetOneSpace) {
    LinePage page;
    const int lefts[] = {10, 45, 80, 140, 175};
    for (int left : lefts) {
        page.Add(Box(left, 40, left + 29, 11));
        Script::Get().Set(left, left + 29, {{kGa, 900}});
    }
    ASSERT_EQ(Read(page), 1);
    const std::vector<OcrNode*> nodes = page.Chars();
    ASSERT_EQ(nodes.size(), 6u);
    const OcrNode* space = nodes[3];
    EXPECT_EQ(space->cand.codes[0], ' ');
    EXPECT_EQ(space->cand.distances[0], 1849);
    EXPECT_EQ(space->box.left, 110);
    EXPECT_EQ(space->box.right, 139);
    EXPECT_EQ(space->box.top, 40);
    EXPECT_EQ(space->box.bottom, 11);
}

TEST_F(KoLine, PassesSwitchOffByName) {
    std::string unknown;
    EXPECT_FALSE(KocrSetPassesOff({"LineSpaceInsert", "NoSuchPass"}, &unknown));
    EXPECT_EQ(unknown, "NoSuchPass");
    // A Chinese pass name is no error: the Chinese recognizer takes it.
    ASSERT_TRUE(KocrSetPassesOff({"LineSpaceInsert", "PhraseMatchPass"}, &unknown));
    EXPECT_FALSE(KocrPassEnabled(KPASS_LINE_SPACE_INSERT));
    LinePage page;
    for (int left : {10, 45, 80, 140, 175}) {
        page.Add(Box(left, 40, left + 29, 11));
        Script::Get().Set(left, left + 29, {{kGa, 900}});
    }
    ASSERT_EQ(Read(page), 1);
    EXPECT_EQ(page.Chars().size(), 5u);
    ASSERT_TRUE(KocrSetPassesOff({}, &unknown));
    EXPECT_TRUE(KocrPassEnabled(KPASS_LINE_SPACE_INSERT));
}

// The neighbour list and the classifier file as the engine maps them: a record of 200 bytes and a kocr one
// byte short are read inside their mappings.
class KoFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        langres::OcrInstallLangresServices();
        OcrSetDataDirectory((dir_.path().string() + "/").c_str());
    }
    void TearDown() override {
        KoNeighbourListUnload();
        KocrUnloadData();
        SetKocrVerifierTable(nullptr);
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(dir_.path() / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static bool ReadWithNeighbour(EngineCharCode neighbour) {
        OcrImage image{};
        OcrImageCreate(&image, 40, 40, 1, 300, 300);
        std::memset(image.bits, 0xFF, static_cast<std::size_t>(DibStride(40, 1) * 40));
        for (int y = 5; y < 35; ++y)
            for (int x = 5; x < 35; ++x)
                if (x < 9 || y < 9) image.bits[y * DibStride(40, 1) + (x >> 3)] &= ~(0x80 >> (x & 7));
        CharBitmapDesc desc{0xD0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
        CharCandidates cand{};
        const bool ok = kocr::KocrRecogCropped(PackedRect{0, 39, 39, 0}, 0, &cand, neighbour, image, desc);
        OcrImageRelease(&image);
        return ok;
    }
    testsupport::TempDir dir_;
};

TEST_F(KoFiles, LongNeighbourRecordAndShortClassifierFile) {
    std::vector<std::vector<EngineCharCode>> records(7333);
    for (int k = 0; k < 100; ++k)
        records[0].push_back(KocrClassToCode(k));  // 200 bytes after 가
    Write("bphrase1.ksc", NeighbourListEncode(records));
    std::string error;
    std::vector<std::uint8_t> kocr = CjkEncodeData(CJK_KSC, CjkFixtureModel(CJK_KSC), &error);
    ASSERT_FALSE(kocr.empty()) << error;
    ASSERT_EQ(kocr.size(), 2161708u);
    Write("kocr", kocr);
    EXPECT_TRUE(ReadWithNeighbour(kGa));
    EXPECT_TRUE(ReadWithNeighbour(Dbcs(0xCAA1)));  // a Hanja beyond the list reads unrestricted
    ASSERT_NE(KocrVerifierTable(), nullptr);

    KocrUnloadData();
    kocr.pop_back();
    Write("kocr", kocr);
    EXPECT_FALSE(ReadWithNeighbour(kGa));
    EXPECT_EQ(KocrVerifierTable(), nullptr);  // refused: the verifier reads no table
}

}  // namespace
}  // namespace ocr
