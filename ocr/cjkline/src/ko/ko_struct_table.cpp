// The Hangul structure table that kocr carries for the verifier: one 6-byte entry per KS X 1001 syllable,
// made from the syllable's jamo (s = code - 0xAC00: initial s / 588, vowel s % 588 / 28, final s % 28).
//
// The design:
// - Byte 0, the structure code, whose tens digit is the number of parts: a vertical vowel (ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ
//   ㅕ ㅖ ㅣ) gives 21 without a final consonant, 33 with one and 41 with a double one; a horizontal vowel
//   (ㅗ ㅛ ㅜ ㅠ ㅡ) 22, 32 and 43; a compound vowel (ㅘ ㅙ ㅚ ㅝ ㅞ ㅟ ㅢ) 31, 42 and 50.
// - Byte 1 is the initial consonant; byte 2 the vowel: the vertical vowel classes ㅑ 0,
//   ㅏ 1, ㅣ 2, ㅓ 3, ㅕ 4, ㅐ 5, ㅒ 6, ㅖ 7, ㅔ 8 and the horizontal ones ㅗ 20, ㅛ 21, ㅡ 22, ㅜ 23, ㅠ 24;
//   a compound vowel puts its horizontal part in byte 2 and the class of its vertical part in byte 3. The
//   final consonant follows in the next byte, a double final as its two consonants in two bytes.
// - Consonant shapes as part codes 40-56: ㄱ 40, ㄴ 41, ㄷ 42, ㄹ 43, ㅁ 44, ㅂ 45, ㅇ 46, ㅅ 47, ㅈ 48, ㅊ
// 49,
//   ㅋ 50, ㅌ 51, ㅍ 52, ㅎ 53, and the doubled initials ㄲ 54, ㄸ and ㅃ 55, ㅆ and ㅉ 56 (a doubled final
//   is written as two parts). The shape tests tell neighbouring codes apart by the traits these consonants
//   have in common (stems, bars, corners, slants, crossings); a rendered-syllable harness refines the
//   choice.
#include <iconv.h>

#include <cstring>

#include "ocrcjkline/ko_struct_table.h"

namespace ocr {

namespace {

enum Consonant : std::uint8_t {
    GIYEOK = 40,
    NIEUN = 41,
    DIGEUT = 42,
    RIEUL = 43,
    MIEUM = 44,
    BIEUP = 45,
    IEUNG = 46,
    SIOS = 47,
    JIEUJ = 48,
    CHIEUCH = 49,
    KIEUK = 50,
    TIEUT = 51,
    PIEUP = 52,
    HIEUH = 53,
    SSANG_GIYEOK = 54,
    SSANG_DIGEUT = 55,
    SSANG_SIOS = 56,
};

// The 19 initials in jamo order.
constexpr std::uint8_t kInitial[19] = {
    GIYEOK,     SSANG_GIYEOK, NIEUN, DIGEUT,     SSANG_DIGEUT, RIEUL, MIEUM, BIEUP, SSANG_DIGEUT, SIOS,
    SSANG_SIOS, IEUNG,        JIEUJ, SSANG_SIOS, CHIEUCH,      KIEUK, TIEUT, PIEUP, HIEUH};

// The 27 finals (index 1-27): one or two consonant shapes.
struct Final {
    std::uint8_t first, second;
};
constexpr Final kFinal[28] = {
    {0, 0},         {GIYEOK, 0},    {GIYEOK, GIYEOK}, {GIYEOK, SIOS},  {NIEUN, 0},     {NIEUN, JIEUJ},
    {NIEUN, HIEUH}, {DIGEUT, 0},    {RIEUL, 0},       {RIEUL, GIYEOK}, {RIEUL, MIEUM}, {RIEUL, BIEUP},
    {RIEUL, SIOS},  {RIEUL, TIEUT}, {RIEUL, PIEUP},   {RIEUL, HIEUH},  {MIEUM, 0},     {BIEUP, 0},
    {BIEUP, SIOS},  {SIOS, 0},      {SIOS, SIOS},     {IEUNG, 0},      {JIEUJ, 0},     {CHIEUCH, 0},
    {KIEUK, 0},     {TIEUT, 0},     {PIEUP, 0},       {HIEUH, 0},
};

// Vowels in jamo order: kind (0 vertical, 1 horizontal, 2 compound), byte 2, byte 3 of a compound.
struct VowelShape {
    std::uint8_t kind, part, vertical;
};
constexpr VowelShape kVowel[21] = {
    {0, 1, 0},  {0, 5, 0},  {0, 0, 0},  {0, 6, 0},  {0, 3, 0},  {0, 8, 0},  {0, 4, 0},
    {0, 7, 0},  {1, 20, 0}, {2, 20, 1}, {2, 20, 5}, {2, 20, 2}, {1, 21, 0}, {1, 23, 0},
    {2, 23, 3}, {2, 23, 8}, {2, 23, 2}, {1, 24, 0}, {1, 22, 0}, {2, 22, 2}, {0, 2, 0},
};

constexpr std::uint8_t kStructure[3][3] = {{21, 33, 41}, {22, 32, 43}, {31, 42, 50}};

}  // namespace

void HangulStructEntryOf(char32_t syllable, std::uint8_t* out) {
    std::memset(out, 0, 6);
    if (syllable < 0xAC00 || syllable > 0xD7A3) return;
    const int s = static_cast<int>(syllable - 0xAC00);
    const VowelShape v = kVowel[s % 588 / 28];
    const Final f = kFinal[s % 28];
    const int finals = f.first == 0 ? 0 : f.second == 0 ? 1 : 2;
    out[0] = kStructure[v.kind][finals];
    out[1] = kInitial[s / 588];
    out[2] = v.part;
    int next = 3;
    if (v.kind == 2) out[next++] = v.vertical;
    if (finals >= 1) out[next++] = f.first;
    if (finals == 2) out[next] = f.second;
}

std::vector<std::uint8_t> HangulStructTable() {
    std::vector<std::uint8_t> table(kHangulStructBytes, 0);
    iconv_t cd = iconv_open("UTF-8", "EUC-KR");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Class k is the KS X 1001 syllable of row 0xB0 + k / 94, cell 0xA1 + k % 94.
    for (int k = 0; k < kHangulClasses; ++k) {
        char in[2] = {static_cast<char>(0xB0 + k / 94), static_cast<char>(0xA1 + k % 94)};
        char out[8] = {};
        char* ip = in;
        char* op = out;
        std::size_t il = 2, ol = sizeof out;
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || op - out != 3) {
            iconv_close(cd);
            return {};
        }
        const auto* u = reinterpret_cast<const unsigned char*>(out);
        const char32_t c = ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
        HangulStructEntryOf(c, &table[6 * static_cast<std::size_t>(k)]);
    }
    iconv_close(cd);
    return table;
}

}  // namespace ocr
