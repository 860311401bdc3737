// The base-form rules over a scripted word list: the search order, the rule cases, and that no rule reads
// or writes outside the word and the output buffer.
#include "alphaline_arabic/arabic_base_forms.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace alphaline::arabic {
namespace {

// The scripted list: the words listed, every try recorded. "Everything" lists every word of 2..22 units.
struct FakeList {
    std::set<std::u16string> words;
    bool everything = false;
    bool noList = false;
    std::vector<std::u16string> tries;
    int longestTry = 0;
};
FakeList* gList = nullptr;

int fakeLookup(const U16* word) {
    std::u16string w;
    while (word[w.size()])
        w += static_cast<char16_t>(word[w.size()]);
    gList->tries.push_back(w);
    gList->longestTry = std::max(gList->longestTry, static_cast<int>(w.size()));
    if (w.size() < 2 || w.size() > 22) return -1;
    if (gList->noList) return -2;
    return gList->everything || gList->words.count(w) ? 0 : -1;
}

std::vector<U16> units(const std::u16string& s) {
    std::vector<U16> u(s.begin(), s.end());
    u.push_back(0);
    return u;
}

std::u16string text(const U16* u) {
    std::u16string s;
    while (*u)
        s += static_cast<char16_t>(*u++);
    return s;
}

class ArabicBaseFormsTest : public ::testing::Test {
  protected:
    void SetUp() override { gList = &list_; }
    void TearDown() override { gList = nullptr; }

    // Runs `rule` on `word` with an output buffer of exactly the documented size (so that the sanitizer
    // sees a write past it) and checks the word is as it was.
    template <typename Call>
    int run(const std::u16string& word, Call call, std::u16string* base) {
        std::vector<U16> w = units(word);
        const std::vector<U16> before = w;
        std::vector<U16> out(word.size() + 2, 0xFFFF);
        const int r = call(w.data(), out.data());
        EXPECT_EQ(w, before) << "the word changed";
        // What the buffer holds up to its terminator (all of it when it has none).
        base->clear();
        for (std::size_t i = 0; i < out.size() && out[i]; ++i)
            *base += static_cast<char16_t>(out[i]);
        return r;
    }
    int search(const std::u16string& word, std::u16string* base) {
        return run(
            word, [&](const U16* w, U16* o) { return forms_.FindArabicPrototypeWord(w, o); }, base);
    }

