// Word correction of the Vietnamese build: words cut out of a line of classes, doubtful letters taking
// their other candidates until the word is listed, and a punctuation mark right after a word read as a
// letter of it.
#include <gtest/gtest.h>

#include <string>

#include "alphaline_vietnamese/viet_word_correction.h"
#include "viet_list_fixture.h"
#include "viet_record_line.h"

namespace alphaline::vietnamese {
namespace {

class VietWordTest : public VietRecordLine {
  protected:
    static void SetUpTestSuite() {
        MapVietWordList(
            {"ra", "anh", "xoa", "ngon", "x1z", "x1z2", "abcdefghijklmnopqrst", "vi\xe1\xbb\x87t"},
            "viet_word_correction");
    }
    static void TearDownTestSuite() { ReleaseLineRecognizer(); }
    // One record a reading list, 10 columns each with a gap of 2; a space entry for an empty list.
    void appendWord(const std::vector<Readings>& letters) {
        for (const Readings& r : letters) {
            const int x = last_ ? last_->xMax + 3 : 0;
            ComponentRecord* c = append(x, x + 9, 0, 19, r.empty() ? Readings{{' ', 1}} : r);
            if (r.empty()) c->space = 1;
        }
    }
};

Readings sure(char16_t c) {
    return {{c, 1000}};
}

TEST_F(VietWordTest, ExtractNextWord) {
    appendWord({sure('V'),
                sure(0x1EC6),
                sure('.'),
                sure('a'),
                sure('/'),
                sure('b'),
                {},
                sure(0xAB),
                sure('c'),
                sure('/'),
                {},
                sure('d')});
    ComponentRecord *first = nullptr, *next = nullptr;
    std::uint16_t word[kWordTextUnits];
    auto cut = [&](ComponentRecord* from, bool slash) {
        EXPECT_EQ(ExtractNextWord(from, &first, &next, word, slash), 1);
        return std::u16string(reinterpret_cast<const char16_t*>(word));
    };
    EXPECT_EQ(cut(group_->firstChild, false), u"v\u1EC7");
    EXPECT_EQ(kClassToCode[next->candidates[0]], u'a');
    EXPECT_EQ(cut(next, false), u"a");
    EXPECT_EQ(cut(next, false), u"b");
    // With the slash flag a slash between two letters belongs to the word; one before a space does not.
    ComponentRecord* a = group_->firstChild->next->next->next;
    EXPECT_EQ(cut(a, true), u"a/b");
    EXPECT_EQ(cut(next, true), u"\u00ABc");
    EXPECT_EQ(cut(next, true), u"d");
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(cut(nullptr, true), u"");
    EXPECT_EQ(first, nullptr);
    // Past 21 codes the records are walked but not kept.
    restart();
    appendWord(std::vector<Readings>(25, sure('x')));
    EXPECT_EQ(cut(group_->firstChild, false), std::u16string(21, u'x'));
    EXPECT_EQ(next, nullptr);
}

TEST_F(VietWordTest, DoubtfulLettersTakeTheirOtherCandidates) {
    const struct {
        const char* what;
        std::vector<Readings> letters;
        std::u16string expected;
    } cases[] = {
        {"a close second candidate makes the word listed", {{{'t', 1000}, {'r', 1080}}, sure('a')}, u"ra"},
        {"a letter at its margin keeps its reading",
         {sure('x'), {{'e', 1000}, {'o', 1200}}, sure('a')},
         u"xea"},
        {"a look-alike is doubted up to a wider margin",
         {sure('x'), {{'c', 1000}, {'o', 1200}}, sure('a')},
         u"xoa"},
        {"a candidate within the word's distance limit",
         {sure('n'), sure('g'), sure('o'), {{'x', 1000}, {'n', 1280}}},
         u"ngon"},
        {"a candidate past the word's distance limit",
         {sure('n'), sure('g'), sure('o'), {{'x', 1000}, {'n', 1290}}},
         u"ngox"},
        {"one digit in a word still lets it be repaired",
         {sure('x'), sure('1'), {{'y', 1000}, {'z', 1010}}},
         u"x1z"},
        {"two digits do not", {sure('x'), sure('1'), {{'y', 1000}, {'z', 1010}}, sure('2')}, u"x1y2"},
        {"a listed word is left alone", {sure('r'), {{'a', 1000}, {'o', 1010}}}, u"ra"},
        {"a digit is no letter to put in", {{{'n', 1000}, {'0', 1010}}, sure('o')}, u"no"},
    };
    for (const auto& c : cases) {
        restart();
        appendWord(c.letters);
        CorrectWordsByLexicon(&context_, group_, false);
        EXPECT_EQ(text(), c.expected) << c.what;
    }
}

TEST_F(VietWordTest, LongWordsAreNotRepaired) {
    std::vector<Readings> letters;
    for (char16_t c = u'a'; c <= u't'; ++c)
        letters.push_back(c == u'k' ? Readings{{'x', 1000}, {'k', 1010}} : sure(c));
    restart();
    appendWord(letters);
    CorrectWordsByLexicon(&context_, group_, false);
    EXPECT_EQ(text(), u"abcdefghijklmnopqrst");
    // One letter more: 21 codes, not repaired.
    letters.push_back(sure('u'));
    restart();
    appendWord(letters);
    CorrectWordsByLexicon(&context_, group_, false);
    EXPECT_EQ(text(), u"abcdefghijxlmnopqrstu");
}

TEST_F(VietWordTest, ZoneMisfitsAreSkippedButTAndRPassForEachOther) {
    for (const char16_t first : {u't', u'n'}) {
        restart();
        appendWord({{{first, 1000}, {'r', 1080}}, sure('a')});
        // A measured mask of the upper zone, which r does not reach.
        group_->firstChild->zoneFlags = 4;
        group_->firstChild->zoneState = 128;
        CorrectWordsByLexicon(&context_, group_, false);
        EXPECT_EQ(text(), first == u't' ? u"ra" : u"na");
    }
}

TEST_F(VietWordTest, PunctuationAfterAWord) {
    const struct {
        const char* what;
        std::vector<Readings> letters;
        std::u16string expected;
    } cases[] = {
        {"a comma read as the word's last letter",
         {sure('a'), sure('n'), {{',', 1000}, {'h', 1080}}},
         u"anh"},
        {"a confident comma stays", {sure('a'), sure('n'), {{',', 1000}, {'h', 1300}}}, u"an,"},
        {"a mark that cannot join a word stays", {sure('a'), sure('n'), {{'.', 1000}, {'h', 1080}}}, u"an."},
        {"a slash after a word is doubted whatever its margin",
         {sure('a'), sure('n'), {{'/', 1000}, {'h', 1300}}},
         u"anh"},
        {"a comma between two words read as the letter joining them",
         {sure('n'), sure('g'), {{',', 1000}, {'o', 1050}}, sure('n')},
         u"ngon"},
        {"a joined text of a digit is not tried",
         {sure('n'), sure('g'), {{',', 1000}, {'o', 1050}}, sure('3')},
         u"ng,3"},
    };
    for (const auto& c : cases) {
        restart();
        appendWord(c.letters);
        CorrectWordsByLexicon(&context_, group_, false);
        EXPECT_EQ(text(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace alphaline::vietnamese
