// Words from the dictionaries in both builds: the user dictionary buffer (format, adding, counting, aging,
// room, damaged headers), prefix completion (order, case, the user dictionary) and prefix correction by
// keyboard neighbours.
#include <dicteng/hunspell_source.h>

#include <memory>
#include <string>

#include "dict_fixture.h"
#include "kernel_fixture.h"
#include "words/prefix_words.h"
#include "words/user_dictionary.h"
#include "words/words.h"

namespace hwrtest {
namespace {

namespace p = hwr::plain;
using dicteng::kNoun;
constexpr uint16_t kWord = dicteng::kPlain;

// The last number of an entry is the attribute byte that orders completions, smallest first. The
// expected lists below depend on these values, and on the ties between "that" and "three" and
// between "then" and "they", so a new word starting with "th", "te" or "ta" can change them.
std::vector<uint8_t> word_table() {
    return dict_table_bytes({
        {"the", kWord, 1},
        {"that", kWord, 2},
        {"this", kWord, 3},
        {"then", kWord, 4},
        {"they", kWord, 4},
        {"thin", kWord, 9},
        {"three", kWord, 2},
        {"Thames", kNoun, 0},
        {"ten", kNoun, 5},
        {"tan", kNoun, 2},
        {"tab", kNoun, 9},
        {"read", kWord, 4},
        {"dog", kNoun, 10},
        {"dogma", kNoun, 7},
        {"dogs'", kNoun, 1},
    });
}

// Both builds' kernel entry points, side by side.
struct BuildCalls {
    // The name doubles as the suffix of the instantiated tests, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    const Build* build;
    uint16_t (*add)(HWRData*, const uint16_t*);
    uint16_t (*age)(HWRData*);
    uint16_t (*complete)(HWRData*, const uint16_t*, uint16_t*, int16_t);
    uint16_t (*correct)(HWRData*, const uint16_t*, uint16_t*, int16_t, int16_t);
};
const BuildCalls kBuilds[] = {
    {"plain", &kPlain, QZHWRBuildDictRecord, QZHWRDoUserDictRegress, QZHWRGetPrefixString,
     QZHWRGetCorrectPrefixString},
    {"English", &kEnglish, QZHWRBuildDictRecord_eng, QZHWRDoUserDictRegress_eng, QZHWRGetPrefixString_eng,
     QZHWRGetCorrectPrefixString_eng},
};

// The kernel takes zero-terminated 16-bit codes, so an empty string becomes a single 0.
std::vector<uint16_t> codes(const std::string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

// The groups of a completion or correction output as strings.
std::vector<std::string> groups(const std::vector<uint16_t>& out) {
    // A group is a length followed by that many codes, and a length of 0 ends the list. The bound
    // in the inner loop keeps a wrong length from reading past the buffer.
    std::vector<std::string> r;
    for (size_t i = 0; i < out.size() && out[i] != 0;) {
        const size_t n = out[i++];
        std::string s;
        for (size_t k = 0; k < n && i < out.size(); ++k)
            s += static_cast<char>(out[i++]);
        r.push_back(s);
    }
    return r;
}

uint16_t get16(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}
uint32_t get32u(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(get32(d, at));
}

// The user dictionary's words with their hit counts, read through its own header.
std::vector<std::pair<std::string, int>> user_words(const std::vector<uint8_t>& d) {
    // The layout is a 12-byte header, 31 offsets of 4 bytes (entry 0 is the total size, entry k
    // the start of the words of length k), the word bytes from 136, 30 count offsets, then 2-byte
    // hit counts. Words have no separators: their length follows from the range they lie in.
    std::vector<std::pair<std::string, int>> r;
    const uint32_t ws30 = get32u(d, 12 + 4 * 30);
    // The 120 bytes skipped are the 30 count offsets of 4 bytes that follow the words.
    const size_t values = 136 + ws30 + 120;
    int j = 0;
    for (int k = 1; k < 30; ++k) {
        const uint32_t a = get32u(d, 12 + 4 * k), b = get32u(d, 12 + 4 * (k + 1));
        // The words of length k fill the range from a to b. j runs on across the lengths because
        // the hit counts form one array in the same order as the words. Lengths above 25 are not
        // read, in line with adding, which refuses a 26-letter word.
        for (uint32_t at = a; k <= 25 && at + k <= b; at += k, ++j)
            r.emplace_back(std::string(d.begin() + 136 + at, d.begin() + 136 + at + k),
                           get16(d, values + 2 * j));
    }
    return r;
}

class UserWordsTest : public ::testing::TestWithParam<BuildCalls> {
  protected:
    void SetUp() override {
        k_ = std::make_unique<Handle>(file_.base(), *GetParam().build);
        // The kernel works directly in user_, which lets the tests inspect its bytes. The vector
        // must therefore keep its size and storage for the whole test, and the pointer is set
        // before setUp runs the init.
        k_->get()->pUserDict = user_.data();
        ASSERT_EQ(k_->setUp(), 0);
    }
    // The entry point returns an unsigned word; the cast turns 65535 back into the -1 that means
    // full.
    int16_t add(const std::string& w) {
        return static_cast<int16_t>(GetParam().add(k_->get(), codes(w).data()));
    }
    // The aging through the kernel: 0 when it ran, and whether the buffer changed.
    bool age() {
        // A whole copy is compared because the return value is 0 even when a damaged buffer is
        // left as it was.
        const std::vector<uint8_t> before = user_;
        EXPECT_EQ(GetParam().age(k_->get()), 0);
        return user_ != before;
    }
    std::vector<std::string> complete(const std::string& prefix, int max, int16_t* count = nullptr) {
        // A group needs at most 26 words, a length and 25 letters, and one more word holds the
        // closing 0. The 0xFFFF filler makes sure a terminator the kernel failed to write isn't
        // found by chance.
        std::vector<uint16_t> out(26 * static_cast<size_t>(std::max(max, 1)) + 1, 0xFFFF);
        const auto c =
            GetParam().complete(k_->get(), codes(prefix).data(), out.data(), static_cast<int16_t>(max));
        if (count) *count = static_cast<int16_t>(c);
        return groups(out);
    }
    std::vector<std::string> correct(const std::string& w, int max, int completions,
                                     int16_t* count = nullptr) {
        // The extra group is the input itself, which correction returns first.
        std::vector<uint16_t> out(26 * static_cast<size_t>(1 + max + completions) + 1, 0xFFFF);
        const auto c = GetParam().correct(k_->get(), codes(w).data(), out.data(), static_cast<int16_t>(max),
                                          static_cast<int16_t>(completions));
        if (count) *count = static_cast<int16_t>(c);
        return groups(out);
    }

    // Member order matters: k_ comes last, so the handle is destroyed before the mapped data and
    // the buffer it points to.
    MappedFile file_{with_dictionary(fixture_bytes(), word_table())};
    std::vector<uint8_t> user_ = std::vector<uint8_t>(65536, 0);
    std::unique_ptr<Handle> k_;
};

TEST_P(UserWordsTest, AZeroedBufferIsFormattedOnFirstUse) {
    // Formatting also returns 0, the same value as a rejected header; the bytes checked next tell
    // the two apart.
    EXPECT_EQ(p::VerifyUserDict(user_.data()), 0);
    EXPECT_EQ(std::string(user_.begin(), user_.begin() + 6), "PD_ENG");
    EXPECT_EQ(user_[6] | user_[7], 0);
    EXPECT_EQ(get16(user_, 8), 10);
    EXPECT_EQ(get16(user_, 10), 0);
    // The size counts from offset 12: 124 bytes of word offsets and 120 of count offsets, with no
    // words yet.
    EXPECT_EQ(get32u(user_, 12), 244u);
    for (size_t i = 16; i < user_.size(); ++i)
        ASSERT_EQ(user_[i], 0) << i;
}

TEST_P(UserWordsTest, AddingCountsAndAgingRemovesWordsSeenOnce) {
    EXPECT_EQ(add("Qzxv"), 1);
    EXPECT_EQ(user_words(user_), (std::vector<std::pair<std::string, int>>{{"qzxv", 1}}));
    // With a word stored the same check now returns 1.
    EXPECT_EQ(p::VerifyUserDict(user_.data()), 1);
    EXPECT_EQ(add("qzxv"), 1);
    EXPECT_EQ(user_words(user_)[0].second, 2);
    // Aging takes one hit from the word, 2 to 1, and the next round takes it to 0 and drops it.
    EXPECT_TRUE(age());
    EXPECT_EQ(user_words(user_), (std::vector<std::pair<std::string, int>>{{"qzxv", 1}}));
    EXPECT_TRUE(age());
    EXPECT_TRUE(user_words(user_).empty());
    EXPECT_EQ(get32u(user_, 12), 244u);
    // The empty dictionary ends at 12 + 244 = 256; the bytes that the word and its count occupied
    // must be zero again.
    for (size_t i = 12 + 244; i < user_.size(); ++i)
        ASSERT_EQ(user_[i], 0) << i;
}

TEST_P(UserWordsTest, WordsKeepTheirOrderAndTheTableItsArithmetic) {
    // Words are stored by length first and alphabetically within a length, whatever the order of
    // adding. The repeated "qzx" raises its count instead of taking a second place.
    for (const char* w : {"zq", "qzx", "abcde", "aq", "mmm", "qzx", "xxxxx", "ppp"})
        ASSERT_EQ(add(w), 1) << w;
    EXPECT_EQ(user_words(user_),
              (std::vector<std::pair<std::string, int>>{
                  {"aq", 1}, {"zq", 1}, {"mmm", 1}, {"ppp", 1}, {"qzx", 2}, {"abcde", 1}, {"xxxxx", 1}}));
    // These are the last entries of the two offset tables: the end of the word bytes and the end
    // of the counts.
    const uint32_t ws30 = get32u(user_, 12 + 120), cs29 = get32u(user_, 136 + ws30 + 4 * 29);
    EXPECT_EQ(ws30 % 4, 0u);
    EXPECT_EQ(ws30, 24u);  // 23 bytes of words, rounded up
    EXPECT_EQ(cs29, 8u);   // seven counts and one zero entry
    // With these words the size is 124 + 24 + 120 + 16 = 284.
    EXPECT_EQ(get32u(user_, 12), 124 + ws30 + 120 + 2 * cs29);
    EXPECT_EQ(get16(user_, 10), 7);
    // Aging keeps the word seen twice, with one hit less.
    age();
    EXPECT_EQ(user_words(user_), (std::vector<std::pair<std::string, int>>{{"qzx", 1}}));
}

TEST_P(UserWordsTest, KnownWordsLengthsAndTheCountLimit) {
    struct Case {
        std::string word;
        int16_t result;
    };
    // A word the main dictionary knows reports 1 like a stored one, so the word count below has to
    // show that nothing was added. Lengths 1 and 26 lie just outside the accepted 2 to 25.
    for (const Case& c : {Case{"dog", 1}, Case{"Dogs", 1}, Case{"q", 0}, Case{std::string(26, 'q'), 0}})
        EXPECT_EQ(add(c.word), c.result) << c.word;
    EXPECT_EQ(get16(user_, 10), 0);  // nothing stored
    // 300 additions stop at 255 hits instead of running on.
    for (int i = 0; i < 300; ++i)
        add("qq");
    EXPECT_EQ(user_words(user_)[0].second, 255);
}

TEST_P(UserWordsTest, AFullDictionaryRefusesEvenAWordItHolds) {
    ASSERT_EQ(add("qzxv"), 1);
    // Kept to show later that the word area really grew.
    const uint32_t ws30 = get32u(user_, 12 + 120);
    // A dictionary of many long words: fill it until it reports full.
    int16_t r = 1;
    // 25 letters is the longest word accepted, which fills the buffer in the fewest additions.
    std::string w = "aaaaaaaaaaaaaaaaaaaaaaaaa";
    for (int i = 0; r == 1 && i < 5000; ++i) {
        // Writes i in base 26 into the last five letters, so the words all differ: i = 27 ends in
        // "aaabb". A repeated word would only raise a count and use no room.
        for (int k = 24, v = i; k >= 20; --k, v /= 26)
            w[static_cast<size_t>(k)] = static_cast<char>('a' + v % 26);
        w[0] = 'q';
        r = add(w);
    }
    // r is now -1, which is why the next loop also admits i == 0; otherwise it would not start.
    ASSERT_EQ(r, -1);
    // Then with four-letter words until one of those no longer fits either.
    for (int i = 0; r == 1 || i == 0; ++i)
        r = add(std::string("qa") + static_cast<char>('a' + i / 26) + static_cast<char>('a' + i % 26));
    ASSERT_EQ(r, -1);
    EXPECT_GT(get32u(user_, 12 + 120), ws30);
    const std::vector<uint8_t> before = user_;
    // Raising the count of a stored word would need no more room, yet the full dictionary refuses
    // it and no byte changes.
    EXPECT_EQ(add("qzxv"), -1);
    EXPECT_EQ(user_, before);
}

TEST_P(UserWordsTest, ABufferWithTheMagicAndABrokenHeaderIsLeftAlone) {
    ASSERT_EQ(add("qzxv"), 1);
    struct Damage {
        size_t at;
        uint32_t value;
    };
    const std::vector<uint8_t> good = user_;
    // The cases in turn: a start for length 5 far outside the words, an end of words that is no
    // multiple of 4, a total below the empty 244, and a count of 7 where one word is stored.
    for (const Damage& d :
         {Damage{12 + 4 * 5, 60000}, Damage{12 + 4 * 30, 3}, Damage{12, 10}, Damage{10, 7}}) {
        user_ = good;
        // Only one byte is written here, since a 32-bit write at 10 would also overwrite the start
        // of the size field at 12.
        if (d.at == 10)
            user_[10] = static_cast<uint8_t>(d.value);
        else
            put32(user_, d.at, static_cast<int32_t>(d.value));
        const std::vector<uint8_t> before = user_;
        EXPECT_EQ(p::VerifyUserDict(user_.data()), 0);
        EXPECT_EQ(add("mmm"), 0);
        EXPECT_FALSE(age());
        // The stored "qzxv" would match this prefix if the header were still accepted.
        EXPECT_EQ(complete("qz", 5), std::vector<std::string>{});
        EXPECT_EQ(user_, before) << d.at;
    }
}

TEST_P(UserWordsTest, CompletionByAttributeByteAndCase) {
    int16_t count = 0;
    // Attribute bytes rise through the list: 0, 1, 2, 2, 3. For the tie at 2, "that" comes before
    // the longer "three". "Thames" keeps its capital although the prefix is lower case.
    EXPECT_EQ(complete("th", 5, &count),
              (std::vector<std::string>{"Thames", "the", "that", "three", "this"}));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(complete("TH", 3), (std::vector<std::string>{"THAMES", "THE", "THAT"}));
    EXPECT_EQ(complete("Th", 3), (std::vector<std::string>{"Thames", "The", "That"}));
    // The word equal to the prefix is not listed; a word ending in an apostrophe ends its length's walk.
    EXPECT_EQ(complete("the", 20), (std::vector<std::string>{"then", "they"}));
    EXPECT_EQ(complete("dog", 20), (std::vector<std::string>{"dogma"}));
    // Prefixes of 1, 26 and 0 letters are outside the accepted lengths and yield an empty,
    // terminated list.
    for (const std::string& bad : {std::string("t"), std::string(26, 't'), std::string()}) {
        EXPECT_EQ(complete(bad, 5, &count), std::vector<std::string>{});
        EXPECT_EQ(count, 0);
    }
    // A user-dictionary word comes before every main word of a larger attribute byte.
    ASSERT_EQ(add("thx"), 1);
    // The limit of five still holds, so the new word pushes "this" off the end.
    EXPECT_EQ(complete("th", 5), (std::vector<std::string>{"thx", "Thames", "the", "that", "three"}));
}

TEST_P(UserWordsTest, CorrectionOneKeyThenTwoKeyWhileTooFew) {
    int16_t count = 0;
    // "ten" changes one letter of the input; "tan" and "tab" change two and are added because the
    // list still has room. The count includes the input itself.
    EXPECT_EQ(correct("teh", 5, 0, &count), (std::vector<std::string>{"teh", "ten", "tan", "tab"}));
    EXPECT_EQ(count, 4);
    // One replacement fills the list: no two-key guesses.
    EXPECT_EQ(correct("teh", 1, 0, &count), (std::vector<std::string>{"teh", "ten"}));
    EXPECT_EQ(count, 2);
    // The replacement takes over the case pattern of the input: a leading capital here, all
    // capitals in the next line.
    EXPECT_EQ(correct("Rwad", 3, 0), (std::vector<std::string>{"Rwad", "Read"}));
    EXPECT_EQ(correct("RWAD", 3, 0), (std::vector<std::string>{"RWAD", "READ"}));
    // A digit, an apostrophe or a single letter stops both correction and completion, and the
    // input comes back alone.
    for (const std::string& w : {std::string("te1"), std::string("th'"), std::string("t")}) {
        EXPECT_EQ(correct(w, 5, 5, &count), std::vector<std::string>{w});
        EXPECT_EQ(count, 1);
    }
    // Maximum 0: the input and its own completions; their case follows the input's last letter.
    EXPECT_EQ(correct("thi", 0, 5, &count), (std::vector<std::string>{"thi", "this", "thin"}));
    EXPECT_EQ(correct("thrE", 0, 5), (std::vector<std::string>{"thrE", "thrEE"}));
}

INSTANTIATE_TEST_SUITE_P(Builds, UserWordsTest, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hwrtest
