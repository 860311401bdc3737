// The English dictionary's word searches: case folding, class masks and attribute bytes, departure
// positions, prefix search (over all longer words or within lengths), the lookups through a kernel
// handle with a user table, and damaged tables.
#include <hwrkernel/english_dictionary.h>

#include <random>

#include "dict_fixture.h"
#include "kernel_fixture.h"
#include "words/dictionary_search.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;
namespace e = hwr::eng;
using dicteng::kNoun;
// Importing dicteng::kPlain with a using declaration, as done for kNoun, would collide with the
// Build named kPlain that the handle tests below pass to Handle.
constexpr uint16_t kUninflected = dicteng::kPlain;
using dicteng::kVerb;

// The expected numbers below depend on exactly this word set. It has words of 2 to 6 letters and
// none of 1 or 7, "walk" is the only 4-letter word, and "walked" is the only longer word that
// begins with another entry. Adding a word can shift departure positions and turn a -2 into a
// position.
std::vector<uint8_t> small_table() {
    return dict_table_bytes({
        {"an", kUninflected, 10},
        {"at", kUninflected, 10},
        {"cat", kNoun, 10},
        {"cow", kNoun, 20},
        {"dog", kNoun, 10},
        {"walk", kNoun | kVerb, 20},
        {"Paris", kNoun, 40},
        {"zebra", kNoun, 60},
        {"walked", kVerb, 35},
    });
}

TEST(EnglishDictionary, CaseIsFoldedOnBothSides) {
    const DictBuffer t(small_table());
    for (const char* w : {"cat", "Cat", "CAT", "cAt"}) {
        uint8_t out = 0;
        EXPECT_EQ(p::WordSearch(t.get(), w, 0xFFFF, t.get(), &out), 0) << w;
        EXPECT_EQ(out, 10) << w;
    }
    for (const char* w : {"paris", "PARIS", "Paris"}) {
        uint8_t out = 0;
        EXPECT_EQ(p::WordSearch(t.get(), w, 0xFFFF, t.get(), &out), 0) << w;
        EXPECT_EQ(out, 40) << w;
    }
}

TEST(EnglishDictionary, ClassMaskAndAttributeOnlyInTheMainDictionary) {
    const DictBuffer t(small_table()), other(small_table());
    // The 99 is a marker: reading 0 afterwards proves that the search wrote the attribute instead
    // of leaving it alone.
    uint8_t out = 99;
    // The 3 is the length of "cat". A departure at the last letter, as for "cax", gives the same
    // number, so a positive result alone does not tell a class mismatch from an unlisted word.
    EXPECT_EQ(p::WordSearch(t.get(), "cat", kVerb, t.get(), &out), 3);  // found, not in the asked class
    EXPECT_EQ(out, 0);
    EXPECT_EQ(p::WordSearch(t.get(), "walk", kVerb, t.get(), &out), 0);
    EXPECT_EQ(out, 20);
    out = 99;
    // Both buffers hold the same bytes, so only the address differs. A table that is not the one
    // passed as main is treated as a user dictionary: the verb mask is ignored and the attribute
    // comes back as 0.
    EXPECT_EQ(p::WordSearch(t.get(), "cat", kVerb, other.get(), &out), 0);
    EXPECT_EQ(out, 0);
}

TEST(EnglishDictionary, DeparturePositionsAndLengths) {
    const DictBuffer t(small_table());
    // A positive result is the 1-based position of the first letter that no word of the same
    // length can follow. "coa" shares "co" with "cow" and gives 3; "walks" is compared only with
    // "paris" and "zebra", so it gives 1 although "walk" is listed. A length without words gives
    // -2.
    struct {
        const char* word;
        int16_t result;
    } const cases[] = {
        {"cax", 3},
        {"coa", 3},
        {"cbt", 2},
        {"dox", 3},
        {"zzz", 1},
        {"aaa", 1},
        {"wall", 4},
        {"walks", 1},
        {"zebrb", 5},
        {"ab", 2},
        {"walking", -2},                     // no 7-letter words
        {"abcdefghijklmnopqrstuvwxyz", -2},  // 26 letters
        {"", -2},
    };
    for (const auto& c : cases) {
        uint8_t out = 0;
        EXPECT_EQ(p::WordSearch(t.get(), c.word, 0xFFFF, t.get(), &out), c.result) << c.word;
    }
    uint8_t out = 77;
    // The table has no one-letter words, yet the answer is 0. The attribute keeps its 77, so a
    // caller must set it before the call.
    EXPECT_EQ(p::WordSearch(t.get(), "q", 0xFFFF, t.get(), &out), 0);  // any single letter
    EXPECT_EQ(out, 77);
    EXPECT_EQ(p::WordSearch(nullptr, "cat", 0xFFFF, nullptr, &out), -1);
    EXPECT_EQ(p::WordSearch(t.get(), "cat", 0xFFFF, t.get(), nullptr), 0);
}

