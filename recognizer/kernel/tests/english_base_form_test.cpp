// The base-form search of inflected words, over a small dictionary with chosen classes and over the
// dictionary generated from the installed word lists.
#include <hwrkernel/english_dictionary.h>

#include "dict_fixture.h"
#include "kernel_fixture.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;
namespace e = hwr::eng;
using dicteng::kAdjective;
using dicteng::kNoun;
constexpr uint16_t kUninflectedBase = dicteng::kPlain;
using dicteng::kVerb;

const DictBuffer& base_forms() {
    static const DictBuffer t(dict_table_bytes({
        {"city", kNoun, 10},      {"wolf", kNoun, 20},          {"knife", kNoun, 20},
        {"box", kNoun, 10},       {"church", kNoun, 20},        {"go", kVerb, 10},
        {"leave", kVerb, 10},     {"play", kNoun | kVerb, 10},  {"like", kVerb, 10},
        {"carry", kVerb, 20},     {"stop", kNoun | kVerb, 10},  {"happy", kAdjective, 10},
        {"big", kAdjective, 10},  {"simple", kAdjective, 20},   {"true", kAdjective, 10},
        {"full", kAdjective, 10}, {"basic", kAdjective, 20},    {"see", kVerb, 10},
        {"make", kVerb, 10},      {"lie", kVerb, 10},           {"die", kVerb, 10},
        {"panic", kVerb, 35},     {"kind", kAdjective, 10},     {"read", kVerb | kAdjective, 10},
        {"dog", kNoun, 10},       {"walk", kNoun | kVerb, 10},  {"ski", kVerb, 35},
        {"cat", kNoun, 10},       {"of", kUninflectedBase, 10},
    }));
    return t;
}

int16_t base_of(const char* word, uint8_t* out = nullptr) {
    uint8_t ignored = 0;
    const uint8_t* t = base_forms().get();
    return p::PrototypeSearch(t, t, word, out ? out : &ignored);
}

TEST(EnglishBaseForm, InflectionsReachTheirBaseForms) {
    const char* const found[] = {
        "cities",   "wolves", "knives",  "boxes",     "churches",  "goes",     "leaves",     "walks",
        "played",   "liked",  "carried", "stopped",   "happier",   "happiest", "happily",    "bigger",
        "biggest",  "simply", "truly",   "fully",     "basically", "seeing",   "going",      "making",
        "stopping", "lying",  "dying",   "panicking", "walking",   "readable", "unreadable", "unhappy",
        "dog's",    "dogs'",  "Cities",  "STOPPED",   "kindness",
    };
    for (const char* w : found)
        EXPECT_EQ(base_of(w), 0) << w;
}

TEST(EnglishBaseForm, WordsWithoutABaseForm) {
    struct {
        const char* word;
        int16_t result;
    } const cases[] = {
        {"skiing", -1},  // e4 = i: no -ing rule applies, and nothing else is looked up
        {"cat", -1},     // three letters not ending in s: no lookup
        {"of", -1},
        {"ofs", 2},      // "of" is listed, but takes no plural
        {"bigging", 3},  // "big" is listed, but not as a verb
        {"dogless", 0},  // -less asks any class
        {"offness", 1},  // -ness returns its own lookup at once
        {"abcdefghijklmnopqrstuvwxyzabcd", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base_of(c.word), c.result) << c.word;
    const uint8_t* t = base_forms().get();
    uint8_t out = 0;
    EXPECT_EQ(p::PrototypeSearch(t, nullptr, "cities", &out), -1);
    EXPECT_EQ(e::PrototypeSearch(nullptr, "cities", &out), -1);
}

// -ness and -less return their own lookup at once, even a departure position; un- reports two more.
TEST(EnglishBaseForm, ResultsOfTheLastRules) {
    const uint8_t* t = base_forms().get();
    uint8_t out = 0;
    EXPECT_EQ(base_of("kandness"), p::WordSearch(t, "kand", 7, t, &out));
    EXPECT_GT(base_of("kandness"), 0);
    const int16_t hxppy = p::WordSearch(t, "hxppy", 2, t, &out);
    ASSERT_GT(hxppy, 0);
    EXPECT_EQ(base_of("unhxppy"), hxppy + 2);
}

TEST(EnglishBaseForm, AttributeOfTheBaseForm) {
    uint8_t out = 0;
    EXPECT_EQ(base_of("panicking", &out), 0);
    EXPECT_EQ(out, 35);
    EXPECT_GT(base_of("cots", &out), 0);
    EXPECT_EQ(out, 0);
}

// In a user dictionary no class is asked of the base form.
TEST(EnglishBaseForm, UserDictionaryAsksNoClass) {
    const DictBuffer user(dict_table_bytes({{"big", 7, 0}}));
    uint8_t out = 0;
    EXPECT_EQ(p::PrototypeSearch(base_forms().get(), user.get(), "bigging", &out), 0);
}

// The installed dictionary: the letter case of a word does not change its lookup, and the regular
// inflections of common words reach their base forms.
TEST(EnglishBaseForm, GeneratedDictionary) {
    ASSERT_FALSE(generated_dict_table().empty());
    MappedFile file(with_dictionary(fixture_bytes(), generated_dict_table()));
    Handle k(file.base(), kEnglish);
    ASSERT_EQ(k.setUp(), 0);
    HWRData* h = k.get();
    const uint8_t* main = e::GetConstantPointer(h, "DictEng");
    ASSERT_NE(main, nullptr);

    auto lookups = [&](const char* w) {
        uint8_t wordOut = 0, baseOut = 0;
        const int16_t word = e::WordSearch(h, w, 0xFFFF, main, &wordOut);
        const int16_t base = e::PrototypeSearch(h, w, &baseOut);
        return std::make_tuple(word, wordOut, base, baseOut);
    };
    const auto cat = lookups("cat");
    EXPECT_EQ(std::get<0>(cat), 0);
    EXPECT_EQ(lookups("Cat"), cat);
    EXPECT_EQ(lookups("CAT"), cat);

    for (const char* w : {"cities", "wolves", "stopped", "happiest", "walked", "dogs", "bigger"}) {
        uint8_t out = 0;
        EXPECT_EQ(e::PrototypeSearch(h, w, &out), 0) << w;
        EXPECT_GT(out, 0) << w;
    }
    uint8_t out = 0;
    EXPECT_NE(e::WordSearch(h, "qzxv", 0xFFFF, main, &out), 0);
    EXPECT_NE(e::PrototypeSearch(h, "qzxv", &out), 0);
}

}  // namespace
}  // namespace hwrtest
