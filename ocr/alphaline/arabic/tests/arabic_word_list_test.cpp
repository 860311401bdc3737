// The Arabic word list over lists that the data tool writes into a temporary data directory (and headers
// built byte by byte where one is too short), its lookups, and the OCR front's base-form step through the
// build table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alphaline_arabic/arabic_word_list.h"
#include "alphaline_builds/install.h"
#include "langres/base_form.h"
#include "langres/code_pages.h"
#include "langres/data_directory.h"

namespace alphaline::arabic {
namespace {

// UTF-8 words written as dict_ar.dat by the data tool.
bool writeList(const std::filesystem::path& dir, const std::vector<std::string>& words) {
    const std::string command =
        std::string(ALPHALINE_OCRLANGDATA) + " wordlist dict_ar.dat --out '" + dir.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return false;
    for (const std::string& w : words)
        std::fprintf(pipe, "%s\n", w.c_str());
    return ::pclose(pipe) == 0;
}

std::vector<U16> units(const std::string& utf8) {
    std::vector<U16> u(utf8.size() + 2);
    langres::Utf8ToUtf16(u.data(), reinterpret_cast<const std::uint8_t*>(utf8.c_str()),
                         static_cast<int>(utf8.size()));
    return u;
}

std::string utf8(const U16* u) {
    std::string s;
    for (; *u; ++u) {
        char b[4];
        s.append(b, static_cast<std::size_t>(langres::Utf8EncodeUnit(b, *u)));
    }
    return s;
}

std::string repeated(const std::string& letter, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += letter;
    return s;
}

class ArabicWordList : public ::testing::Test {
  protected:
    void SetUp() override {
        UnloadLexicon();
        dir_ = std::filesystem::temp_directory_path() /
               ("alphaline_ar_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        langres::OcrSetDataDirectory(dir_.c_str());
    }
    void TearDown() override {
        UnloadLexicon();
        std::filesystem::remove_all(dir_);
    }
    void use(const std::vector<std::string>& words) {
        ASSERT_TRUE(writeList(dir_, words));
        ASSERT_EQ(LoadLexicon(2), 1);
        ASSERT_TRUE(LexiconMapped());
    }
    int lookup(const std::string& word) { return LookupLexiconWordWide(units(word).data()); }

    std::filesystem::path dir_;
};

TEST_F(ArabicWordList, LengthsOutsideTwoToTwentyTwoAreNeverSearched) {
    // No list: a bad length gives -1 before the list is looked at.
    EXPECT_EQ(lookup("ب"), -1);
    EXPECT_EQ(lookup(repeated("ب", 23)), -1);
    EXPECT_EQ(lookup(repeated("ب", 22)), -2);
    EXPECT_EQ(lookup("بب"), -2);
    use({"بب", repeated("ب", 22), "كتاب"});
    EXPECT_EQ(lookup(repeated("ب", 22)), 0);
    EXPECT_EQ(lookup(repeated("ت", 22)), -1);
    EXPECT_EQ(lookup(repeated("ب", 23)), -1);
    EXPECT_EQ(lookup("ب"), -1);
    // A length without words.
    EXPECT_EQ(lookup("كتب"), -2);
}

TEST_F(ArabicWordList, LookupFindsEveryEntryOfALengthAndNothingBesideThem) {
    // The data tool drops the vowel marks and tatweel; entries of other letters are not written.
    ASSERT_FALSE(writeList(dir_, {"كِتَاب", "مدرسة", "درس", "ســلام", "abc", "كتب"}));
    ASSERT_EQ(LoadLexicon(2), 1);
    struct Case {
        const char* word;
        int result;
    } cases[] = {
        {"كتاب", 0}, {"مدرسة", 0}, {"درس", 0},  {"سلام", 0},   {"كتب", 0},
        {"آآآ", -1}, {"ييي", -1},  {"دار", -1}, {"كتابة", -1}, {"abc", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup(c.word), c.result) << c.word;
}

TEST_F(ArabicWordList, LoadKeepsTheFirstMappingAndChecksTheHeader) {
    EXPECT_EQ(LoadLexicon(2), 0);  // no file
    EXPECT_FALSE(LexiconMapped());
    EXPECT_EQ(LoadLexicon(3), 1);  // no list for that sub-language
    EXPECT_FALSE(LexiconMapped());
    use({"كتاب"});
    std::filesystem::remove(dir_ / "dict_ar.dat");
    EXPECT_EQ(LoadLexicon(2), 1);
    EXPECT_EQ(lookup("كتاب"), 0);
    UnloadLexicon();
    EXPECT_EQ(lookup("كتاب"), -2);
    // A header that ends before word 23, as a list of lengths up to 20 has it: not taken.
    std::string bytes(88 + 8, '\0');
    bytes[4] = 88;
    std::ofstream(dir_ / "dict_ar.dat", std::ios::binary) << bytes.substr(0, 88);
    EXPECT_EQ(LoadLexicon(2), 0);
    EXPECT_EQ(lookup("كتاب"), -2);
}

TEST_F(ArabicWordList, LookupAndCopyWordCopiesOnlyAListedWord) {
    use({"كتاب"});
    std::vector<U16> out(8, 0x7777);
    EXPECT_EQ(LookupAndCopyWord(units("كتب").data(), out.data()), -1);
    EXPECT_EQ(out[0], 0x7777);
    EXPECT_EQ(LookupAndCopyWord(units("كتاب").data(), out.data()), 0);
    EXPECT_EQ(utf8(out.data()), "كتاب");
}

// The front's base-form step for language 28: the listed word as it is, else the rules; -1 (no dictionary)
// with no list, and for a length the list has no words of.
TEST_F(ArabicWordList, FrontBaseFormsGoThroughTheListAndTheRules) {
    InstallAlphabeticBuilds();
    std::vector<U16> out(40);
    EXPECT_EQ(langres::FindPrototypeWord(28, units("الكتاب").data(), out.data(), 0), -1);
    use({"كتاب", "هدي", "مكتبات", "المكتبة"});
    struct Case {
        const char* word;
        int result;
        const char* base;
    } cases[] = {
        {"كتاب", 1, "كتاب"}, {"الكتاب", 1, "كتاب"}, {"والكتاب", 1, "كتاب"}, {"والهدى", 1, "هدي"},
        {"المدرسة", 0, ""},  {"ك", 0, ""},          {"والمدرسة", -1, ""},
    };
    for (const Case& c : cases) {
        std::vector<U16> word = units(c.word);
        const std::vector<U16> before = word;
        EXPECT_EQ(langres::FindPrototypeWord(28, word.data(), out.data(), 0), c.result) << c.word;
        if (c.result == 1) {
            EXPECT_EQ(utf8(out.data()), c.base) << c.word;
        }
        EXPECT_EQ(word, before);
        // The rule behind it.
        if (c.result == 1 && std::string(c.word) != c.base) {
            EXPECT_EQ(FindArabicPrototypeWord(28, word.data(), out.data()), 1) << c.word;
        }
    }
}

}  // namespace
}  // namespace alphaline::arabic
