// Which English words the Greek list takes for the Latin runs of Greek lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "greek_list_words.h"

namespace {

std::u32string wide(const std::string& s) {
    return std::u32string(s.begin(), s.end());
}

TEST(GreekListWords, ShortWordsThatGreekWordsAreMisreadAsAreLeftOut) {
    // The Latin forms of την, και, με, που, μη and των are one rewrite from these.
    struct Case {
        const char* line;
        bool taken;
    };
    const Case cases[] = {{"trio", false},  {"leaf", false},    {"ire", false},    {"non", false},
                          {"on", false},    {"two", false},     {"blob", false},   {"HTML", false},
                          {"Linux", true},  {"renderer", true}, {"overlap", true}, {"files", true},
                          {"don't", false}, {"co-op", false},   {"naïve", false},  {"", false}};
    for (const Case& c : cases) {
        std::istringstream in(std::string(c.line) + "\n");
        const std::vector<std::u32string> words = ocrlangdata::greekListEnglishWords(in);
        ASSERT_EQ(words.size(), c.taken ? 1u : 0u) << c.line;
        if (c.taken) {
            EXPECT_EQ(words[0], wide(c.line)) << c.line;
        }
    }
}

TEST(GreekListWords, EveryLineOfAListIsRead) {
    std::istringstream in("on\nrenderer\ntrio\nSunOS\n\nsize\nwindows");
    const std::vector<std::u32string> words = ocrlangdata::greekListEnglishWords(in);
    const std::vector<std::u32string> expected = {U"renderer", U"SunOS", U"windows"};
    EXPECT_EQ(words, expected);
}

}  // namespace
