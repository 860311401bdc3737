// The words of a generated plain 8-bit list, for the tests that read the lists the build wrote.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace ocrlangdata::testing {

// The plain 8-bit list layout: header words 2..31 give each length's offset in the word area at 128.
inline std::uint32_t headerWord(const std::string& list, int i) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b)
        v = (v << 8) | static_cast<unsigned char>(list[4 * i + b]);
    return v;
}

inline std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// The words of the list, ASCII letters lowered as its look-ups fold them.
inline std::set<std::string> listWords(const std::string& list) {
    constexpr int kArea = 128, kLongest = 30;
    std::set<std::string> words;
    if (list.size() < kArea) return words;
    for (int n = 2; n <= kLongest; ++n) {
        const std::uint32_t begin = headerWord(list, n), end = headerWord(list, n + 1);
        for (std::uint32_t at = begin; at + n <= end && kArea + at + n <= list.size(); at += n)
            words.insert(asciiLower(list.substr(kArea + at, n)));
    }
    return words;
}

// The words of the generated list `file` (empty when it cannot be read).
inline std::set<std::string> generatedListWords(const std::string& file) {
    std::ifstream in(std::string(OCR_GENERATED_DATA) + "/" + file, std::ios::binary);
    return listWords(std::string{std::istreambuf_iterator<char>(in), {}});
}

}  // namespace ocrlangdata::testing
