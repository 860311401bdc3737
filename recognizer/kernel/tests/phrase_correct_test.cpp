// Phrase correction over a line of characters with set candidates: dictionary words among second
// candidates, the phrase bonus, the lead rule, the classifier fix and the candidate operations.
#include "lines/phrase_correct.h"
#include "kernel_fixture.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;
using hwr::bList;
using hwr::bListNode;

constexpr uint16_t kRen = 0x4EBA, kDa = 0x5927, kShan = 0x5C71, kXue = 0x5B66, kSan = 0x4E09, kGe = 0x500B,
                   kZhong = 0x4E2D, kGuo = 0x56FD, kShui = 0x6C34;

const std::vector<uint8_t>& phrase_data() {
    static const std::vector<uint8_t> bytes = [] {
        hwr::fixture::DataOptions o;
        o.phrases1 = {{kDa, kXue}, {kZhong, kGuo}, {kZhong, kGuo, kRen}};
        o.phrases2 = {{kShan, kShui}};
        return hwr::fixture::build_data_file(hwr::fixture::characters(), o);
    }();
    return bytes;
}

using PhraseCandidates = std::vector<std::pair<uint16_t, int16_t>>;

// A handle over the phrase data and one line of characters in an ink tree.
class PhraseLine {
  public:
    explicit PhraseLine(const std::vector<PhraseCandidates>& chars,
                        const std::vector<uint8_t>& data = phrase_data())
        : file_(data), k_(file_.base()) {
        EXPECT_EQ(k_.setUp(), 0);
        EXPECT_EQ(hwr::bListConstructor(new bListNode[256], &tree_, 256, 256, 64), 1);
        bListNode* group = hwr::RequestGroup(&tree_, nullptr, nullptr, {0, 100, 1000, 0});
        line_ = hwr::RequestLine(&tree_, group, nullptr, nullptr, {0, 100, 1000, 0});
        bListNode* last = nullptr;
        int16_t x = 0;
        for (const PhraseCandidates& c : chars) {
            bListNode* n = hwr::RequestCharacter(&tree_, line_, last, nullptr,
                                                 {x, 100, static_cast<int16_t>(x + 90), 0});
            n->candCount = static_cast<uint16_t>(c.size());
            for (size_t i = 0; i < c.size(); ++i) {
                n->candCode[i] = c[i].first;
                n->candScore[i] = c[i].second;
                n->candAux[i] = -1;
            }
            n->key = 0;
            last = n;
            x = static_cast<int16_t>(x + 100);
        }
    }
    ~PhraseLine() { hwr::bListDestructor(&tree_); }
    PhraseLine(const PhraseLine&) = delete;
    PhraseLine& operator=(const PhraseLine&) = delete;

    int correct(uint32_t mode = 1, int pageType = 3) {
        return p::PhraseCorrect(k_.get(), &tree_, line_, mode, pageType);
    }
    int correctP(std::vector<int16_t>& choices, uint32_t mode = 1) {
        choices.assign(80, 0);
        return p::PhraseCorrectP(k_.get(), &tree_, line_, mode, 3, choices.data());
    }
    std::vector<uint16_t> tops() const {
        std::vector<uint16_t> v;
        for (const bListNode* c = line_->firstChild; c; c = c->next)
            v.push_back(c->candCode[0]);
        return v;
    }
    bListNode* character(int i) {
        bListNode* c = line_->firstChild;
        while (i-- > 0 && c)
            c = c->next;
        return c;
    }
    HWRData* handle() { return k_.get(); }
    bListNode* line() { return line_; }

  private:
    MappedFile file_;
    Handle k_;
    bList tree_{};
    bListNode* line_ = nullptr;
};

using U16 = std::vector<uint16_t>;

