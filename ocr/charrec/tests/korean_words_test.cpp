// The Korean phrase pass over the front's fixture lists: word-list look-ups, the phrase check, the grammar
// and root splits, the rescoring of a run, and the passes over whole lines.
#include "ocrcharrec/korean_words.h"

#include "cjkpass_fixture.h"

namespace ocr {
namespace {

using testing::AddChar;
using testing::Candidate;
using testing::Children;
using testing::Natural;
using testing::Page;

std::vector<std::uint16_t> U(const std::u16string& s) {
    std::vector<std::uint16_t> units(s.begin(), s.end());
    units.push_back(0);
    return units;
}

class KoreanWords : public ::testing::Test {
  protected:
    void SetUp() override {
        OcrSetDataDirectory((std::string(OCR_FIXTURE_DATA) + "/").c_str());
        ASSERT_EQ(Ph30Load(&Ph30KoreanDictionary(), 4), 1);
    }
    void TearDown() override { Ph30Unload(&Ph30KoreanDictionary()); }
};

TEST_F(KoreanWords, ListLookUps) {
    struct Case {
        bool grammar;
        std::u16string word;
        int result;
    } cases[] = {
        {true, u"는", 0},
        {true, u"가", 0},
        {true, u"습니다", 0},
        {true, u"까지", 0},
        {true, u"학", -1},
        {true, u"학교", -1},
        {true, u"", -2},
        {true, std::u16string(26, u'가'), -2},
        {false, u"학교", 0},
        {false, u"먹", -2},  // the front's root list holds no single characters
        {false, u"밥밥", -1},
        {false, u"사람", 0},
        {false, u"한국어학교", -2},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint16_t> w = U(c.word);
        EXPECT_EQ(c.grammar ? KoGrammarFind(w.data()) : KoRootFind(w.data()), c.result) << c.word.size();
    }
}

TEST_F(KoreanWords, PhraseStatusAndSplits) {
    struct Status {
        std::u16string word;
        int status;
    } statuses[] = {{u"학교", 0},   {u"한국어", 0}, {u"학생", 2}, {u"한국인", 3},
                    {u"학교다", 1}, {u"학", -1},    {u"ab", -1}};
    for (const Status& s : statuses)
        EXPECT_EQ(Ph30WordStatus(U(s.word).data()), s.status);
    std::uint16_t out[32] = {};
    EXPECT_EQ(KoGrammarSplit(4, U(u"학교는").data(), out), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(out)), u"학교");
    EXPECT_EQ(KoGrammarSplit(4, U(u"는학교").data(), out), 0);
    EXPECT_EQ(KoGrammarSplit(4, U(u"한국어에서").data(), out), 0);  // a two-character ending
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(out)), u"한국어");
    EXPECT_EQ(KoGrammarSplit(3, U(u"학교는").data(), out), -1);
    EXPECT_EQ(KoGrammarSplit(4, U(u"학교").data(), out), -1);
    EXPECT_EQ(KoGrammarSplit(4, U(u"학교밥").data(), out), -1);
    // 니다 ends a word only after a syllable ending in ㅂ: a listed phrase ending in another syllable
    // does not take it (시작할 + 니다 read 시작합니다 as 시작할니다), 합니다 after a phrase does.
    EXPECT_EQ(KoGrammarSplit(4, U(u"학교니다").data(), out), -1);
    EXPECT_EQ(KoGrammarSplit(4, U(u"한국어합니다").data(), out), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(out)), u"한국어");
    EXPECT_EQ(KoRootSplit(4, U(u"한국학교").data(), out), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(out)), u"한국학교");
    EXPECT_EQ(KoRootSplit(4, U(u"사람한국학교").data(), out), 0);  // two phrases and a root
    EXPECT_EQ(KoRootSplit(4, U(u"사람밥학교").data(), out), -1);
    EXPECT_EQ(KoRootSplit(4, U(u"학교").data(), out), -1);
}

constexpr EngineCharCode kHak = Natural(0xC7D0), kGyo = Natural(0xB1B3), kNeun = Natural(0xB4C2);
constexpr EngineCharCode kHa = Natural(0xC7CF), kGo = Natural(0xB0ED);

void Line(Page& page, const std::vector<std::vector<Candidate>>& characters, int left = 10) {
    for (const auto& c : characters) {
        AddChar(page, c, left);
        left += 30;
    }
}