TEST(EnglishDictionary, PlainWordListWithoutClassOrAttributeSections) {
    std::vector<uint8_t> bytes = small_table();
    // Header entry 30, at byte 120, holds the end of the word sections counted from the end of the
    // 124-byte header. The class section would start at this point.
    const int32_t listEnd = 124 + get32(bytes, 120);
    bytes.resize(static_cast<size_t>(listEnd));
    // The length word must shrink with the buffer, otherwise the table would claim bytes that it
    // no longer has.
    put32(bytes, 0, listEnd);
    const DictBuffer t(bytes);
    uint8_t out = 99;
    // "cat" was entered as a noun, but with no class section the verb mask has nothing to test and
    // the word counts as found.
    EXPECT_EQ(p::WordSearch(t.get(), "cat", kVerb, t.get(), &out), 0);
    EXPECT_EQ(out, 0);
}

TEST(EnglishDictionary, PrefixSearch) {
    const DictBuffer t(small_table());
    uint8_t out = 5;
    // The match is "walked"; "walk" itself is not longer than the prefix.
    EXPECT_EQ(p::WordSearchPrefix(nullptr, "walk", t.get(), &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(p::WordSearchPrefix(nullptr, "WA", t.get(), &out), 0);
    EXPECT_EQ(e::WordSearchPrefix(nullptr, "zeb", t.get(), &out), 0);
    EXPECT_EQ(p::WordSearchPrefix(nullptr, "paris", t.get(), &out), 1);  // the word itself does not count
    EXPECT_EQ(p::WordSearchPrefix(nullptr, "xy", t.get(), &out), 1);
    // A single letter is not accepted as a prefix here, although "walk" and "walked" both begin
    // with it.
    EXPECT_EQ(p::WordSearchPrefix(nullptr, "w", t.get(), &out), 1);
    EXPECT_EQ(p::WordSearchPrefix(nullptr, "abcdefghijklmnopqrstuvwxyz", t.get(), &out), -2);
    EXPECT_EQ(p::WordSearchPrefix(nullptr, "walk", nullptr, &out), -1);

    const DictBuffer onlyWalk(
        dict_table_bytes({{"walk", kVerb, 20}, {"wall", kNoun, 20}, {"wander", kVerb, 20}}));
    // "wall" has the same length as the prefix and is passed over. That leaves "wander", which
    // shares "wa" and departs at the third letter.
    EXPECT_EQ(p::WordSearchPrefix(nullptr, "walk", onlyWalk.get(), &out), 3);
}

TEST(EnglishDictionary, PrefixSearchWithinLengths) {
    // What a stem's bases may begin with: the words of the lengths a base can have, the prefix's own
    // length among them.
    const DictBuffer t(small_table());
    // Both length bounds are inclusive. Unlike WordSearchPrefix, which answers 1 for "paris", this
    // search accepts a word equal to the prefix when its length lies in the range.
    struct Case {
        const char* prefix;
        int from, to;
        int16_t answer;
    } cases[] = {
        {"wal", 4, 6, 0},                     // walk, walked
        {"walk", 4, 4, 0},                    // the word itself counts
        {"wal", 7, 9, 1},                     // no word of those lengths
        {"zeb", 5, 5, 0},  {"zex", 5, 5, 3},  // zebra departs at its third letter
        {"cax", 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(p::SearchPrefixOfLengths(t.get(), c.prefix, c.from, c.to), c.answer);
    }
    EXPECT_EQ(p::SearchPrefixOfLengths(nullptr, "wal", 4, 6), -1);
}

TEST(EnglishDictionary, DifferencePositionAndLowerCasing) {
    // Positions count from 1 and letter case is ignored, so 0 is free to mean that no difference
    // was found. Comparing zero letters also gives 0.
    EXPECT_EQ(p::GetDifPos("abc", "ABD", 3), 3);
    EXPECT_EQ(p::GetDifPos("Abc", "aXc", 3), 2);
    EXPECT_EQ(p::GetDifPos("abc", "ABC", 3), 0);
    EXPECT_EQ(p::GetDifPos("abc", "xyz", 0), 0);
    // The text is lowered in place and the same pointer is returned, so this has to be a writable
    // array and not a pointer to a literal.
    char s[] = "Hello, WORLD 9";
    EXPECT_EQ(p::strlwr(s), s);
    EXPECT_STREQ(s, "hello, world 9");
    EXPECT_EQ(e::strlwr(nullptr), nullptr);
}

// Both builds reach "DictEng" through the handle; the user table is searched when "DictEng" fails.
TEST(EnglishDictionary, LookupsThroughTheHandleWithUserTable) {
    MappedFile file(with_dictionary(fixture_bytes(), small_table()));
    Handle plainK(file.base(), kPlain), engK(file.base(), kEnglish);
    ASSERT_EQ(plainK.setUp(), 0);
    ASSERT_EQ(engK.setUp(), 0);
    const uint8_t* main = p::GetConstantPointer(plainK.get(), "DictEng");
    ASSERT_NE(main, nullptr);
    // Both handles were set up over the same mapped file, so the two builds must arrive at the
    // same address, not merely at equal contents.
    EXPECT_EQ(e::GetConstantPointer(engK.get(), "DictEng"), main);

    uint8_t out = 0;
    EXPECT_EQ(e::WordSearch(engK.get(), "CAT", kVerb, main, &out), 3);
    EXPECT_EQ(e::WordSearch(engK.get(), "Walk", kVerb, main, &out), 0);
    EXPECT_EQ(out, 20);
    // "cats" is not listed; the search reaches "cat" and reports that word's attribute, 10.
    EXPECT_EQ(e::PrototypeSearch(engK.get(), "cats", &out), 0);
    EXPECT_EQ(out, 10);

    const DictBuffer user(dict_table_bytes({{"blog", 1, 0}, {"vlog", 3, 0}}));
    for (HWRData* h : {plainK.get(), engK.get()}) {
        // The conditional needs both builds' functions to have the same signature; if one changes,
        // this line stops compiling.
        auto search = h == plainK.get() ? p::isStringInDict : e::isStringInDict;
        EXPECT_EQ(search(h, "dog", nullptr, &out), 0);
        // Without a user table "blog" meets only "walk" among the 4-letter words and departs at
        // its first letter.
        EXPECT_EQ(search(h, "blog", nullptr, &out), 1);
        EXPECT_EQ(search(h, "blog", user.get(), &out), 0);
        // When both tables fail, the larger departure position is returned: 4 from "walk" against
        // 1 from the user words. The next line has the user table supply the 4.
        EXPECT_EQ(search(h, "walz", user.get(), &out), 4);  // "walk" departs later than "vlog"
        EXPECT_EQ(search(h, "vloa", user.get(), &out), 4);
        EXPECT_EQ(search(h, "zzzzzzz", nullptr, &out), -1);  // no 7-letter words: -2 becomes -1
        EXPECT_EQ(search(h, "zzzzzzz", user.get(), &out), -2);
    }
    // The answer is the other way round from the searches above: 1 means found and 0 not found.
    // "Cats" counts through its base form, since "walk" is the only 4-letter word in the table.
    EXPECT_EQ(p::isStringInDictA(main, main, "Cats", &out), 1);
    EXPECT_EQ(p::isStringInDictA(main, main, "cots", &out), 0);
}

// Mutations of the small table's own offsets: each leaves the table unusable.
TEST(EnglishDictionary, DamagedTablesGiveNoDictionary) {
    const std::vector<uint8_t> good = small_table();
    // The class section is an index of 30 four-byte entries, the last being the value count,
    // followed by two-byte values. The attribute section starts after them, hence 120 plus twice
    // the count.
    const size_t classAt = 124 + static_cast<size_t>(get32(good, 120));
    const size_t attrAt = classAt + 120 + 2 * static_cast<size_t>(get32(good, classAt + 4 * 29));
    struct Damage {
        const char* what;
        size_t at;
        int32_t value;
        size_t cut;  // table cut to this length (its length word too), 0 to keep it whole
    };
    // Header entries are numbered by word length, so the 3-letter offset is at 4 * 3, while the
    // class and attribute indexes start at length 1 and keep theirs at 4 * 2. The cut at classAt +
    // 60 leaves the 3-letter entry intact and is still refused: a section must be whole or, as in
    // the plain word list above, entirely absent.
    const Damage damages[] = {
        {"length word below the header", 0, 100, 0},
        {"negative 3-letter offset", 4 * 3, -5, 0},
        {"3-letter section ending before it starts", 4 * 4, 0, 0},
        {"word sections past the end", 4 * 30, 1 << 20, 0},
        {"class index of the 3-letter words past the values", classAt + 4 * 2, 1000, 0},
        {"value count past the end", classAt + 4 * 29, 1 << 24, 0},
        {"negative class index", classAt + 4 * 2, -1, 0},
        {"attribute index past the end", attrAt + 4 * 2, 1000, 0},
        {"negative attribute index", attrAt + 4 * 2, -3, 0},
        {"cut inside the class index", 0, 0, classAt + 60},
        {"cut inside the values", 0, 0, classAt + 121},
        {"cut inside the attribute index", 0, 0, attrAt + 60},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = good;
        if (d.cut) {
            bytes.resize(d.cut);
            put32(bytes, 0, static_cast<int32_t>(d.cut));
        } else {
            put32(bytes, d.at, d.value);
        }
        const DictBuffer t(bytes);
        uint8_t out = 0;
        // The three searches all depend on the 3-letter words: "cat" directly, "ca" as the prefix
        // of longer words, and "cats" through its base form. Each must report -1, not a departure
        // position.
        EXPECT_EQ(p::WordSearch(t.get(), "cat", 0xFFFF, t.get(), &out), -1) << d.what;
        EXPECT_EQ(p::WordSearchPrefix(nullptr, "ca", t.get(), &out), -1) << d.what;
        EXPECT_EQ(p::PrototypeSearch(t.get(), t.get(), "cats", &out), -1) << d.what;
    }
}

// Every cut of the table, with its length word saying so, is searched without reading past the cut;
// a word is found only with its true attribute or none.
TEST(EnglishDictionary, TruncatedTablesAreReadWithinTheirLength) {
    const std::vector<uint8_t> good = small_table();
    // The smallest cut is 4 because the length word itself takes four bytes.
    for (size_t cut = 4; cut < good.size(); ++cut) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        put32(bytes, 0, static_cast<int32_t>(cut));
        const DictBuffer t(bytes);
        for (const char* w : {"cat", "zebra", "walked", "an"}) {
            uint8_t out = 0;
            const int16_t r = p::WordSearch(t.get(), w, 0xFFFF, t.get(), &out);
            // All four words are in the full table, so a departure position would mean that a
            // damaged section had been searched. The attribute may be 0 because a cut exactly at
            // the end of the word sections leaves a usable list without attributes.
            EXPECT_TRUE(r == -1 || (r == 0 && (out == 0 || out == 10 || out == 60 || out == 35))) << cut << w;
            p::WordSearchPrefix(nullptr, w, t.get(), &out);
            p::PrototypeSearch(t.get(), t.get(), "walking", &out);
        }
    }
}

// Random damage to the offsets of a table: no search reads outside it.
TEST(EnglishDictionary, RandomlyDamagedOffsets) {
    const std::vector<uint8_t> good = small_table();
    const size_t classAt = 124 + static_cast<size_t>(get32(good, 120));
    const size_t attrAt = classAt + 120 + 2 * static_cast<size_t>(get32(good, classAt + 4 * 29));
    const size_t regions[] = {0, classAt, attrAt};
    // The fixed seed gives the same damage on every run, so a failing case can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> bytes = good;
        // The header has 31 entries. In the class section, whose index has 30, the last choice
        // falls on the first values instead.
        const size_t at = regions[rng() % 3] + 4 * (rng() % 31);
        // Three kinds of damage: an arbitrary 32-bit number, one from -100 to 499 that may pass as
        // an offset, and the present value moved by at most 4, which tests the edges of the range
        // checks.
        const int32_t values[] = {static_cast<int32_t>(rng()), static_cast<int32_t>(rng() % 600) - 100,
                                  get32(bytes, at) + static_cast<int32_t>(rng() % 9) - 4};
        // The limit keeps the four-byte write inside the vector when the chosen entry lies at the
        // very end of the table.
        put32(bytes, std::min(at, bytes.size() - 4), values[rng() % 3]);
        const DictBuffer t(bytes);
        uint8_t out = 0;
        for (const char* w : {"cat", "walked", "Paris", "an"})
            p::WordSearch(t.get(), w, 0xFFFF, t.get(), &out);
        p::WordSearchPrefix(nullptr, "wa", t.get(), &out);
        p::PrototypeSearch(t.get(), t.get(), "unwalked", &out);
    }
}

// A data file whose dictionary's length word reaches past the file's end has no dictionary.
TEST(EnglishDictionary, DictionaryLongerThanTheFileIsAbsent) {
    std::vector<uint8_t> bytes = with_dictionary(fixture_bytes(), small_table());
    // The table was appended last, so the cut removes its final 10 bytes while its length word
    // still states the full size.
    bytes.resize(bytes.size() - 10);
    MappedFile file(bytes);
    Handle k(file.base(), kEnglish);
    // Setup still succeeds: a dictionary that does not fit is dropped without refusing the file,
    // and the lookups then answer -1.
    ASSERT_EQ(k.setUp(), 0);
    EXPECT_EQ(e::GetConstantPointer(k.get(), "DictEng"), nullptr);
    uint8_t out = 0;
    EXPECT_EQ(e::isStringInDict(k.get(), "cat", nullptr, &out), -1);
    EXPECT_EQ(e::PrototypeSearch(k.get(), "cats", &out), -1);
}

}  // namespace
}  // namespace hwrtest
