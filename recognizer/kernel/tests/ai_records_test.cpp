// AI records through the kernel's entry points: building and merging, codes never learnt, the 600-record
// limit, hits and misses, ageing, appending and querying, and AI files written by someone else.
#include <algorithm>
#include <cstring>

#include "kernel_fixture.h"

namespace hwrtest {
namespace {

using hwr::fixture::characters;
using hwr::fixture::page_ink;

const hwr::fixture::Character& ai_character(uint16_t code) {
    return fixture_character(code);
}

uint16_t ai_u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A plain handle over the fixture with an AI buffer (created by initialisation when empty).
struct AiHandle {
    MappedFile file{fixture_bytes()};
    std::vector<uint8_t> ai = std::vector<uint8_t>(65536, 0);
    Handle k{file.base()};
    explicit AiHandle(const std::vector<uint8_t>* content = nullptr) {
        if (content) ai = *content;
        k.get()->pExternalDict = ai.data();
        EXPECT_EQ(k.setUp(), 0);
    }
    HWRData* h() { return k.get(); }
    int count() {
        int16_t n = -1;
        EXPECT_EQ(QZHWRGetAIRecordCount(h(), &n), 0);
        return n;
    }
    uint8_t* record(int i) { return ai.data() + 10 + 106 * i; }
};

// A file of `n` records of class 0x2 for code 'A' + i % 26, with the given misses.
std::vector<uint8_t> file_of(int n, int misses = 0, int hits = 0) {
    std::vector<uint8_t> f(65536, 0);
    std::memcpy(f.data(), hwr::fixture::kAiMagic, 6);
    put16(f.data() + 6, static_cast<uint32_t>(n));
    put16(f.data() + 8, static_cast<uint32_t>(106 * n));
    for (int i = 0; i < n; ++i) {
        uint8_t* r = f.data() + 10 + 106 * i;
        r[0] = static_cast<uint8_t>(hits);
        r[1] = static_cast<uint8_t>(misses);
        r[2] = 1;
        put16(r + 4, 0x41 + i % 26);
        put16(r + 6, 0x2);
        for (int j = 0; j < 96; ++j)
            r[10 + j] = static_cast<uint8_t>(i + j);
    }
    return f;
}

TEST(AiRecords, SimilarInkMergesIntoOneRecord) {
    AiHandle a;
    const auto& c = ai_character('Z');
    ASSERT_EQ(QZHWRBuildAIRecord(a.h(), 'Z', 0, page_ink(c).data()), 0);
    ASSERT_EQ(a.count(), 1);
    EXPECT_EQ(a.record(0)[2], 1);
    ASSERT_EQ(QZHWRBuildAIRecord(a.h(), 'Z', 0, page_ink(c, 10, 5).data()), 0);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.record(0)[0], 1);  // hits
    EXPECT_EQ(a.record(0)[2], 2);  // weight
    EXPECT_EQ(ai_u16(a.record(0) + 4), 'Z');
    EXPECT_EQ(ai_u16(a.record(0) + 6), 0x2);
    EXPECT_EQ(ai_u16(a.ai.data() + 8), 106);
    // Another character is a record of its own; a full-width letter is stored as ASCII.
    ASSERT_EQ(QZHWRBuildAIRecord(a.h(), 0xFF21, 0x10, page_ink(ai_character('A')).data()), 0);
    ASSERT_EQ(a.count(), 2);
    EXPECT_EQ(ai_u16(a.record(1) + 4), 'A');
    EXPECT_EQ(ai_u16(a.record(1) + 6), 0x2);
    EXPECT_EQ(ai_u16(a.record(1) + 8), 12);  // variant of mode bit 0x10
}

TEST(AiRecords, BuildRefusals) {
    AiHandle a;
    const auto ink = page_ink(ai_character('7'));
    struct Case {
        uint16_t code;
        uint16_t status;
    };
    const Case cases[] = {{'1', 2}, {0x4E00, 2}, {',', 2}, {'/', 2}, {'|', 2}, {0, 2}, {'7', 0}};
    for (const Case& c : cases)
        EXPECT_EQ(QZHWRBuildAIRecord(a.h(), c.code, 0, ink.data()), c.status) << c.code;
    EXPECT_EQ(a.count(), 1);
    const point_type empty[] = {{-1, -1}, {-2, -2}};
    EXPECT_EQ(QZHWRBuildAIRecord(a.h(), '7', 0, empty), 2);
    // No AI buffer.
    MappedFile file(fixture_bytes());
    Handle bare(file.base());
    ASSERT_EQ(bare.setUp(), 0);
    EXPECT_EQ(QZHWRBuildAIRecord(bare.get(), '7', 0, ink.data()), 3);
    int16_t n = -1;
    EXPECT_EQ(QZHWRGetAIRecordCount(bare.get(), &n), 0);
    EXPECT_EQ(n, 0);
    uint8_t out[106];
    EXPECT_EQ(QZHWRQueryExistingAIRecord(bare.get(), 0, out), 254);
}

TEST(AiRecords, FullFileRefusesMore) {
    const auto full = file_of(600);
    AiHandle a(&full);
    EXPECT_EQ(a.count(), 600);
    EXPECT_EQ(QZHWRBuildAIRecord(a.h(), '7', 0, page_ink(ai_character('7')).data()), 1);
    uint8_t r[106];
    ASSERT_EQ(QZHWRQueryExistingAIRecord(a.h(), 3, r), 0);
    r[10] ^= 0xFF;
    EXPECT_EQ(QZHWRAppendExistingAIRecord(a.h(), r), 254);
    EXPECT_EQ(a.count(), 600);
}

TEST(AiRecords, MissesReplaceAndHitsCount) {
    AiHandle a;
    const auto ink = page_ink(ai_character('4'));
    ASSERT_EQ(QZHWRBuildAIRecord(a.h(), '4', 0, ink.data()), 0);
    for (int i = 0; i < 12; ++i)
        QZHWRReduceRecord(a.h(), 0);
    EXPECT_EQ(a.record(0)[1], 9);  // misses stop at 9
    for (int i = 0; i < 12; ++i)
        QZHWREnhanceRecord(a.h(), 0);
    EXPECT_EQ(a.record(0)[0], 10);  // hits stop at 10
    // The code form counts only on a record of that code; indexes out of range do nothing.
    QZHWREnhanceRecord2(a.h(), '5', 0);
    QZHWRReduceRecord(a.h(), -1);
    QZHWRReduceRecord(a.h(), 1);
    EXPECT_EQ(a.record(0)[0], 10);
    // Building again with more than 4 misses rewrites the record afresh.
    ASSERT_EQ(QZHWRBuildAIRecord(a.h(), '4', 0, ink.data()), 0);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.record(0)[0], 0);
    EXPECT_EQ(a.record(0)[1], 0);
    EXPECT_EQ(a.record(0)[2], 1);
}