TEST(PhraseCorrect, SecondCandidatesFormingAWordWinWhenTheBonusOutweighsTheGap) {
    struct Case {
        std::vector<PhraseCandidates> chars;
        U16 want;
    };
    const Case cases[] = {
        // 大学 from both second candidates: (105 + 105) / 2 - 40 per character beats 100 + 100.
        {{{{kRen, 100}, {kDa, 105}}, {{kShan, 100}, {kXue, 105}}}, {kDa, kXue}},
        // Scores of 1000 and 1150: the phrase costs 2 x (1150 - 40), more than 2000.
        {{{{kRen, 1000}, {kDa, 1150}}, {{kShan, 1000}, {kXue, 1150}}}, {kRen, kShan}},
        // The first character's top candidate leads by more than 40/256: only it is tried.
        {{{{kRen, 100}, {kDa, 120}}, {{kShan, 100}, {kXue, 101}}}, {kRen, kShan}},
        // Candidates above 2500 never take part.
        {{{{kRen, 2501}, {kDa, 2502}}, {{kShan, 2501}, {kXue, 2502}}}, {kRen, kShan}},
        // A three-character word inside a longer line.
        {{{{kShui, 100}},
          {{kRen, 100}, {kZhong, 110}},
          {{kShan, 100}, {kGuo, 110}},
          {{kDa, 100}, {kRen, 110}}},
         {kShui, kZhong, kGuo, kRen}},
        // A character outside the Chinese look-alikes keeps its block out of phrases.
        {{{{'a', 100}, {kDa, 105}}, {{kShan, 100}, {kXue, 105}}}, {'a', kShan}},
        // A one-character line stays as it is.
        {{{{kRen, 100}, {kDa, 101}}}, {kRen}},
    };
    for (const Case& c : cases) {
        PhraseLine line(c.chars);
        EXPECT_EQ(line.correct(), 1);
        EXPECT_EQ(line.tops(), c.want) << c.chars[0][0].second;
    }
}

TEST(PhraseCorrect, ThePhraseBonusAndTheChosenIndexes) {
    {
        // Both top candidates form the word: the full bonus of 120.
        PhraseLine line({{{kDa, 200}, {kRen, 210}}, {{kXue, 200}, {kShan, 210}}});
        p::PhraseParam param{};
        ASSERT_EQ(p::SetParamPhrase(param, line.handle(), line.line(), 1, 0, 0), 1);
        ASSERT_EQ(p::OpenPhrase(line.handle(), p::PhraseObj, 1), 1);
        p::GetCandidateStrPhrase(param);
        p::ClosePhrase(p::PhraseObj);
        EXPECT_EQ(param.cell(1, 0).count, 1);
        EXPECT_EQ(param.cell(1, 0).best, 200 - 120);
        EXPECT_EQ(param.cell(1, 0).entries[0], 0u);
        std::vector<int16_t> choices;
        EXPECT_EQ(line.correctP(choices), 60);
        EXPECT_EQ(choices[0], 0);
        EXPECT_EQ(choices[1], 0);
        EXPECT_EQ(line.tops(), (U16{kDa, kXue}));
        EXPECT_EQ(line.character(0)->key, 2u << 16);
    }
    {
        // The second candidates: a third of the bonus, and the indexes handed out without moving anything.
        PhraseLine line({{{kRen, 200}, {kDa, 210}}, {{kShan, 200}, {kXue, 210}}});
        p::PhraseParam param{};
        ASSERT_EQ(p::SetParamPhrase(param, line.handle(), line.line(), 1, 0, 0), 1);
        ASSERT_EQ(p::OpenPhrase(line.handle(), p::PhraseObj, 1), 1);
        p::GetCandidateStrPhrase(param);
        p::ClosePhrase(p::PhraseObj);
        EXPECT_EQ(param.cell(1, 0).best, 210 - 40);
        EXPECT_EQ(param.cell(1, 0).entries[0], 11u);  // candidate 1 of both characters
        std::vector<int16_t> choices;
        EXPECT_EQ(line.correctP(choices), 40);  // the line bonus of a word off the top candidates
        EXPECT_EQ(choices[0], 1);
        EXPECT_EQ(choices[1], 1);
        EXPECT_EQ(line.tops(), (U16{kRen, kShan}));
    }
}

TEST(PhraseCorrect, ClassifierAfterANumber) {
    PhraseLine line({{{kSan, 100}}, {{kShan, 100}, {kGe, 105}}});
    EXPECT_EQ(line.correct(), 1);
    EXPECT_EQ(line.tops(), (U16{kSan, kGe}));
    // Not after a number: nothing moves.
    PhraseLine other({{{kShui, 100}}, {{kShan, 100}, {kGe, 105}}});
    EXPECT_EQ(other.correct(), 1);
    EXPECT_EQ(other.tops(), (U16{kShui, kShan}));
}