    FakeList list_;
    ArabicBaseForms forms_{&fakeLookup};
};

// The whole search: which rule finds which listed form. The article cases come first.
TEST_F(ArabicBaseFormsTest, SearchFindsTheListedFormByTheFirstRuleThatReachesIt) {
    struct Case {
        const char16_t* word;
        std::set<std::u16string> listed;
        int rule;
        const char16_t* base;
    } cases[] = {
        // al- + S and wa-al- + S, S listed and the cascade finding nothing else for S.
        {u"الكتاب", {u"كتاب"}, 1, u"كتاب"},
        {u"والكتاب", {u"كتاب"}, 1, u"كتاب"},
        {u"للكتاب", {u"كتاب"}, 1, u"كتاب"},
        // S ending in alef maksura, listed only with yeh.
        {u"الهدى", {u"هدي"}, 1, u"هدي"},
        {u"والهدى", {u"هدي"}, 1, u"هدي"},
        // Rule 1 before rule 3: both reach a listed form of the same word.
        {u"المدرسة", {u"مدرس", u"مدرسة"}, 1, u"مدرس"},
        // Of rules 3 and 22, the earlier wins; the later only when the earlier finds nothing.
        {u"مدرسة", {u"مدرس", u"مدرسه"}, 3, u"مدرس"},
        {u"مدرسة", {u"مدرسه"}, 22, u"مدرسه"},
        // Bi- before the article goes through rule 1's own prefixes; bi- alone through rule 6.
        {u"بكتاب", {u"كتاب"}, 6, u"كتاب"},
        // The imperfect prefix with a final waw for alef.
        {u"يدعو", {u"دعا"}, 10, u"دعا"},
        // Nothing listed, or no list at all: no rule.
        {u"الكتاب", {}, 0, nullptr},
        {u"ك", {u"ك"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        list_.words = c.listed;
        std::u16string base;
        EXPECT_EQ(search(c.word, &base), c.rule);
        if (c.base) {
            EXPECT_EQ(base, c.base);
        }
    }
}

TEST_F(ArabicBaseFormsTest, NoListMakesEveryRuleFail) {
    list_.noList = true;
    std::u16string base;
    EXPECT_EQ(search(u"والكتابات", &base), 0);
    EXPECT_FALSE(list_.tries.empty());
}

// The article needs four units, and a four-unit word passes only after al- or ll-.
TEST_F(ArabicBaseFormsTest, RuleOneNeedsTheArticleAndFourUnits) {
    list_.everything = true;
    struct Case {
        const char16_t* word;
        bool passes;
    } cases[] = {
        {u"الك", false},  {u"للك", false},  {u"الكت", true},  {u"للكت", true},   {u"والك", false},
        {u"بالك", false}, {u"والكت", true}, {u"بالكت", true}, {u"كالكت", true},  {u"وبلكت", false},
        {u"األ", false},  {u"اإلكت", true}, {u"ااكت", false}, {u"الالكت", true},
    };
    for (const Case& c : cases) {
        std::u16string base;
        const int r = run(
            c.word, [&](const U16* w, U16* o) { return forms_.ArabicRule1(w, o); }, &base);
        EXPECT_EQ(r == 0, c.passes) << "case " << &c - cases;
    }
}

// Single rules on the cases their steps were written for.
TEST_F(ArabicBaseFormsTest, RulesYieldTheirCandidates) {
    using Member = int (ArabicBaseForms::*)(const U16*, U16*) const;
    struct Case {
        Member rule;
        const char16_t* word;
        std::set<std::u16string> listed;
        const char16_t* base;
    } cases[] = {
        // -iyya: the stem with teh marbuta.
        {&ArabicBaseForms::ArabicRule2, u"عربية", {u"عربة"}, u"عربة"},
        // Final alef maksura read as -an.
        {&ArabicBaseForms::ArabicRule3, u"ملهى", {u"ملهان"}, u"ملهان"},
        // a- + X dal: the doubled stem X dal yeh dal.
        {&ArabicBaseForms::ArabicRule4, u"أمد", {u"مديد"}, u"مديد"},
        // ta- X Y -i- Z: X Y Z, the yeh removed and nothing doubled.
        {&ArabicBaseForms::ArabicRule20, u"تكبير", {u"كبر"}, u"كبر"},
        // ya- X Y -u: X Y alef.
        {&ArabicBaseForms::ArabicRule10, u"يدعو", {u"دعا"}, u"دعا"},
        // Five units with yeh third: the word without it.
        {&ArabicBaseForms::ArabicRule21, u"صغيرد", {u"صغرد"}, u"صغرد"},
        // li- X -at: X -at once neither li- X nor X is listed.
        {&ArabicBaseForms::ArabicRule23, u"لبنات", {u"بنات"}, u"بنات"},
        {&ArabicBaseForms::ArabicRule23, u"لبنات", {u"بنات", u"بن"}, u"بن"},
        // Pronoun suffixes after an optional li-.
        {&ArabicBaseForms::ArabicRule5, u"لكتابهم", {u"كتاب"}, u"كتاب"},
        {&ArabicBaseForms::ArabicRule5, u"كتابنا", {u"كتاب"}, u"كتاب"},
        // Broken plural with infixed alef, through rule 7.
        {&ArabicBaseForms::ArabicRule7, u"تقاتل", {u"قاتل"}, u"قاتل"},
        // Yeh before waw noon read as alef maksura.
        {&ArabicBaseForms::ArabicRule18, u"مستشفون", {u"مستشفى"}, u"مستشفى"},
        // Hamza spellings of alef.
        {&ArabicBaseForms::ArabicRule22, u"اكرم", {u"أكرم"}, u"أكرم"},
        {&ArabicBaseForms::ArabicRule22, u"آمن", {u"إمن"}, u"إمن"},
        // A final alef or yeh also tried as alef maksura.
        {&ArabicBaseForms::ArabicRule19, u"مستشفي", {u"مستشفى"}, u"مستشفى"},
    };
    for (const Case& c : cases) {
        list_.words = c.listed;
        std::u16string base;
        const int r = run(
            c.word, [&](const U16* w, U16* o) { return (forms_.*c.rule)(w, o); }, &base);
        EXPECT_EQ(r, 0) << "case " << &c - cases;
        EXPECT_EQ(base, c.base) << "case " << &c - cases;
    }
}

TEST_F(ArabicBaseFormsTest, RuleTwentyThreeEndsWithTheArticleStrippedForm) {
    std::u16string base;
    EXPECT_NE(run(
                  u"لبنات", [&](const U16* w, U16* o) { return forms_.ArabicRule23(w, o); }, &base),
              0);
    ASSERT_FALSE(list_.tries.empty());
    EXPECT_EQ(list_.tries.back(), u"بنات");
}

TEST_F(ArabicBaseFormsTest, FeminineFormsRestoreTheStem) {
    list_.words = {u"قطا"};
    std::vector<U16> out = units(u"قطو");
    out.resize(6);
    EXPECT_EQ(forms_.TryFeminineForms(out.data()), 0);
    EXPECT_EQ(text(out.data()), u"قطا");
    const std::vector<std::u16string> tried = {u"قطو", u"قطوة", u"قطوا", u"قطة", u"قطا"};
    EXPECT_EQ(list_.tries, tried);
}

// Every rule on many words of the rules' letters, of every length up to 24, with every candidate listed
// and with none: candidates stay within the word's length + 1 (the buffer is exactly length + 2, so the
// sanitizer sees any write past it), the word stays as it was, and a search makes a few hundred lookups.
TEST_F(ArabicBaseFormsTest, RulesStayInsideTheirBuffers) {
    const std::u16string letters = u"ءآأإابةتدذسعفكلمنهوىيی";
    std::mt19937 random(49);
    for (int k = 0; k < 3000; ++k) {
        const int n = static_cast<int>(random() % 25);
        std::u16string word;
        for (int i = 0; i < n; ++i)
            word += letters[random() % letters.size()];
        for (bool everything : {true, false}) {
            list_.everything = everything;
            list_.tries.clear();
            list_.longestTry = 0;
            std::u16string base;
            const int rule = search(word, &base);
            EXPECT_LE(list_.longestTry, n + 1);
            EXPECT_LE(static_cast<int>(list_.tries.size()), 400);
            if (!everything) {
                EXPECT_EQ(rule, 0);
            }
        }
    }
}

}  // namespace
}  // namespace alphaline::arabic
