// Helpers of the English build beside its word paths: completion straight into the work string, and the
// English stroke patterns.
#define HWR_ENGLISH_BUILD 1

#include <string>
#include <vector>

#include "dict_fixture.h"
#include "kernel_fixture.h"
#include "word_fixture.h"
#include "words/pattern_mapping.h"
#include "words/prefix_words.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

std::vector<uint8_t> completion_table() {
    return dict_table_bytes({
        {"the", dicteng::kPlain, 1},
        {"that", dicteng::kPlain, 2},
        {"this", dicteng::kPlain, 3},
        {"then", dicteng::kPlain, 4},
        {"three", dicteng::kPlain, 2},
        {"dog", dicteng::kPlain, 10},
    });
}

std::vector<std::string> work_groups(const uint16_t* out, int values) {
    std::vector<std::string> r;
    int i = 0;
    while (i < values && out[i] != 0) {
        const int n = out[i++];
        r.emplace_back(out + i, out + i + n);
        i += n;
    }
    EXPECT_EQ(out[values], 0) << "a 0 ends the work string";
    return r;
}

TEST(DirectCompletionEng, TheEnglishBuildListsTheDictionaryWords) {
    MappedFile file{with_dictionary(fixture_bytes(), completion_table())};
    Handle k{file.base(), kEnglish};
    ASSERT_EQ(k.setUp(), 0);
    e::WordSegParam w{};
    e::SetParam(w, k.get(), 0);
    const int16_t n = e::GetPrefixString_eng(&w, "thr", 5);
    EXPECT_EQ(work_groups(w.workString, n), (std::vector<std::string>{"three"}));
}

TEST(PatternMapping, TokensOfALetter) {
    struct Case {
        int letter, token;
        const char* expected;  // null: no such token
    } cases[] =
        {
            {0, 0, "M"},      {0, 8, "UU"},     {0, 9, nullptr},   {4, 1, "U"},
            {4, 2, nullptr},  // "M U " ends in a space, which makes no token
            {10, 18, "UUM"},  {10, 35, "U"},    {10, 36, nullptr}, {25, 8, "UU"},
            {26, 0, nullptr}, {-1, 0, nullptr}, {0, -1, nullptr},
        };
    for (const Case& c : cases) {
        const char* t = e::Extract_Pattern_By_Index_eng(c.letter, c.token);
        if (c.expected == nullptr)
            EXPECT_EQ(t, nullptr) << c.letter << "/" << c.token;
        else
            EXPECT_STREQ(t, c.expected) << c.letter << "/" << c.token;
    }
    EXPECT_EQ(e::Pattern_Mapping[0].letter, 'a');
    EXPECT_EQ(e::Pattern_Mapping[25].letter, 'z');
}

}  // namespace
}  // namespace hwrtest
