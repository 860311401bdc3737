// The codes of the Hangul structure table (ko_struct_table.cpp) that the verifier's rules compare: the
// structure code of byte 0, the vowel classes of byte 2 (and of byte 3 for a compound vowel) and the
// consonant shapes of the part bytes.
#pragma once

namespace ocr {

// Structure codes (byte 0); the tens digit is the number of parts.
inline constexpr int kStructVertical = 21;               // a vertical vowel, no final consonant
inline constexpr int kStructVerticalFinal = 33;          // a vertical vowel over a final consonant
inline constexpr int kStructVerticalDoubleFinal = 41;    // a vertical vowel over a double final
inline constexpr int kStructHorizontal = 22;             // a horizontal vowel, no final consonant
inline constexpr int kStructHorizontalFinal = 32;        // a horizontal vowel over a final consonant
inline constexpr int kStructHorizontalDoubleFinal = 43;  // a horizontal vowel over a double final
inline constexpr int kStructCompound = 31;               // a compound vowel, no final consonant
inline constexpr int kStructCompoundFinal = 42;          // a compound vowel over a final consonant
inline constexpr int kStructCompoundDoubleFinal = 50;    // a compound vowel over a double final

// Vertical vowel classes (byte 2; byte 3 of a compound vowel), as the vertical-vowel check measures them.
inline constexpr int kVowelYa = 0;   // ㅑ: one stroke, two bars right of it
inline constexpr int kVowelA = 1;    // ㅏ: one stroke, one bar right
inline constexpr int kVowelI = 2;    // ㅣ: one stroke, no bar
inline constexpr int kVowelEo = 3;   // ㅓ: one stroke, one bar left
inline constexpr int kVowelYeo = 4;  // ㅕ: one stroke, two bars left
inline constexpr int kVowelAe = 5;   // ㅐ: two strokes, one bar between them
inline constexpr int kVowelYae = 6;  // ㅒ: two strokes, two bars between them
inline constexpr int kVowelYe = 7;   // ㅖ: two strokes, two bars left of the left one
inline constexpr int kVowelE = 8;    // ㅔ: two strokes, one bar left of the left one
// Horizontal vowels (byte 2).
inline constexpr int kVowelO = 20;   // ㅗ
inline constexpr int kVowelYo = 21;  // ㅛ
inline constexpr int kVowelEu = 22;  // ㅡ
inline constexpr int kVowelU = 23;   // ㅜ
inline constexpr int kVowelYu = 24;  // ㅠ

// Consonant shapes (the initial in byte 1, finals after the vowel), as this build's table assigns them; the
// codes 57 and 58 that a few rules name are given to no shape there.
inline constexpr int kGiyeok = 40;       // ㄱ
inline constexpr int kNieun = 41;        // ㄴ
inline constexpr int kDigeut = 42;       // ㄷ
inline constexpr int kRieul = 43;        // ㄹ
inline constexpr int kMieum = 44;        // ㅁ
inline constexpr int kBieup = 45;        // ㅂ
inline constexpr int kIeung = 46;        // ㅇ
inline constexpr int kSios = 47;         // ㅅ
inline constexpr int kJieuj = 48;        // ㅈ
inline constexpr int kChieuch = 49;      // ㅊ
inline constexpr int kKieuk = 50;        // ㅋ
inline constexpr int kTieut = 51;        // ㅌ
inline constexpr int kPieup = 52;        // ㅍ
inline constexpr int kHieuh = 53;        // ㅎ
inline constexpr int kSsangGiyeok = 54;  // ㄲ
inline constexpr int kSsangDigeut = 55;  // ㄸ and ㅃ
inline constexpr int kSsangSios = 56;    // ㅆ and ㅉ

}  // namespace ocr
