// Phrase words and their dictionary layout: which words a dictionary may hold, and records that land
// under their first code's index entry, sorted and without duplicates.
#include "hwrdata/phrase_dict.h"

#include <gtest/gtest.h>
#include <hwrcodemaps/code_maps.h>

#include <vector>

#include "hwrdata/ink.h"

namespace hwrdata {
namespace {

TEST(PhraseWords, OnlyPhraseCapableWordsOfTwoToTwelveCodes) {
    const struct {
        const char* word;
        bool hangul;
        bool kept;
    } cases[] = {
        {"中国", false, true},
        {"中國", false, true},
        {"すし", false, true},
        {"コーヒー", false, false},  // the long-vowel mark is no phrase character
        {"中", false, false},        // one code
        {"一二三四五六七八九十百千", false, true},
        {"一二三四五六七八九十百千万", false, false},  // thirteen codes
        {"ab", false, false},
        {"中a", false, false},
        {"々木", false, false},  // the iteration mark begins no phrase
        {"佐々木", false, true},
        {"한국", false, false},  // no Hangul in a Chinese and Japanese dictionary
        {"한국", true, true},
        {"\xE4\xB8", false, false},  // malformed UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(phraseCodes(c.word, c.hangul).has_value(), c.kept) << c.word;
    EXPECT_EQ(*phraseCodes("中国", false), u"中国");
}

TEST(PhraseWords, CharactersWithoutKernelCodesTakeTheirPrivateUseCodes) {
    const auto map = hwr::codemaps::private_by_code_point();
    ASSERT_FALSE(map.empty());
    // One character beyond the BMP and one late BMP addition, when the map has them.
    std::vector<hwr::codemaps::PrivateCode> picks;
    for (bool beyond : {true, false})
        for (const auto& p : map)
            if ((p.codePoint > 0xFFFF) == beyond) {
                picks.push_back(p);
                break;
            }
    ASSERT_FALSE(picks.empty());
    for (const auto& p : picks) {
        const auto word = phraseCodes("中" + utf8(p.codePoint), false);
        ASSERT_TRUE(word) << std::hex << p.codePoint;
        EXPECT_EQ((*word)[1], static_cast<char16_t>(p.code));
    }
    // A character beyond the BMP that the map lacks drops the word.
    EXPECT_FALSE(phraseCodes("中" + utf8(0x10FFFD), false));
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// The records under first code c, each as the codes after the first.
std::vector<std::u16string> recordsOf(const std::vector<uint8_t>& d, char16_t c) {
    const size_t k = static_cast<size_t>(phraseFirstIndex(c));
    const size_t area = 4 + 4 * static_cast<size_t>(be32(d, 0));
    const uint32_t from = be32(d, 4 + 4 * k), to = be32(d, 8 + 4 * k);
    std::vector<std::u16string> out;
    for (size_t at = area + from; at < area + to; at += 1 + d[at]) {
        std::u16string r;
        for (size_t i = 0; i < d[at]; i += 2)
            r.push_back(static_cast<char16_t>(d[at + 1 + i] << 8 | d[at + 2 + i]));
        out.push_back(r);
    }
    return out;
}

TEST(PhraseLayout, RecordsSitUnderTheirFirstCodeSortedAndOnce) {
    const auto d = layOutPhraseDictionary({u"中國", u"中国", u"中国人", u"中国", u"すし", u"東京", u"한국"});
    EXPECT_EQ(be32(d, 0), kPhraseIndexEntries);
    EXPECT_EQ(recordsOf(d, u'中'), (std::vector<std::u16string>{u"国", u"国人", u"國"}));
    EXPECT_EQ(recordsOf(d, u'す'), std::vector<std::u16string>{u"し"});
    EXPECT_EQ(recordsOf(d, u'東'), std::vector<std::u16string>{u"京"});
    EXPECT_EQ(recordsOf(d, u'한'), std::vector<std::u16string>{u"국"});
    EXPECT_TRUE(recordsOf(d, u'一').empty());
    // Offsets never go down, and the last one ends the file.
    for (size_t k = 0; k + 1 < kPhraseIndexEntries; ++k)
        ASSERT_LE(be32(d, 4 + 4 * k), be32(d, 8 + 4 * k)) << k;
    EXPECT_EQ(4 + 4 * kPhraseIndexEntries + be32(d, 4 + 4 * (kPhraseIndexEntries - 1)), d.size());
}

}  // namespace
}  // namespace hwrdata
