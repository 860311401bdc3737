// NSString(Additions): trimming, file-name characters, hexadecimal text, counting, formatting and GUIDs.
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <uuid/uuid.h>

#include <cstdio>

#include "foundation/ns_string_additions.h"
#include "utf16.h"

namespace foundation {

// Provides small string helpers that share no state and don't call one another. File names and
// hexadecimal text are handled byte by byte, because only ASCII characters matter there. Trimming
// and counting go through UTF-16 and ICU, since Unicode properties decide the result. The rest
// formats numbers and geometry as fixed text or creates a random GUID.
std::string NSStringAdditions::stringReplacingInvlidFileNameCharacters(const std::string& s) {
    std::string out = s;
    // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so none of them can equal a
    // case below and be replaced by mistake.
    for (char& c : out)
        switch (c) {
            case '\\':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|':
            case '/':
                c = '_';
                break;
            default:
                break;
        }
    return out;
}

std::string NSStringAdditions::stringByTrimmingUnvisibleChar(const std::string& s) {
    icu::UnicodeString u = utf16::from(s);
    int32_t start = 0, end = u.length();
    // Steps go by code point, so a surrogate pair is never split. The test start < end also ends
    // the loop on text that is all white space, which gives "".
    while (start < end && u_isUWhiteSpace(u.char32At(start)))
        start = u.moveIndex32(start, 1);
    while (end > start) {
        // end is exclusive, so the character to test is the one before it.
        int32_t prev = u.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(u.char32At(prev))) break;
        end = prev;
    }
    return utf16::to(u.tempSubStringBetween(start, end));
}

platform::Bytes NSStringAdditions::hexToData(const std::string& s) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    platform::Bytes out;
    // Pairs are read until one is incomplete or invalid, and the bytes before it are kept: "4a6f7"
    // gives 0x4A 0x6F, and "41zz42" gives 0x41.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = value(s[i]), lo = value(s[i + 1]);
        if (hi < 0 || lo < 0) break;
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return out;
}

std::size_t NSStringAdditions::countOccurencesOf(const std::string& s, const std::string& needle,
                                                 unsigned options) {
    if (needle.empty() || s.empty()) return 0;
    icu::UnicodeString hay = utf16::from(s), what = utf16::from(needle);
    // Canonical decomposition makes an accented letter written as one code point equal to the same
    // letter followed by a combining accent. A literal search compares the units as they are.
    if (!(options & kLiteralSearch)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_SUCCESS(status)) {
            hay = nfd->normalize(hay, status);
            what = nfd->normalize(what, status);
        }
    }
    if (options & kCaseInsensitiveSearch) {
        hay.foldCase();
        what.foldCase();
    }
    std::size_t count = 0;
    // The search resumes after the whole match, so overlapping hits are not counted: "aa" occurs
    // twice in "aaaa" and once in "aaa".
    for (int32_t at = hay.indexOf(what); at >= 0; at = hay.indexOf(what, at + what.length()))
        ++count;
    return count;
}

std::optional<std::string> NSStringAdditions::GUID() {
    uuid_t id;
    uuid_generate_random(id);
    // Room for the 36 characters of a GUID and the terminating null.
    char text[37];
    uuid_unparse_upper(id, text);
    return std::string(text);
}

std::string NSStringAdditions::stringWithPoint(double x, double y) {
    char buf[96];
    // Six decimals each, as in "(x:1.000000 y:2.500000)". snprintf cuts the text at the buffer
    // size when huge values don't fit.
    std::snprintf(buf, sizeof buf, "(x:%f y:%f)", x, y);
    return buf;
}

std::string NSStringAdditions::stringWithRect(double x, double y, double w, double h) {
    char buf[192];
    std::snprintf(buf, sizeof buf, "(x:%f y:%f w:%f h:%f)", x, y, w, h);
    return buf;
}

std::string NSStringAdditions::stringWithSize(double w, double h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(w:%f h:%f)", w, h);
    return buf;
}

std::string NSStringAdditions::stringWithInteger(long value) {
    return std::to_string(value);
}

}  // namespace foundation
