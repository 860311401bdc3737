// NSString(UTF32) over ICU's character (grapheme cluster) break iterator.
#include "foundation/ns_string_utf32.h"

#include <unicode/brkiter.h>

#include <memory>
#include <vector>

#include "system_log.h"
#include "utf16.h"

namespace foundation {

namespace {

// The UTF-16 boundaries of the characters: b[0] = 0, b[i + 1] = end of character i.
std::vector<int32_t> boundaries(const icu::UnicodeString& u) {
    // The leading 0 makes the list one longer than the number of characters. Empty text gives just
    // {0}, so the callers' size() - 1 is 0.
    std::vector<int32_t> b{0};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator, each UTF-16 unit counts as a character of its own.
    if (U_FAILURE(status)) {
        for (int32_t i = 1; i <= u.length(); ++i)
            b.push_back(i);
        return b;
    }
    it->setText(u);
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
        b.push_back(p);
    return b;
}

bool containsThai(const icu::UnicodeString& u, int32_t start, int32_t end) {
    for (int32_t i = start; i < end; ++i)
        if (u.charAt(i) >= 0x0E00 && u.charAt(i) <= 0x0E7F) return true;
    return false;
}

}  // namespace

std::size_t NSStringUTF32::characterCount(const std::string& s) {
    return boundaries(utf16::from(s)).size() - 1;
}

// The range is in UTF-16 units. An index at or past the last boundary gives NSNotFound with length
// 0.
NSRange NSStringUTF32::rangeOfStringAtUTF32Index(const std::string& s, std::size_t index) {
    auto b = boundaries(utf16::from(s));
    if (index + 1 >= b.size()) return {NSNotFound, 0};
    return {static_cast<std::size_t>(b[index]), static_cast<std::size_t>(b[index + 1] - b[index])};
}

// Whatever the name says, the result counts UTF-16 units. For "a", an emoji of two units and "b",
// the boundaries are 0, 1, 3, 4; characters {1, 1} start at the end of character 0, which is 1,
// and end at 3, giving {1, 2}.
NSRange NSStringUTF32::utf8RangeFromUTF32Range(const std::string& s, NSRange characters) {
    auto b = boundaries(utf16::from(s));
    const std::size_t count = b.size() - 1;
    // Indexes past the end are held at the last character, so a range that is too long stops at
    // the end of the text. count - 1 would wrap for empty text, so this must not be called before
    // the check below.
    auto endOf = [&](std::size_t i) { return static_cast<std::size_t>(b[std::min(i, count - 1) + 1]); };
    NSRange r;
    if (count == 0) return r;
    r.location = characters.location == 0 ? 0 : endOf(characters.location - 1);
    if (characters.length > 0) {
        std::size_t last = endOf(characters.location + characters.length - 1);
        // When the start was itself held at the end of the text, last equals it and the length is
        // 0.
        r.length = last > r.location ? last - r.location : 0;
    }
    if (r.location)
        systemLog("utf8Location:%zu tempRange:%s", r.location, stringFromRange(characters).c_str());
    if (r.length) systemLog("utf8Length:%zu tempRange:%s", r.length, stringFromRange(characters).c_str());
    return r;
}

std::string NSStringUTF32::substringWithUTF32Range(const std::string& s, NSRange characters) {
    NSRange r = utf8RangeFromUTF32Range(s, characters);
    icu::UnicodeString u = utf16::from(s);
    return utf16::to(u.tempSubString(static_cast<int32_t>(r.location), static_cast<int32_t>(r.length)));
}

std::int64_t NSStringUTF32::utf32IndexFromUTF8Index(const std::string& s, std::size_t utf16Index) {
    icu::UnicodeString u = utf16::from(s);
    auto b = boundaries(u);
    std::int64_t counter = 0;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        bool thai = containsThai(u, b[i], b[i + 1]);
        if (utf16Index >= static_cast<std::size_t>(b[i]) && utf16Index < static_cast<std::size_t>(b[i + 1]))
            return thai ? static_cast<std::int64_t>(utf16Index) : counter;
        // A cluster containing Thai advances the counter by its length in units, any other
        // character by one. After a Thai cluster of two units, the next character has the number
        // 2.
        counter += thai ? b[i + 1] - b[i] : 1;
    }
    // An index at or past the end of the text lies in no character.
    return -1;
}

std::optional<std::string> NSStringUTF32::swapedStringFromIndex(const std::string& s, std::size_t from,
                                                                std::size_t to) {
    icu::UnicodeString u = utf16::from(s);
    auto b = boundaries(u);
    const std::size_t count = b.size() - 1;
    if (from >= count || to >= count) return std::nullopt;
    if (from == to) return s;
    // The pieces below are copied in ascending order, which needs from to be the smaller index.
    if (from > to) std::swap(from, to);
    icu::UnicodeString out;
    // Five pieces are joined: the text before, the later character, the middle, the earlier
    // character and the rest. Swapping 1 and 3 in "abcd" gives "a" + "d" + "c" + "b" + "". For
    // neighbours the middle is empty.
    out.append(u, 0, b[from]);
    out.append(u, b[to], b[to + 1] - b[to]);
    out.append(u, b[from + 1], b[to] - b[from + 1]);
    out.append(u, b[from], b[from + 1] - b[from]);
    out.append(u, b[to + 1], u.length() - b[to + 1]);
    return utf16::to(out);
}

}  // namespace foundation
