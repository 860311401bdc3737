// NSString(Additions): width conversions, the Chinese script tables and kana conversions, all unit by unit.
#include "chinese_script_tables.h"
#include "foundation/ns_string_additions.h"
#include "utf16.h"

namespace foundation {

namespace {

// Converts text between full and half width, between the two Chinese scripts and between hiragana
// and katakana. Each public method gives convertUnits a function that maps one UTF-16 unit to one
// unit, and convertUnits does the looping and the change tracking. A conversion therefore never
// alters the number of units. The offset here is the distance from an ASCII character to its
// full-width form: 0x41 + 0xFEE0 = 0xFF21.
constexpr char16_t kWidthOffset = 0xFEE0;

// Applies `convert` to every unit; answers nothing for "" and the input itself when no unit changed.
template <class Convert>
std::optional<std::string> convertUnits(const std::string& s, Convert convert) {
    if (s.empty()) return std::nullopt;
    icu::UnicodeString u = utf16::from(s);
    bool changed = false;
    for (int32_t i = 0; i < u.length(); ++i) {
        char16_t c = u.charAt(i);
        char16_t d = convert(c);
        if (d != c) {
            u.setCharAt(i, d);
            changed = true;
        }
    }
    return changed ? utf16::to(u) : s;
}

bool isAsciiAlphanumeric(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

std::optional<std::string> NSStringAdditions::semiShapedStringWithOptions(const std::string& s,
                                                                          unsigned options) {
    return convertUnits(s, [options](char16_t c) -> char16_t {
        // The ideographic space lies outside the block 0xFF01 to 0xFF5E, so the offset doesn't fit
        // it and it needs a case of its own.
        if (c == 0x3000) return options & kShapeSymbols ? u' ' : c;
        if (c < 0xFF01 || c > 0xFF5E) return c;
        char16_t ascii = c - kWidthOffset;
        bool alnum = isAsciiAlphanumeric(ascii);
        // The class is decided on the ASCII form, and each option flag governs its own class: with
        // kShapeAlphanumeric alone, 0xFF21 becomes 'A' but 0xFF01 stays.
        return (alnum ? options & kShapeAlphanumeric : options & kShapeSymbols) ? ascii : c;
    });
}

std::optional<std::string> NSStringAdditions::fullShapedStringWithOptions(const std::string& s,
                                                                          unsigned options) {
    return convertUnits(s, [options](char16_t c) -> char16_t {
        // Adding the offset to 0x20 would give 0xFF00, which is not a space, hence the separate
        // case.
        if (c == u' ') return options & kShapeSymbols ? char16_t(0x3000) : c;
        if (c < 0x21 || c > 0x7E) return c;
        bool alnum = isAsciiAlphanumeric(c);
        return (alnum ? options & kShapeAlphanumeric : options & kShapeSymbols) ? char16_t(c + kWidthOffset)
                                                                                : c;
    });
}

// The table is indexed by the distance from kFirst, so it must hold an entry for each unit from
// kFirst to kLast. Units outside that range are kept.
std::optional<std::string> NSStringAdditions::traditionalChineseString(const std::string& s) {
    return convertUnits(s, [](char16_t c) {
        return c >= chinese_script::kFirst && c <= chinese_script::kLast
                   ? chinese_script::kTraditional[c - chinese_script::kFirst]
                   : c;
    });
}

std::optional<std::string> NSStringAdditions::simplifiedChineseString(const std::string& s) {
    return convertUnits(s, [](char16_t c) {
        return c >= chinese_script::kFirst && c <= chinese_script::kLast
                   ? chinese_script::kSimplified[c - chinese_script::kFirst]
                   : c;
    });
}

// The two kana blocks run in parallel 0x60 apart: 0x30A2 becomes 0x3042. Units outside the tested
// range, such as the long vowel mark 0x30FC, stay as they are.
std::optional<std::string> NSStringAdditions::hiraganaString(const std::string& s) {
    return convertUnits(s, [](char16_t c) { return c >= 0x30A1 && c <= 0x30F6 ? char16_t(c - 0x60) : c; });
}

// The exact reverse of hiraganaString: the bounds 0x3041 and 0x3096 are its bounds less 0x60.
std::optional<std::string> NSStringAdditions::katakanaString(const std::string& s) {
    return convertUnits(s, [](char16_t c) { return c >= 0x3041 && c <= 0x3096 ? char16_t(c + 0x60) : c; });
}

}  // namespace foundation
