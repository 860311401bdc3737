// The Arabic build's 241 classes: Latin letters, digits and punctuation, then one class per positional form
// of the Arabic letters (Presentation Forms-B order), the lam-alef ligatures, Arabic-Indic digits, vowel
// signs and Arabic punctuation; the tables every pass reads them by, and the last step of a line that turns
// each body's best class into its character code.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "alphaline/records.h"

namespace alphaline::arabic {

inline constexpr int kClassCount = 241;
inline constexpr int kFirstFormClass = 96;       // U+FE80
inline constexpr int kFirstLigatureClass = 213;  // U+FEF5
inline constexpr std::uint16_t kNoClass = 255;   // a code below 256 without a class

// The class of a character code (255 for other codes below 256, 0 for other codes above).
std::uint16_t ArabicCodeToClass(std::uint16_t code);
// The output code of a class (positional forms give their base letter); 0 outside the class range.
std::uint16_t ArabicClassToCode(std::uint16_t classNumber);
// The presentation form a class stands for (classes 96..240), else the output code.
std::uint16_t ArabicClassForm(std::uint16_t classNumber);
// Charset bits that admit a class: 1 letters, 2 Latin digits, 4 Latin punctuation.
std::uint8_t ArabicClassMask(std::uint16_t classNumber);

// The first candidate's class of a record, -1 without candidates; whether it is the class of one of
// `codes`.
inline int FirstClass(const ComponentRecord* r) {
    return r && r->candidateCount ? r->candidates[0] : -1;
}
inline bool ClassIsOneOf(int classNumber, std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t c : codes)
        if (classNumber == ArabicCodeToClass(c)) return true;
    return false;
}

// The class tables of the build: types, confusion alternatives and their counts.
struct ArabicClassTables {
    std::uint8_t classType[kClassCount] = {};
    std::uint16_t alternates[kClassCount][10] = {};
    std::uint8_t alternateCounts[kClassCount] = {};
};
bool InitClassTables(ArabicClassTables* tables);

// For every body of the line with candidates, the first candidate's class becomes its code; a fatha or
// fathatan whose mark lies below becomes a kasra or kasratan.
void ConvertClassesToCodes(ComponentPool* pool);

}  // namespace alphaline::arabic
