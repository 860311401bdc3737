// The generated German list holds the common inflected forms that the German ending rules cannot reduce
// to a listed stem: without them the suggestion pass rewrote such words into rare listed ones (kann read
// karin, keine read kelTte).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// The plain 8-bit list layout: header words 2..31 give each length's offset in the word area at 128.
std::uint32_t headerWord(const std::string& list, int i) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = (v << 8) | static_cast<unsigned char>(list[4 * i + b]);
    return v;
}

std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The words of the list, ASCII letters lowered as its look-ups fold them.
std::set<std::string> listWords(const std::string& list) {
    constexpr int kArea = 128, kLongest = 30;
    std::set<std::string> words;
    for (int n = 2; n <= kLongest; ++n) {
        const std::uint32_t begin = headerWord(list, n), end = headerWord(list, n + 1);
        for (std::uint32_t at = begin; at + n <= end && kArea + at + n <= list.size(); at += n)
            words.insert(asciiLower(list.substr(kArea + at, n)));
    }
    return words;
}

TEST(GermanList, HoldsTheFormsTheEndingRulesCannotUndo) {
    std::ifstream in(std::string(OCR_GENERATED_DATA) + "/dict_ger.dat", std::ios::binary);
    ASSERT_TRUE(in) << "no generated dict_ger.dat";
    const std::string list{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(list.size(), 128u);
    const std::set<std::string> words = listWords(list);
    // Forms misread on every face when they were missing, with their stems, which stay listed.
    const char* const forms[] = {"keine", "kann", "elemente", "programme", "minimale",
                                 "einer", "kein", "element",  "programm",  "minimal"};
    for (const char* f : forms)
        EXPECT_TRUE(words.count(f)) << f;
}

}  // namespace
