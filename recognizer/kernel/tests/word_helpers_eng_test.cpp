// Helpers of the English build beside its word paths: completion straight into the work string, and the
// English stroke patterns.
#define HWR_ENGLISH_BUILD 1

#include <string>
#include <vector>

#include "completion_fixture.h"
#include "dict_fixture.h"
#include "kernel_fixture.h"
#include "word_fixture.h"
#include "words/pattern_mapping.h"
#include "words/prefix_words.h"
#include "words/word_stages.h"

namespace hwrtest {
namespace {

namespace e = hwr::eng;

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
