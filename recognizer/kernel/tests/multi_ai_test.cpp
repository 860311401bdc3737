// Multi-character AI records and shape AI through the kernel's entry points.
#include <cstring>

#include "adaptation/adaptation.h"
#include "kernel_fixture.h"
#include "words/word_bridge.h"

namespace hwrtest {
namespace {

using hwr::fixture::characters;
using hwr::fixture::page_ink;

const hwr::fixture::Character& character(uint16_t code) {
    return fixture_character(code);
}

struct MultiHandle {
    MappedFile file{fixture_bytes()};
    std::vector<uint8_t> ai = std::vector<uint8_t>(65536, 0);
    std::vector<uint8_t> multi = std::vector<uint8_t>(65536, 0);
    Handle k{file.base()};
    MultiHandle() {
        k.get()->pExternalDict = ai.data();
        k.get()->pExternalDict_multi = multi.data();
        EXPECT_EQ(k.setUp(), 0);
    }
    HWRData* h() { return k.get(); }
    int count() { return multi[6] | (multi[7] << 8); }
    uint8_t* record(int i) { return multi.data() + 10 + 114 * i; }
};

const uint16_t kTh[] = {'t', 'h', 0};

TEST(MultiAi, BuildMergeAndRefuse) {
    MultiHandle m;
    const auto ink = page_ink(character('h'));
    ASSERT_EQ(QZHWRBuildAIRecord_Multi(m.h(), kTh, 0, ink.data()), 0);
    ASSERT_EQ(m.count(), 1);
    EXPECT_EQ(m.record(0)[3], 1);   // strokes of the ink
    EXPECT_EQ(m.record(0)[14], 1);  // built records are lower-case letters
    ASSERT_EQ(QZHWRBuildAIRecord_Multi(m.h(), kTh, 0, page_ink(character('h'), 8, 4).data()), 0);
    EXPECT_EQ(m.count(), 1);
    EXPECT_EQ(m.record(0)[2], 2);
    const uint16_t t[] = {'t', 0}, six[] = {'a', 'b', 'c', 'd', 'e', 'f', 0};
    EXPECT_EQ(QZHWRBuildAIRecord_Multi(m.h(), t, 0, ink.data()), 2);
    EXPECT_EQ(QZHWRBuildAIRecord_Multi(m.h(), six, 0, ink.data()), 2);
    EXPECT_EQ(m.count(), 1);
}

TEST(MultiAi, WordRecognitionReadsTheStoredString) {
    MultiHandle m;
    const uint16_t three[] = {'a', 'n', 'd', 0}, five[] = {'w', 'o', 'r', 'd', 's', 0};
    ASSERT_EQ(QZHWRBuildAIRecord_Multi(m.h(), three, 0, page_ink(character('h')).data()), 0);
    ASSERT_EQ(QZHWRBuildAIRecord_Multi(m.h(), five, 0, page_ink(character('7')).data()), 0);
    const hwr::plain::EngineState& st = *hwr::plain::state_of(m.h());
    struct Case {
        int index;
        std::vector<uint16_t> codes;
    };
    for (const Case& c :
         {Case{0, {'a', 'n', 'd'}}, Case{1, {'w', 'o', 'r', 'd', 's'}}, Case{2, {}}, Case{-1, {}}}) {
        uint16_t codes[5] = {};
        const int n = hwr::plain::MultiRecordCodes(st, c.index, codes);
        EXPECT_EQ(std::vector<uint16_t>(codes, codes + n), c.codes) << c.index;
    }
}

TEST(MultiAi, FoldedStringsHitAndMissesAge) {
    MultiHandle m;
    const auto ink = page_ink(character('h'));
    ASSERT_EQ(QZHWRBuildAIRecord_Multi(m.h(), kTh, 0, ink.data()), 0);
    const uint16_t upper[] = {'T', 'H', 0}, mixed[] = {'T', 'h', 0}, other[] = {'t', 'o', 0};
    EXPECT_EQ(hwr::plain::wStrCmp(upper, kTh), 0);
    EXPECT_NE(hwr::plain::wStrCmp(other, kTh), 0);
    QZHWREnhanceRecordEx_Multi(m.h(), mixed, 0, ink.data());
    EXPECT_EQ(m.record(0)[0], 1);
    QZHWREnhanceRecordEx_Multi(m.h(), other, 0, ink.data());
    QZHWREnhanceRecordEx_Multi(m.h(), kTh, 1, ink.data());
    QZHWREnhanceRecordEx_Multi(m.h(), kTh, -1, ink.data());
    EXPECT_EQ(m.record(0)[0], 1);
    for (int i = 0; i < 5; ++i)
        QZHWRReduceRecordEx_Multi(m.h(), kTh, 0, ink.data());
    EXPECT_EQ(m.record(0)[1], 5);
    // Five misses: the next build of the string starts the record afresh.
    ASSERT_EQ(QZHWRBuildAIRecord_Multi(m.h(), kTh, 0, ink.data()), 0);
    EXPECT_EQ(m.count(), 1);
    EXPECT_EQ(m.record(0)[1], 0);
    EXPECT_EQ(m.record(0)[2], 1);
    for (int i = 0; i < 3; ++i)
        QZHWRReduceRecordEx_Multi(m.h(), kTh, 0, ink.data());
    EXPECT_EQ(QZHWRDo_AI_Regress_Multi(m.h()), 0);
    EXPECT_EQ(m.count(), 0);
}

std::vector<uint16_t> recognize_multi(MultiHandle& m, const std::vector<point_type>& ink,
                                      uint16_t status = 0) {
    std::vector<point_type> list = ink;
    std::vector<uint16_t> out(128, 0);
    EXPECT_EQ(QZHWRRecognize_Multi(m.h(), list.data(), out.data()), status);
    return out;
}

TEST(MultiAi, RecognitionOffersTheString) {
    MultiHandle m;
    const auto ink = page_ink(character('h'));
    ASSERT_EQ(QZHWRBuildAIRecord_Multi(m.h(), kTh, 0, ink.data()), 0);
    const auto out = recognize_multi(m, ink);
    bool found = false;
    for (int i = 0; out[i] != 0xFFFF && i < 60; i += 6)
        if (out[i] == 't' && out[i + 1] == 'h' && out[i + 2] == 0 && out[i + 5] == 0) found = true;
    EXPECT_TRUE(found);
    // Six misses keep the record out of matching.
    for (int i = 0; i < 6; ++i)
        QZHWRReduceRecordEx_Multi(m.h(), kTh, 0, nullptr);
    const auto after = recognize_multi(m, ink);
    for (int i = 0; after[i] != 0xFFFF && i < 60; i += 6)
        EXPECT_NE(after[i], 't');
    // Too short a list.
    const std::vector<point_type> one = {{5, 5}, {-2, -2}};
    recognize_multi(m, one, 254);
}

TEST(ShapeAi, ScoresAndRefusals) {
    EXPECT_EQ(hwr::plain::shape_score(0), 100);
    EXPECT_EQ(hwr::plain::shape_score(2000), 80);
    EXPECT_EQ(hwr::plain::shape_score(0x7FFF), 0);
    EXPECT_GT(hwr::plain::shape_score(1000), 80);

    MultiHandle m;
    const auto ink = page_ink(character('7'));
    ASSERT_EQ(QZHWRBuildAIRecord(m.h(), '7', 0, ink.data()), 0);
    ASSERT_EQ(QZHWRBuildAIRecord(m.h(), '4', 0, page_ink(character('4')).data()), 0);
    // The caller's records: a copy of the AI file; the handle's own file must stay as it is.
    std::vector<uint8_t> records = m.ai;
    const std::vector<uint8_t> before = m.ai;
    std::vector<point_type> list = ink;
    std::vector<int16_t> out(128, -1);
    ASSERT_EQ(QZHWRRecognize_ShapeAI(m.h(), records.data(), list.data(), out.data()), 0);
    EXPECT_EQ(out[0], '7');
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 100);
    EXPECT_EQ(m.ai, before);
    std::vector<point_type> one = {{5, 5}, {-2, -2}};
    EXPECT_EQ(QZHWRRecognize_ShapeAI(m.h(), records.data(), one.data(), out.data()), 254);
    std::vector<uint8_t> empty(65536, 0);
    list = ink;
    EXPECT_EQ(QZHWRRecognize_ShapeAI(m.h(), empty.data(), list.data(), out.data()), 254);
    records[6] = 0x59;
    records[7] = 0x02;  // 601 records
    EXPECT_EQ(QZHWRRecognize_ShapeAI(m.h(), records.data(), list.data(), out.data()), 254);
    int16_t n = 0;
    ASSERT_EQ(QZHWRGetAIRecordCount(m.h(), &n), 0);
    EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace hwrtest
