// NSString(Additions): character classes and the script tests built on them.
#include "foundation/ns_string_additions.h"
#include "utf16.h"

namespace foundation {

namespace {

// Classifies single UTF-16 units by inclusive code ranges and builds whole-string tests on top of
// that. The string tests convert their text to UTF-16 and pass each unit to a predicate until one
// accepts it. They therefore mean "contains at least one", and an empty string fails them. Units
// are judged alone: a character above U+FFFF arrives as two surrogates, which lie in none of the
// ranges.
struct Span {
    char16_t first, last;
};

// N is deduced from the array, so a table can gain or lose ranges without a separate length to
// keep in step.
template <size_t N>
bool inAny(char16_t c, const Span (&spans)[N]) {
    for (const auto& s : spans)
        if (c >= s.first && c <= s.last) return true;
    return false;
}

template <class Pred>
bool anyUnit(const std::string& s, Pred pred) {
    icu::UnicodeString u = utf16::from(s);
    for (int32_t i = 0; i < u.length(); ++i)
        if (pred(u.charAt(i))) return true;
    return false;
}

}  // namespace

bool NSStringAdditions::isAlphabetCharacter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'1' && c <= u'9');
}

bool NSStringAdditions::isCJKCharacter(char16_t c) {
    static const Span spans[] = {{0x1100, 0x11FF}, {0x3040, 0x30FF}, {0x3100, 0x312F}, {0x3130, 0x318F},
                                 {0x31F0, 0x31FF}, {0x3400, 0x4DB5}, {0x4E00, 0x9FBB}, {0xAC00, 0xD7AF},
                                 {0xF900, 0xFA2D}, {0xFA30, 0xFA6A}, {0xFA70, 0xFAD9}, {0xFF66, 0xFF9D},
                                 {0xFFA1, 0xFFDC}};
    return inAny(c, spans);
}

bool NSStringAdditions::isThaiCharacter(char16_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

// These three ranges also stand in the table of isCJKCharacter, so a Korean character is a CJK
// character too.
bool NSStringAdditions::isKoreanCharacter(char16_t c) {
    static const Span spans[] = {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xAC00, 0xD7AF}};
    return inAny(c, spans);
}

bool NSStringAdditions::isInvalidCharacter(char16_t c) {
    return c == 0xFFFF;
}

// The gaps between the ranges leave out digits and letters: 0x30 to 0x39 lies between the first
// two, and 0xFF10 to 0xFF19 does the same for full-width digits.
bool NSStringAdditions::isSymbolCharacter(char16_t c) {
    static const Span spans[] = {{0x0020, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x007E},
                                 {0x3001, 0x301F}, {0xFE10, 0xFE19}, {0xFE30, 0xFE4F}, {0xFE50, 0xFE6B},
                                 {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
                                 {0xFFE9, 0xFFEE}};
    return inAny(c, spans);
}

bool NSStringAdditions::isCJK(const std::string& s) {
    return anyUnit(s, isCJKCharacter);
}
bool NSStringAdditions::isThai(const std::string& s) {
    return anyUnit(s, isThaiCharacter);
}
bool NSStringAdditions::hasKorean(const std::string& s) {
    return anyUnit(s, isKoreanCharacter);
}
// Only kana count. Ideographs are shared with Chinese, so a text of kanji alone gives false.
bool NSStringAdditions::hasJapanese(const std::string& s) {
    return anyUnit(s, [](char16_t c) { return c >= 0x3040 && c <= 0x30FF; });
}
bool NSStringAdditions::hasInvalidCharacter(const std::string& s) {
    return anyUnit(s, isInvalidCharacter);
}

}  // namespace foundation