TEST_F(KoreanWords, AReadingOfAWordAndAParticleJoinsTheWholeRun) {
    Page page;
    Line(page, {{{kHa, 100}, {kHak, 200}}, {{kGo, 100}, {kGyo, 200}}, {{kNeun, 100}}});
    Ph30Lattice lat;
    ASSERT_TRUE(Ph30LatticeCreate(&lat, Children(page.line()), 4));
    Ph30Search(&lat, Ph30KoreanDictionary());
    ASSERT_EQ(lat.SpanOf(lat.results.front().cells.front()), 2);  // 학교 then 는
    KoWordListRescore(&lat);
    const Ph30Cell& whole = lat.Cell(0, 3);
    ASSERT_EQ(whole.count, 1);
    EXPECT_EQ(whole.values[0], 110u);
    EXPECT_EQ(whole.distances[0], 0);  // (200 + 200 + 100) / 3 - 270, not below 0
    ASSERT_EQ(lat.results.front().cells.size(), 1u);
    EXPECT_EQ(lat.results.front().cells.front(), lat.CellIndex(0, 3));
    Ph30ApplyBest(&lat);
    const std::vector<OcrNode*> nodes = Children(page.line());
    EXPECT_EQ(nodes[0]->cand.codes[0], kHak);
    EXPECT_EQ(nodes[1]->cand.codes[0], kGyo);
    EXPECT_EQ(nodes[2]->cand.codes[0], kNeun);
    // A run whose best cell spans it already is not rescored.
    Page spanned;
    Line(spanned, {{{kHak, 100}}, {{kGyo, 100}}});
    ASSERT_TRUE(Ph30LatticeCreate(&lat, Children(spanned.line()), 4));
    Ph30Search(&lat, Ph30KoreanDictionary());
    const Ph30Cell before = lat.Cell(0, 2);
    KoWordListRescore(&lat);
    EXPECT_EQ(lat.Cell(0, 2).count, before.count);
}

TEST_F(KoreanWords, ThePassTakesRunsOfTwoToTwelveHangul) {
    Page page;
    // 'x' stands between a run of one and a run of two: only the run of two can change.
    Line(page,
         {{{kHa, 100}, {kHak, 110}}, {{'x', 100}}, {{kHa, 100}, {kHak, 150}}, {{kGo, 100}, {kGyo, 150}}});
    ASSERT_EQ(Ph30ApplyKorean(page.image(), page.list(), page.line(), 0, 1), 1);
    EXPECT_EQ(Page::CodesOf(page.line()), (std::u16string{kHa, 'x', kHak, kGyo}));
    Page latin;
    Line(latin, {{{'a', 100}, {'b', 120}}, {{'c', 100}}});
    ASSERT_EQ(Ph30ApplyKorean(latin.image(), latin.list(), latin.line(), 0, 1), 1);
    EXPECT_EQ(Page::CodesOf(latin.line()), u"ac");
    Page long_run(1000);
    std::vector<std::vector<Candidate>> thirteen(13, {{kHa, 100}, {kHak, 150}});
    thirteen[1] = {{kGo, 100}, {kGyo, 150}};
    Line(long_run, thirteen);
    ASSERT_EQ(Ph30ApplyKorean(long_run.image(), long_run.list(), long_run.line(), 0, 1), 1);
    EXPECT_EQ(Children(long_run.line())[0]->cand.codes[0], kHa);
}

TEST(KoreanStrings, TheOfferedOperations) {
    std::uint16_t a[16] = {'a', 'b', 'c', 0};
    const std::uint16_t bc[] = {'b', 'c', 0}, none[] = {0}, cd[] = {'c', 'd', 0};
    EXPECT_EQ(KoStrLen(a), 3);
    EXPECT_EQ(KoStrFind(a, bc), a + 1);
    EXPECT_EQ(KoStrFind(a, none), a);
    EXPECT_EQ(KoStrFind(a, cd), nullptr);
    EXPECT_EQ(KoStrFind(none, bc), nullptr);
    EXPECT_EQ(KoStrCompareN(a, bc, 1), -1);
    EXPECT_EQ(KoStrCompareN(a + 1, bc, 2), 0);
    KoStrAppend(a, cd);
    EXPECT_EQ(KoStrLen(a), 5);
    std::uint16_t copy[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    KoStrCopyN(copy, a, 2);
    EXPECT_EQ(copy[1], 'b');
    EXPECT_EQ(copy[2], 9);  // no ending 0
    KoStrCopy(copy, bc);
    EXPECT_EQ(copy[2], 9);
}

}  // namespace
}  // namespace ocr
