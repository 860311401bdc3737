// NSString(Additions): character classes, script tests, width and script conversions, HTML clean-up,
// pattern tests, localisation, formatting and new GUIDs, over UTF-8 strings.
//
// The character classes and conversions are defined per UTF-16 unit (a character outside the Basic
// Multilingual Plane is two units, neither in any class); strings are converted to UTF-16 for them and back.
// The conversions answer nothing for the empty string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/value.h"

namespace foundation {

struct NSStringAdditions {
    // Options of the width conversions.
    static constexpr unsigned kShapeAlphanumeric = 0x1;  // letters and digits
    static constexpr unsigned kShapeSymbols = 0x2;       // punctuation, symbols and the space

    // Options of countOccurencesOf.
    static constexpr unsigned kCaseInsensitiveSearch = 0x1;
    static constexpr unsigned kLiteralSearch = 0x2;  // else canonically equivalent forms match

    // Character classes of one UTF-16 unit.
    static bool isAlphabetCharacter(char16_t c);  // A-Z, a-z and 1-9 (not 0)
    static bool isCJKCharacter(char16_t c);
    static bool isThaiCharacter(char16_t c);
    static bool isKoreanCharacter(char16_t c);
    static bool isInvalidCharacter(char16_t c);  // U+FFFF
    static bool isSymbolCharacter(char16_t c);

    // True when at least one unit is in the class.
    static bool isCJK(const std::string& s);
    static bool isThai(const std::string& s);
    static bool hasKorean(const std::string& s);
    static bool hasJapanese(const std::string& s);  // kana, U+3040..U+30FF
    static bool hasInvalidCharacter(const std::string& s);

    // Whole-string regular-expression tests.
    static bool isEmail(const std::string& s);
    static bool isGUID(const std::string& s);
    static bool isURL(const std::string& s);

    // Full-width forms to ASCII and back.
    static std::optional<std::string> semiShapedStringWithOptions(const std::string& s, unsigned options);
    static std::optional<std::string> fullShapedStringWithOptions(const std::string& s, unsigned options);
    // Character by character through the script tables of U+4E00..U+9FA5.
    static std::optional<std::string> traditionalChineseString(const std::string& s);
    static std::optional<std::string> simplifiedChineseString(const std::string& s);
    static std::optional<std::string> hiraganaString(const std::string& s);
    static std::optional<std::string> katakanaString(const std::string& s);

    // Removes every "<...>" tag, first match first, until none is left.
    static std::string stringByStrippingHTMLTags(const std::string& s);
    // Replaces forty named and numeric character references, one after the other over the whole text, so
    // "&amp;lt;" ends as "<".
    static std::string stringReplacingHtmlSpecialCharacters(const std::string& s);
    // \ : * ? " < > | / each become "_".
    static std::string stringReplacingInvlidFileNameCharacters(const std::string& s);
    // Without white space and line ends at both ends.
    static std::string stringByTrimmingUnvisibleChar(const std::string& s);
    // One byte per pair of hexadecimal digits from the start; a trailing odd digit is ignored, and the
    // conversion stops at the first pair that is not hexadecimal.
    static platform::Bytes hexToData(const std::string& s);
    // Non-overlapping occurrences; 0 for an empty needle.
    static std::size_t countOccurencesOf(const std::string& s, const std::string& needle, unsigned options);

    // The translation of `s` in the program's localisation, or `s` itself: platform::Localization over the
    // resource directory, or over `bundleDirectory` ("<bundle>/<code>.lproj/<table>.strings" tables, the
    // localisation chosen from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, a table the chosen localisation lacks
    // taken from "en", then "Base"). The default table is "Localizable".
    static std::string localized(const std::string& s);
    static std::string localizedFromTable(const std::string& s, const std::string& table);
    static std::string localizedFromTable(const std::string& s, const std::string& table,
                                          const std::string& bundleDirectory);

    // A new random UUID, upper-case 8-4-4-4-12.
    static std::optional<std::string> GUID();
    static std::string stringWithPoint(double x, double y);                     // "(x:%f y:%f)"
    static std::string stringWithRect(double x, double y, double w, double h);  // "(x:%f y:%f w:%f h:%f)"
    static std::string stringWithSize(double w, double h);                      // "(w:%f h:%f)"
    static std::string stringWithInteger(long value);                           // "%ld"
};

}  // namespace foundation
