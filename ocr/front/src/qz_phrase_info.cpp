// QZPhraseInfo.
#include "ocrfront/qz_phrase_info.h"

#include <cstdio>

namespace ocrfront {

std::string stringFromRect(const platform::Rect& r) {
    char buf[160];
    // 17 significant digits are enough for a double to read back as the same value, so a finite
    // rectangle survives serialize() and initWithSerialization() unchanged.
    std::snprintf(buf, sizeof buf, "{{%.17g, %.17g}, {%.17g, %.17g}}", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return buf;
}

namespace {

// "{{x, y}, {w, h}}"; the zero rectangle for anything else.
platform::Rect rectFromString(const std::string& s) {
    double x, y, w, h;
    // Blanks in the pattern match any run of white space, none included, so "{{1,2},{3,4}}" reads
    // as well.
    if (std::sscanf(s.c_str(), " {{%lf , %lf }, {%lf , %lf }}", &x, &y, &w, &h) == 4) return {x, y, w, h};
    return {};
}

}  // namespace

platform::Dictionary QZPhraseInfo::serialize() const {
    platform::Dictionary d{{"phraseRect", platform::Value(stringFromRect(phraseRect))}};
    // An absent phrase gets no key, so it comes back absent and not as an empty string.
    if (phraseString) d["phraseString"] = platform::Value(*phraseString);
    return d;
}

// Nothing is returned only for a null dictionary. A key that is missing or holds no string leaves
// its field at the default.
std::optional<QZPhraseInfo> QZPhraseInfo::initWithSerialization(const platform::Dictionary* plist) {
    if (!plist) return std::nullopt;
    QZPhraseInfo info;
    auto s = plist->find("phraseString");
    if (s != plist->end() && s->second.string()) info.phraseString = *s->second.string();
    auto r = plist->find("phraseRect");
    if (r != plist->end() && r->second.string()) info.phraseRect = rectFromString(*r->second.string());
    return info;
}

bool QZPhraseInfo::isEqualToQZPhraseInfo(const QZPhraseInfo* other) const {
    if (!other) return false;
    const platform::Rect& a = phraseRect;
    const platform::Rect& b = other->phraseRect;
    bool sameRect = a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
                    a.size.height == b.size.height;
    // Both phrases must be present: two infos without a phrase are unequal even when their
    // rectangles match. The rectangles are compared exactly, with no tolerance.
    return sameRect && phraseString && other->phraseString && *phraseString == *other->phraseString;
}

std::string QZPhraseInfo::description() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "x:%.1f y:%.1f w:%.1f h:%.1f (Phrase:", phraseRect.origin.x,
                  phraseRect.origin.y, phraseRect.size.width, phraseRect.size.height);
    // The phrase is appended outside the fixed buffer, so its length is not limited by it.
    return buf + (phraseString ? *phraseString : std::string("(null)")) + ")";
}

}  // namespace ocrfront
