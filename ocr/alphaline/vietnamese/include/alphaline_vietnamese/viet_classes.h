// The Vietnamese build's class model: 230 classes of one 16-bit code each (Latin letters, digits, 32
// punctuation marks, the guillemets and the Vietnamese letters with their marks), the per-class tables and
// the case and vowel functions that read them.
#pragma once

#include <cstdint>

namespace alphaline::vietnamese {

inline constexpr int kClassCount = 230;
inline constexpr int kFirstPunctuationClass = 62;  // 62..93 punctuation, 94 and 95 the guillemets
inline constexpr int kLastPunctuationClass = 93;
inline constexpr int kLastMarkClass = 95;
inline constexpr int kFirstMarkedLetterClass = 96;
inline constexpr int kConfusionGroupCount = 41;
inline constexpr std::uint16_t kNoClass = 255;  // a code below U+00C0 without a class

// The code of each class: a-z, A-Z, 0-9, the punctuation, the guillemets, the Latin-1 capitals and their
// small letters, then the case pairs of the Latin Extended letters (an even class the capital).
extern const std::uint16_t (&kClassToCode)[kClassCount];
// 1 letters, 2 digits, 4 punctuation and guillemets: the classes a line's charset mask lets answer.
extern const std::uint16_t (&kVietClassMaskTable)[kClassCount];
// 1 both cases alike, 2 middle-zone body, 4 reaches the upper zone, 8 the lower zone, 16 small mark, 32
// flat, 64 narrow, 128 upper zone only, 256 at or below the baseline only, 512 middle zone only.
extern const std::uint16_t (&kVietShapeFlagTable)[kClassCount];

// The look-alike groups: a size and up to 11 member classes each.
extern const std::uint8_t (&kConfusionGroupSizes)[kConfusionGroupCount];
extern const std::uint16_t (&kConfusionGroupMembers)[kConfusionGroupCount][11];

// The class of a code: 255 for a code below U+00C0 without a class, 0 (the class of "a") for any other
// code without one.
std::uint16_t VietCodeToClass(std::uint16_t code);
// The small or capital form of a code; a code without a case partner comes back unchanged.
std::uint16_t VietToLower(std::uint16_t code);
std::uint16_t VietToUpper(std::uint16_t code);
// 1 a capital O with a mark or horn, 2 its small letter, 3 a capital U with a mark or horn, 4 its small
// letter, 0 any other class (plain o, O, u, U included).
int VietOuVowelKind(int classNumber);
// 3 small letters, 5 capitals, 8 digits, 16 punctuation and guillemets; 0 outside 0..229.
std::uint8_t VietClassType(int classNumber);

// 0 for the letters of the class model, the digits and ( / \ (they belong to a word), 1 for every other
// code.
int IsWordSeparatorCode(std::uint16_t code);
// 2 a capital of the class model, 1 a small letter, 0 anything else.
int LetterCaseOfCode(std::uint16_t code);

// Sets `value` in a per-class table (`kClassCount` bytes) for the class of each code of `codes`.
void MarkClassSet(std::uint8_t* table, const char16_t* codes, std::uint8_t value = 1);

inline bool IsPunctuationClass(int classNumber) {
    return classNumber >= kFirstPunctuationClass && classNumber <= kLastPunctuationClass;
}

}  // namespace alphaline::vietnamese
