// The Thai line's final corrections over scripted records: letter case in listed words, lakkhangyao and
// clusters read with a tone mark beside a thanthakhat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alphaline/components.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_final_corrections.h"
#include "thai_record_line.h"
#include "thai_word_list_fixture.h"

namespace alphaline::thai {
namespace {

class ThaiFinalCorrectionsTest : public RecordLine {
  protected:
    void TearDown() override {
        RecordLine::TearDown();
        ReleaseLineRecognizer();
    }
    ComponentRecord* add(std::vector<std::uint16_t> codes, int x, int lower = 0, int height = 20) {
        ComponentRecord* r =
            AddComponent(&pool_, group_, last_, nullptr,
                         Box{static_cast<std::int16_t>(x), static_cast<std::int16_t>(lower + height - 1),
                             static_cast<std::int16_t>(x + 9), static_cast<std::int16_t>(lower)});
        r->candidateCount = static_cast<std::uint16_t>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            r->candidates[i] = ThaiCodeToClass(codes[i]);
            r->distances[i] = static_cast<std::uint16_t>(100 * (i + 1));
        }
        last_ = r;
        return r;
    }
    void list(const std::vector<std::u16string>& words) {
        MapThaiWordList(words, "thai_final_corrections_test");
    }
};

TEST_F(ThaiFinalCorrectionsTest, AListedWordTakesTheCaseOfMostOfItsLetters) {
    list({u"abcd"});
    add({'A'}, 0);
    add({'B'}, 12);
    add({'C'}, 24);
    ComponentRecord* d = add({'d', 'o'}, 36);
    ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
    EXPECT_EQ(d->candidates[0], ThaiCodeToClass('D')) << "u = 2 (B, C), l = 1";
    EXPECT_EQ(d->distances[0], 1);
    EXPECT_EQ(d->candidates[1], ThaiCodeToClass('d'));

    // Mostly lower case: capitals after the first go down, a candidate already listed is promoted.
    restart();
    list({u"abcd"});
    ComponentRecord* a = add({'A'}, 0);
    ComponentRecord* b = add({'B', 'b'}, 12);
    add({'c'}, 24);
    add({'d'}, 36);
    ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
    EXPECT_EQ(a->candidates[0], ThaiCodeToClass('A'));
    EXPECT_EQ(b->candidates[0], ThaiCodeToClass('b'));
    EXPECT_EQ(b->distances[0], 200);
}

TEST_F(ThaiFinalCorrectionsTest, UnlistedOrShortWordsKeepTheirCase) {
    list({u"abcd", u"ab"});
    add({'a'}, 0);
    ComponentRecord* b = add({'B'}, 12);
    ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
    EXPECT_EQ(b->candidates[0], ThaiCodeToClass('B')) << "a two-letter word";
}

TEST_F(ThaiFinalCorrectionsTest, LakkhangyaoOnItsNeighboursBaselineIsSaraAa) {
    add({0x0E01}, 0);
    ComponentRecord* onLine = add({0x0E45, 0x0E32}, 12, 1);
    add({0x0E01}, 24);
    ComponentRecord* low = add({0x0E45, 0x0E32}, 36, -10, 30);
    ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
    EXPECT_EQ(onLine->candidates[0], ThaiCodeToClass(0x0E32));
    EXPECT_EQ(low->candidates[0], ThaiCodeToClass(0x0E45)) << "reaching below its neighbour's baseline";
}

// The class of a cluster of codes.
std::uint16_t clusterClass(std::u16string codes) {
    return static_cast<std::uint16_t>(ThaiCodesToClass(reinterpret_cast<const std::uint16_t*>(codes.data()),
                                                       static_cast<std::uint16_t>(codes.size())));
}

TEST_F(ThaiFinalCorrectionsTest, UnlistedWordsReadAToneBesideAThanthakhatAndObsoleteLettersAsWritten) {
    const std::uint16_t roToned = clusterClass(u"\u0E23\u0E4C\u0E48"), ro = clusterClass(u"\u0E23\u0E4C"),
                        roTone = clusterClass(u"\u0E23\u0E48"), khonTone = clusterClass(u"\u0E05\u0E48"),
                        khwaiTone = clusterClass(u"\u0E04\u0E48");
    for (std::uint16_t k : {roToned, ro, roTone, khonTone, khwaiTone}) {
        ASSERT_GE(k, kFirstCluster);
        ASSERT_LT(k, kClassCount);
    }
    const std::uint16_t khon = ThaiCodeToClass(0x0E05), khwai = ThaiCodeToClass(0x0E04),
                        khuat = ThaiCodeToClass(0x0E03), khai = ThaiCodeToClass(0x0E02),
                        no = ThaiCodeToClass(0x0E19);
    struct Case {
        std::vector<std::uint16_t> candidates;  // of the word's first glyph, before no nu
        std::uint16_t read;
    };
    const Case cases[] = {
        {{roToned, ThaiCodeToClass(0x0E23)}, ro},      // the cluster without the tone, taken in
        {{roToned, ThaiCodeToClass(0x0E23), ro}, ro},  // or promoted from the list
        {{roTone, roToned}, roTone},                   // a tone mark without a thanthakhat stays
        {{khuat}, khai},
        {{khonTone, khwai}, khwaiTone},
        {{khon, khwai}, khon},  // the listed ฅน
    };
    for (const Case& c : cases) {
        restart();
        list({u"\u0E05\u0E19"});
        ComponentRecord* r = add({0x0E01}, 0);
        r->candidateCount = static_cast<std::uint16_t>(c.candidates.size());
        for (std::size_t i = 0; i < c.candidates.size(); ++i) {
            r->candidates[i] = c.candidates[i];
            r->distances[i] = static_cast<std::uint16_t>(100 * (i + 1));
        }
        ComponentRecord* n = add({0x0E19}, 12);
        ApplyFinalThaiCorrections(group_, &pool_, 20, 0);
        EXPECT_EQ(r->candidates[0], c.read) << c.candidates[0];
        EXPECT_EQ(n->candidates[0], no);
    }
}

}  // namespace
}  // namespace alphaline::thai
