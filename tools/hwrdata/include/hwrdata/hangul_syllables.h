// Hangul syllables and their letters: every syllable is U+AC00 + (L x 21 + V) x 28 + T over 19 initials,
// 21 vowels and 27 finals (T = 0: none). The vowel decides the layout: beside the initial (vertical
// vowels), under it (horizontal vowels) or both (mixed vowels), each with or without a final.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hwrdata {

inline constexpr char32_t kFirstSyllable = 0xAC00, kLastSyllable = 0xD7A3;
inline constexpr int kInitials = 19, kVowels = 21, kFinals = 28;  // finals counting "none"

// Compatibility jamo (U+3131..U+3163) by index.
const std::u32string& initialLetters();  // 19
const std::u32string& vowelLetters();    // 21
const std::u32string& finalLetters();    // 28, index 0 is U+0000 (none)

struct SyllableLetters {
    int initial = 0, vowel = 0, final = 0;  // indexes; final 0 for none
    bool operator==(const SyllableLetters&) const = default;
};

std::optional<SyllableLetters> syllableLetters(char32_t syllable);
char32_t syllableOf(const SyllableLetters& letters);

enum class VowelLayout : uint8_t { Vertical, Horizontal, Mixed };
VowelLayout vowelLayout(int vowel);

// The 2,350 syllables of KS X 1001 in code order (through the system's EUC-KR converter); nullopt and
// `error` when it has none.
std::optional<std::vector<char32_t>> ksx1001Syllables(std::string* error);

}  // namespace hwrdata