TEST(AiRecords, ExFormsMoveTheFeatures) {
    AiHandle a;
    ASSERT_EQ(QZHWRBuildAIRecord(a.h(), '2', 0, page_ink(ai_character('2')).data()), 0);
    std::vector<uint8_t> before(a.record(0) + 10, a.record(0) + 106);
    const auto other = page_ink(ai_character('3'));
    QZHWRReduceRecordEx(a.h(), 0xFFFF, 0, other.data());
    EXPECT_EQ(a.record(0)[1], 1);
    EXPECT_EQ(a.record(0)[2], 2);
    std::vector<uint8_t> away(a.record(0) + 10, a.record(0) + 106);
    EXPECT_NE(away, before);
    QZHWREnhanceRecordEx(a.h(), '2', 0, other.data());
    EXPECT_EQ(a.record(0)[0], 1);
    EXPECT_EQ(a.record(0)[2], 3);
    // A code that is not the record's leaves it alone.
    QZHWREnhanceRecordEx(a.h(), '3', 0, other.data());
    EXPECT_EQ(a.record(0)[0], 1);
}

TEST(AiRecords, AgeingRemovesWeakRecords) {
    auto f = file_of(350, 0, 1);
    for (int i = 0; i < 100; ++i)
        f[10 + 106 * (3 * i) + 1] = static_cast<uint8_t>(5 + i % 4);
    // A class-0 record is never aged out.
    put16(f.data() + 10 + 106 * 3 + 6, 0);
    AiHandle a(&f);
    EXPECT_EQ(QZHWRDo_AI_Regress(a.h()), 0);
    EXPECT_EQ(a.count(), 251);
    EXPECT_EQ(ai_u16(a.ai.data() + 8), 251 * 106);
    // Order is kept: records 1, 2, then the class-0 record 3.
    EXPECT_EQ(ai_u16(a.record(0) + 4), 0x41 + 1);
    EXPECT_EQ(ai_u16(a.record(2) + 4), 0x41 + 3);
    // Above 300 remaining, lower miss limits follow.
    auto g = file_of(400, 0, 3);
    for (int i = 0; i < 400; ++i)
        g[10 + 106 * i + 1] = static_cast<uint8_t>(i % 3);  // misses 0, 1, 2
    AiHandle b(&g);
    EXPECT_EQ(QZHWRDo_AI_Regress(b.h()), 0);
    EXPECT_EQ(b.count(), 267);  // limits 5, 4, 3 keep all; 2 drops the 133 with two misses, then below 300
}

