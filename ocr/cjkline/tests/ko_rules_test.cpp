// The Korean rule passes on scripted lattices, and the syllable tables they look up.
#include <gtest/gtest.h>

#include "ko_fixture.h"
#include "lattice_fixture.h"

namespace ocr {
namespace {

using cjktest::Box;
using cjktest::Lattice;
using cjktest::LinePage;
using cjktest::Script;
using cjktest::ScriptedReader;
using kotest::Ks;
using kotest::KsNatural;

class KoRules : public ::testing::Test {
  protected:
    ScriptedReader reader_;
};

TEST_F(KoRules, EmptyParenthesisPairReadsZero) {
    LinePage page;
    page.Add(Box(10, 40, 15, 11));
    page.Add(Box(18, 40, 23, 11));
    Script::Get().Set(10, 15, {{'(', 900}});
    Script::Get().Set(18, 23, {{')', 900}});
    Lattice l(page, false, 0, 0, true);
    l.UsePath({{0, 1}, {1, 1}}, 30);
    kocr::RuleParenPairs(l.get());
    ASSERT_EQ(l.Entries(), (std::vector<std::pair<int, int>>{{0, 2}}));
    const CharCandidates& c = l->cells[l->path[0]].cand;
    ASSERT_EQ(c.count, 1);  // not read before: the only candidate
    EXPECT_EQ(c.codes[0], '0');
    EXPECT_EQ(c.distances[0], 1500);
}

TEST_F(KoRules, ParenthesisPairOverACellReadBefore) {
    LinePage page;
    page.Add(Box(10, 40, 15, 11));
    page.Add(Box(18, 40, 23, 11));
    Script::Get().Set(10, 15, {{'(', 900}});
    Script::Get().Set(18, 23, {{')', 900}});
    Script::Get().Set(10, 23, {{'O', 1200}, {'0', 1300}});
    Lattice l(page, false, 0, 0, true);
    l.UsePath({{0, 1}, {1, 1}}, 30);
    SegCellEnsureClassified(l.get(), CellIndex(l.get(), 0, 2), 30, SEG_MARK_CLASSIFIED);
    kocr::RuleParenPairs(l.get());
    const CharCandidates& c = l->cells[l->path[0]].cand;
    ASSERT_EQ(c.count, 2);
    EXPECT_EQ(c.codes[0], '0');
    EXPECT_EQ(c.codes[1], 'O');
    EXPECT_EQ(c.distances[0], 1200);
    EXPECT_EQ(c.distances[1], 1300);
}

TEST_F(KoRules, VowelBarReadApartJoinsItsSyllable) {
    const EngineCharCode ga = Ks("가"), gae = Ks("개");
    struct Row {
        int barLeft;
        std::size_t entries;
    };
    // Within 5 columns table A holds 가; further away only table B is asked, which does not.
    for (const Row& r : {Row{42, 1}, Row{46, 2}}) {
        LinePage page;
        page.Add(Box(10, 40, 39, 11));
        page.Add(Box(r.barLeft, 40, r.barLeft + 2, 11));
        Script::Get().Set(10, 39, {{ga, 900}});
        Script::Get().Set(r.barLeft, r.barLeft + 2, {{'|', 800}});
        Script::Get().Set(10, r.barLeft + 2, {{gae, 900}, {ga, 1400}});
        Lattice l(page, false, 0, 0, true);
        l.UsePath({{0, 1}, {1, 1}}, 40);
        kocr::RuleHangulBarJoin(l.get());
        ASSERT_EQ(l.Entries().size(), r.entries) << r.barLeft;
        if (r.entries == 1) {
            EXPECT_EQ(l.Codes()[0], gae);
            EXPECT_EQ(l->cells[l->path[0]].cand.distances[0], 900);
        }
    }
}

TEST_F(KoRules, JoinedCellThatReadsBadlyIsLeft) {
    const EngineCharCode ga = Ks("가");
    LinePage page;
    page.Add(Box(10, 40, 39, 11));
    page.Add(Box(42, 40, 44, 11));
    Script::Get().Set(10, 39, {{ga, 900}});
    Script::Get().Set(42, 44, {{'1', 800}});
    Script::Get().Set(10, 44, {{Ks("개"), 1850}});
    Lattice l(page, false, 0, 0, true);
    l.UsePath({{0, 1}, {1, 1}}, 40);
    kocr::RuleHangulBarJoin(l.get());
    EXPECT_EQ(l.Entries().size(), 2u);
}

TEST_F(KoRules, FlatMarksOnTheMiddleBecomeOneDash) {
    const EngineCharCode ga = Ks("가");
    LinePage page;
    page.Add(Box(10, 40, 39, 11));
    for (int left : {45, 53, 61}) {
        page.Add(Box(left, 26, left + 5, 24));
        Script::Get().Set(left, left + 5, {{'.', 1000}});
    }
    page.Add(Box(70, 40, 99, 11));
    Script::Get().Set(10, 39, {{ga, 900}});
    Script::Get().Set(70, 99, {{ga, 900}});
    Lattice l(page, false, 0, 0, true);
    l.UsePath({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, 30);
    kocr::RuleDashRuns(l.get());
    ASSERT_EQ(l.Entries(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 3}, {4, 1}}));
    const CharCandidates& c = l->cells[l->path[1]].cand;
    EXPECT_EQ(c.codes[0], '-');
    ASSERT_GE(c.count, 2);
    EXPECT_EQ(c.codes[1], Dbcs(0xECE9));  // 一, the merged piece being over 15 pixels wide
}

TEST_F(KoRules, PairFixes) {
    const EngineCharCode ga = Ks("가");
    LinePage page;
    for (int left : {10, 45}) {
        page.Add(Box(left, 40, left + 29, 11));
        Script::Get().Set(left, left + 29, {{ga, 900}});
    }
    page.Add(Box(80, 30, 89, 11));
    page.Add(Box(92, 30, 101, 11));
    page.Add(Box(110, 40, 139, 11));
    Script::Get().Set(80, 89, {{'v', 900}});
    Script::Get().Set(92, 101, {{'V', 900}});
    Script::Get().Set(110, 139, {{ga, 900}});
    Lattice l(page, false, 0, 0, true);
    l.UsePath({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, 30);
    kocr::RulePairFixes(l.get());
    EXPECT_EQ(l.Codes(), (std::vector<EngineCharCode>{ga, ga, 'w', ga}));

    // A path of four entries is left alone.
    Lattice four(page, false, 0, 0, true);
    four.UsePath({{0, 1}, {1, 1}, {2, 1}, {3, 2}}, 30);
    kocr::RulePairFixes(four.get());
    EXPECT_EQ(four.Entries().size(), 4u);
}

TEST_F(KoRules, ClassSizes) {
    LinePage page;
    for (int k = 0; k < 3; ++k) {
        page.Add(Box(10 + 20 * k, 30, 21 + 20 * k, 11));
        Script::Get().Set(10 + 20 * k, 21 + 20 * k, {{static_cast<EngineCharCode>('2' + k), 900}});
    }
    page.Add(Box(80, 40, 109, 11));
    Script::Get().Set(80, 109, {{Ks("가"), 900}});
    Lattice empty(page, false, 0, 0, true);
    kocr::RuleClassSizes(empty.get());
    EXPECT_EQ(empty->digitHeight, 0);
    EXPECT_EQ(empty->hanziWidth, 0);
    Lattice l(page, false, 0, 0, true);
    l.UsePath({{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 30);
    kocr::RuleClassSizes(l.get());
    EXPECT_EQ(l->digitHeight, 20);
    EXPECT_EQ(l->digitWidth, 12);
    EXPECT_EQ(l->hanziHeight, 30);
    EXPECT_EQ(l->hanziWidth, 30);
    EXPECT_EQ(l->letterHeight, 0);
}

TEST(KoTables, SyllableLookups) {
    struct Row {
        const char* key;
        const char* value;
        int table;  // 0 look-alike, 1 bar A, 2 bar B
    };
    const Row rows[] = {{"삘", "빨", 0}, {"삠", "빰", 0}, {"삡", "빱", 0}, {"삣", "빳", 0}, {"삥", "빵", 0},
                        {"기", "가", 0}, {"괴", "과", 0}, {"희", "화", 0}, {"추", "취", 1}, {"가", "개", 1},
                        {"흐", "희", 1}, {"거", "게", 2}, {"춰", "췌", 2}};
    for (const Row& r : rows) {
        const std::uint16_t key = KsNatural(r.key);
        const std::uint16_t found = r.table == 0   ? kocr::SyllableLookalikeFind(key)
                                    : r.table == 1 ? kocr::CodePairFind(key, kocr::kSyllableBarTableA, 74)
                                                   : kocr::CodePairFind(key, kocr::kSyllableBarTableB, 89);
        EXPECT_EQ(found, KsNatural(r.value)) << r.key;
    }
    EXPECT_EQ(kocr::CodePairFind(KsNatural("가"), kocr::kSyllableBarTableB, 89), 0);
    EXPECT_EQ(kocr::CodePairFind(0xE9D1, kocr::kSyllableBarTableB, 89), KsNatural("지"));  // 又
    EXPECT_TRUE(kocr::IsOpenBarSyllable(KsNatural("키")));
    EXPECT_FALSE(kocr::IsOpenBarSyllable(KsNatural("고")));
    EXPECT_EQ(kocr::CodeKindFlags('l'), 0x201);
    EXPECT_EQ(kocr::CodeKindFlags(')'), 0x801);
    EXPECT_EQ(kocr::CodeKindFlags('%'), 0x800);
    EXPECT_EQ(kocr::CodeKindFlags(Ks("가")), 0x100);
}

TEST_F(KoRules, RangeSplitOverOneSegmentIsThatCell) {
    LinePage page;
    page.Add(Box(10, 40, 39, 11));
    Script::Get().Set(10, 39, {{Ks("가"), 900}});
    Lattice l(page, false, 0, 0, true);
    std::int16_t out[4] = {};
    std::uint16_t count = 0;
    EXPECT_EQ(kocr::SegRangeBestSplit(l.get(), 30, out, &count, 0, 0, 0), 900u);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0], 0);
}

TEST_F(KoRules, RangeSplitTakesTheCheaperSegmentation) {
    // Two halves of one syllable: read together they cost less than apart.
    LinePage page;
    page.Add(Box(10, 40, 22, 11));
    page.Add(Box(25, 40, 39, 11));
    Script::Get().Set(10, 22, {{'l', 1700}});
    Script::Get().Set(25, 39, {{'r', 1700}});
    Script::Get().Set(10, 39, {{Ks("가"), 800}});
    Lattice l(page, false, 0, 0, true);
    std::int16_t out[4] = {};
    std::uint16_t count = 0;
    kocr::SegRangeBestSplit(l.get(), 30, out, &count, 0, 1, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0], CellIndex(l.get(), 0, 2));
}

}  // namespace
}  // namespace ocr
