// NSString(Additions): HTML tag stripping and character references.
#include <unicode/regex.h>

#include <memory>

#include "foundation/ns_string_additions.h"
#include "utf16.h"

namespace foundation {

namespace {

// Removes HTML tags and turns character references into the characters they stand for, as two
// separate operations. Reference replacement calls replaceAll once per table entry, in table
// order; each call builds a new string in one pass and does not search its own insertions again.
// Tag stripping instead edits a single UTF-16 string in place and searches it anew after each
// removal.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size())
        out.append(s, pos, hit - pos).append(to);
    // pos is still 0 only when nothing was found, so s can stay untouched.
    if (pos == 0) return;
    out.append(s, pos, std::string::npos);
    s = std::move(out);
}

}  // namespace

std::string NSStringAdditions::stringByStrippingHTMLTags(const std::string& s) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u = utf16::from(s);
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(u"<[^>]+>", 0, status));
    // If the pattern can't be compiled, the text comes back with its tags.
    if (U_FAILURE(status)) return s;
    // Removing the first match can join a '<' before it with a '>' after it, so the next search starts
    // after the last '>' before the removed tag; nothing earlier can have changed.
    int32_t from = 0;
    for (;;) {
        // A matcher refers to the text it was given, which must not change under it, so each
        // removal calls for a new one.
        std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(u, status));
        // A failure ends the loop like a missing match does, and the tags removed so far stay
        // removed.
        if (U_FAILURE(status) || !m->find(from, status) || U_FAILURE(status)) break;
        int32_t start = m->start(status);
        int32_t end = m->end(status);
        u.remove(start, end - start);
        // In "<>x<b>y" the match is at 3 to 6. Its removal leaves "<>xy", the last '>' before 3 is
        // at 1, and the search goes on from 2.
        int32_t gt = start > 0 ? u.lastIndexOf(u'>', 0, start) : -1;
        from = gt + 1;
    }
    return utf16::to(u);
}

std::string NSStringAdditions::stringReplacingHtmlSpecialCharacters(const std::string& s) {
    static const std::pair<const char*, const char*> kReferences[] = {
        {"&quot;", "\""},      {"&amp;", "&"},        {"&apos;", "'"},       {"&lt;", "<"},
        {"&gt;", ">"},         {"&nbsp;", " "},       {"&copy;", "\u00A9"},  {"&reg;", "\u00AE"},
        {"&circ;", "^"},       {"&tilde;", "~"},      {"&ndash;", "-"},      {"&mdash;", "\u2014"},
        {"&lsquo;", "\u2018"}, {"&rsquo;", "\u2019"}, {"&sbquo;", "\u201A"}, {"&ldquo;", "\u201C"},
        {"&rdquo;", "\u201D"}, {"&euro;", "\u20AC"},  {"&trade;", "\u2122"}, {"&permil;", "\u2030"},
        {"&#34;", "\""},       {"&#38;", "&"},        {"&#39;", "'"},        {"&#60;", "<"},
        {"&#62;", ">"},        {"&#160;", " "},       {"&#169;", "\u00A9"},  {"&#174;", "\u00AE"},
        {"&#710;", "^"},       {"&#732;", "~"},       {"&#8211;", "-"},      {"&#8212;", "\u2014"},
        {"&#8216;", "\u2018"}, {"&#8217;", "\u2019"}, {"&#8218;", "\u201A"}, {"&#8220;", "\u201C"},
        {"&#8221;", "\u201D"}, {"&#8364;", "\u20AC"}, {"&#8482;", "\u2122"}, {"&#8240;", "\u2030"},
    };
    // Only the exact spellings in the table are replaced, with case and semicolon; other
    // references stay in the text.
    std::string out = s;
    for (const auto& [from, to] : kReferences)
        replaceAll(out, from, to);
    return out;
}

}  // namespace foundation