TEST(AiRecords, AppendQueryAndRemove) {
    AiHandle a;
    auto f = file_of(3);
    const uint8_t* src = f.data() + 10;
    ASSERT_EQ(QZHWRAppendExistingAIRecord(a.h(), src), 0);
    EXPECT_EQ(QZHWRAppendExistingAIRecord(a.h(), src), 254);  // the same code and features
    uint8_t heavy[106];
    std::memcpy(heavy, src + 106, 106);
    put16(heavy + 2, 11);
    EXPECT_EQ(QZHWRAppendExistingAIRecord(a.h(), heavy), 254);
    ASSERT_EQ(QZHWRAppendExistingAIRecord(a.h(), src + 106), 0);
    ASSERT_EQ(a.count(), 2);
    uint8_t out[106];
    EXPECT_EQ(QZHWRQueryExistingAIRecord(a.h(), 1, out), 0);
    EXPECT_EQ(std::memcmp(out, src + 106, 106), 0);
    EXPECT_EQ(QZHWRQueryExistingAIRecord(a.h(), 2, out), 254);
    EXPECT_EQ(QZHWRQueryExistingAIRecord(a.h(), -1, out), 254);
    EXPECT_EQ(QZHWRRemoveAIRecord(a.h(), 'A'), 0);
    ASSERT_EQ(a.count(), 1);
    EXPECT_EQ(ai_u16(a.record(0) + 4), 'B');
}

TEST(AiRecords, CraftedFilesStayInsideTheBuffer) {
    // An overstated used field survives verification; the next record still goes after the counted ones.
    auto f = file_of(2);
    put16(f.data() + 8, 63000);
    AiHandle a(&f);
    ASSERT_EQ(a.count(), 2);
    ASSERT_EQ(QZHWRBuildAIRecord(a.h(), '7', 0, page_ink(ai_character('7')).data()), 0);
    EXPECT_EQ(a.count(), 3);
    EXPECT_EQ(ai_u16(a.record(2) + 4), '7');
    EXPECT_EQ(ai_u16(a.ai.data() + 8), 3 * 106);
    // A count raised past 600 after set-up reads as 600.
    put16(a.ai.data() + 6, 0xFFFF);
    EXPECT_EQ(a.count(), 600);
    EXPECT_EQ(QZHWRBuildAIRecord(a.h(), '7', 0, page_ink(ai_character('7')).data()), 1);
    QZHWREnhanceRecord(a.h(), 599);
    EXPECT_EQ(QZHWRDo_AI_Regress(a.h()), 0);
    // A record whose weight word reads 11 cuts the file there at set-up.
    auto g = file_of(5);
    put16(g.data() + 10 + 106 * 3 + 2, 11);
    AiHandle b(&g);
    EXPECT_EQ(b.count(), 3);
}

}  // namespace
}  // namespace hwrtest