TEST(PhraseCorrect, NothingIsDoneWithoutADictionaryOrForAnUnknownSelector) {
    const std::vector<PhraseCandidates> chars = {{{kRen, 100}, {kDa, 105}}, {{kShan, 100}, {kXue, 105}}};
    PhraseLine none(chars, fixture_bytes());
    std::vector<int16_t> choices;
    EXPECT_EQ(none.correctP(choices), 0);
    EXPECT_EQ(none.correct(), 0);
    EXPECT_EQ(none.tops(), (U16{kRen, kShan}));
    PhraseLine line(chars);
    EXPECT_EQ(line.correct(5), 0);
    EXPECT_EQ(line.tops(), (U16{kRen, kShan}));
    // Selector 0 opens no dictionary: the lookups find nothing.
    EXPECT_EQ(line.correct(0), 1);
    EXPECT_EQ(line.tops(), (U16{kRen, kShan}));
    // Dictionary mode 2 reads both dictionaries per block.
    EXPECT_EQ(line.correct(1, 0), 1);
}

TEST(PhraseCorrect, CandidateOperations) {
    bListNode n{};
    auto fill = [&] {
        n = bListNode{};
        n.candCount = 3;
        const uint16_t codes[3] = {'a', 'b', 'c'};
        for (int i = 0; i < 3; ++i) {
            n.candCode[i] = codes[i];
            n.candScore[i] = static_cast<int16_t>(100 + 10 * i);
            n.candAux[i] = static_cast<int16_t>(i);
        }
    };
    auto codes = [&] { return U16(n.candCode, n.candCode + n.candCount); };
    fill();
    p::SwapCand2Top(n, 2);
    EXPECT_EQ(codes(), (U16{'c', 'a', 'b'}));
    EXPECT_EQ(n.candScore[0], 99);
    EXPECT_EQ(n.candScore[1], 100);
    EXPECT_EQ(n.candAux[0], 0);  // the aux words stay in place
    p::SwapCand2Top(n, 3);
    p::SwapCand2Top(n, 0);
    EXPECT_EQ(codes(), (U16{'c', 'a', 'b'}));
    fill();
    p::InsteadChar(n, 'c', 0);
    EXPECT_EQ(codes(), (U16{'c', 'b', 'a'}));
    EXPECT_EQ(n.candScore[0], 120);
    p::InsteadChar(n, 'z', 0);
    EXPECT_EQ(codes(), (U16{'z', 'c', 'b', 'a'}));

    EXPECT_TRUE(p::isSimChinese(kRen));
    EXPECT_TRUE(p::isSimChinese('D'));
    EXPECT_FALSE(p::isSimChinese('a'));
    const uint8_t x[3] = {1, 2, 3}, y[3] = {1, 2, 4};
    EXPECT_EQ(p::CompareLeading(x, y, 3), -1);
    EXPECT_EQ(p::CompareLeading(y, x, 3), 1);
    EXPECT_EQ(p::CompareLeading(x, y, 2), 0);
}

TEST(PhraseCorrect, CheckWordsInTheOpenDictionary) {
    PhraseLine line({{{kRen, 100}}});
    ASSERT_EQ(p::OpenPhrase(line.handle(), p::PhraseObj, 1), 1);
    const uint16_t word[] = {kZhong, kGuo, kRen, 0}, notWord[] = {kZhong, kRen, 0}, one[] = {kRen, 0},
                   letter[] = {'a', 0};
    EXPECT_EQ(p::CheckWords(p::PhraseObj, word), 1);
    EXPECT_EQ(p::CheckWords(p::PhraseObj, notWord), 0);
    EXPECT_EQ(p::CheckWords(p::PhraseObj, one), 1);
    EXPECT_EQ(p::CheckWords(p::PhraseObj, letter), 0);
    p::ClosePhrase(p::PhraseObj);
}

}  // namespace
}  // namespace hwrtest
