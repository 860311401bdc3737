// The online engine base: marker pieces, splitting, escaping and the service settings.
#include "dictionary/online_base_dictionary_translation_engine.h"

#include <map>
#include <mutex>

#include "platform/http_client.h"
#include "platform/user_defaults.h"
#include "utf16.h"

namespace dictionary {

namespace {

using foundation::NSRange;

// Gives the online engines their text tools and their service addresses. Text arrives as UTF-8 and
// is converted to UTF-16 for searching and cutting, so ranges and length limits count UTF-16
// units, not bytes. A caller walks through a page by handing the same range to parsingString again
// and again; each hit moves the range forward. A service name is resolved through a process-wide
// override map behind a mutex, then the user defaults, then a fixed table, and hostOfURL reduces
// such an address to its host.
char16_t foldCase(char16_t c) {
    // Folds ASCII letters only: 'A' (65) becomes 97, 'a'. Other letters, accented ones included,
    // must match exactly.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Position of `needle` in text[from, to), ignoring case; npos when absent.
std::size_t findIgnoringCase(const std::u16string& text, const std::u16string& needle, std::size_t from,
                             std::size_t to) {
    // An empty needle counts as absent. The test from > to stands before the subtraction, which
    // would otherwise wrap around.
    if (needle.empty() || to > text.size() || from > to || to - from < needle.size())
        return std::u16string::npos;
    // A match has to lie wholly before `to`: with from 0, to 5 and a needle of 2 units, the last
    // start tried is 3.
    for (std::size_t i = from; i + needle.size() <= to; ++i) {
        std::size_t k = 0;
        while (k < needle.size() && foldCase(text[i + k]) == foldCase(needle[k]))
            ++k;
        if (k == needle.size()) return i;
    }
    return std::u16string::npos;
}

// The remain range clipped to the text.
void clip(const std::u16string& text, const NSRange& range, std::size_t& from, std::size_t& to) {
    // The location is clipped first so that text.size() - from cannot wrap, and the length is
    // compared with the rest instead of being added, which could overflow. In a text of 10 units,
    // {4, 100} gives 4 to 10 and {12, 3} gives the empty span 10 to 10.
    from = std::min(range.location, text.size());
    to = range.length > text.size() - from ? text.size() : from + range.length;
}

// Accepts the bare id or the id with one of the two orientation suffixes; the comparison is exact,
// letter case included.
bool isChineseOrJapanese(const std::string& language) {
    static const char* const kBases[] = {"MLS_ChineseHongKong", "MLS_ChineseSimplified",
                                         "MLS_ChineseTraditional", "MLS_Japanese"};
    for (const char* base : kBases) {
        std::string b = base;
        if (language == b || language == b + "(Landscape)" || language == b + "(Portrait)") return true;
    }
    return false;
}

// Holds the ideographic full stop and the full-width marks beside their ASCII forms. Commas count
// as breaks here, while divideString cuts other languages at full stops only.
bool isCJKBreak(char16_t c) {
    switch (c) {
        case u'\u3002':
        case u'.':
        case u'\uFF1B':
        case u';':
        case u'\uFF01':
        case u'!':
        case u'\uFF1F':
        case u'?':
        case u'\uFF0C':
        case u',':
            return true;
        default:
            return false;
    }
}

}  // namespace

OptString OnlineBaseDictionaryTranslationEngine::parsingString(const OptString& text,
                                                               const OptString& startTag,
                                                               const OptString& endTag, NSRange* remainRange,
                                                               bool ignoreTag) {
    return parsingString(text, startTag, std::nullopt, endTag, remainRange, ignoreTag);
}

// The markers must follow one another in the order start, additional, end. On failure the remain
// range stays as it was, so the caller can try another marker from the same place.
OptString OnlineBaseDictionaryTranslationEngine::parsingString(const OptString& text,
                                                               const OptString& startTag,
                                                               const OptString& additionalTag,
                                                               const OptString& endTag, NSRange* remainRange,
                                                               bool ignoreTag) {
    if (!text || !startTag || !endTag) return std::nullopt;
    std::u16string t = toUtf16(*text), start = toUtf16(*startTag), end = toUtf16(*endTag);
    NSRange whole{0, t.size()};
    std::size_t from, to;
    // The range limits only the search for the start marker; the later markers are looked for up
    // to the end of the text.
    clip(t, remainRange ? *remainRange : whole, from, to);
    std::size_t s = findIgnoringCase(t, start, from, to);
    if (s == std::u16string::npos) return std::nullopt;
    std::size_t contentStart = s + start.size();
    if (additionalTag) {
        std::u16string middle = toUtf16(*additionalTag);
        std::size_t m = findIgnoringCase(t, middle, contentStart, t.size());
        if (m == std::u16string::npos) return std::nullopt;
        contentStart = m + middle.size();
    }
    std::size_t e = findIgnoringCase(t, end, contentStart, t.size());
    if (e == std::u16string::npos) return std::nullopt;
    std::u16string piece;
    NSRange next;
    // Take "<b>hi</b>x" with the markers "<b>" and "</b>": s is 0, contentStart 3 and e 5.
    // Ignoring the tags gives "hi" and the range {5, 5}, which starts at the end marker, so that
    // marker can still be found by the next call. Keeping them gives "<b>hi</b>" and the range {9,
    // 1}.
    if (ignoreTag) {
        piece = t.substr(contentStart, e - contentStart);
        next = {e, t.size() - e};
    } else {
        piece = t.substr(s, e + end.size() - s);
        next = {e + end.size(), t.size() - (e + end.size())};
    }
    // The range moves on even when the piece is empty and nothing is returned below, so a loop can
    // go past an empty piece.
    if (remainRange) *remainRange = next;
    // Only a call without an additional marker turns an empty piece into nothing; with one, the
    // empty string is returned.
    if (piece.empty() && !additionalTag) return std::nullopt;
    return toUtf8(piece);
}

// Removes the first marked piece only, and returns the text unchanged when a marker is missing.
// From "a<i>b</i>c", ignoreTag leaves "a<i></i>c", while without it the markers go too and "ac"
// remains.
OptString OnlineBaseDictionaryTranslationEngine::removeString(const OptString& text,
                                                              const OptString& startTag,
                                                              const OptString& endTag, bool ignoreTag) {
    if (!text || !startTag || !endTag) return text;
    std::u16string t = toUtf16(*text), start = toUtf16(*startTag), end = toUtf16(*endTag);
    std::size_t s = findIgnoringCase(t, start, 0, t.size());
    if (s == std::u16string::npos) return text;
    std::size_t e = findIgnoringCase(t, end, s + start.size(), t.size());
    if (e == std::u16string::npos) return text;
    if (ignoreTag)
        t.erase(s + start.size(), e - (s + start.size()));
    else
        t.erase(s, e + end.size() - s);
    return toUtf8(t);
}

std::optional<StringList> OnlineBaseDictionaryTranslationEngine::divideString(const OptString& text,
                                                                              const OptString& language,
                                                                              std::size_t maxPartLength) {
    if (!text || text->empty()) return std::nullopt;
    std::u16string t = toUtf16(*text);
    // A limit of 0 must leave here: the loop below would cut empty pieces and never advance.
    if (t.size() <= maxPartLength || maxPartLength == 0) return StringList{*text};
    const bool cjk = language && isChineseOrJapanese(*language);
    StringList pieces;
    std::size_t start = 0;
    while (start < t.size()) {
        // Past this test at least maxPartLength units remain, so windowEnd cannot exceed the text.
        // A rest of exactly the limit still goes through the search for a break.
        if (t.size() - start < maxPartLength) {
            pieces.push_back(toUtf8(t.substr(start)));
            break;
        }
        std::size_t windowEnd = start + maxPartLength;  // one past the window's last unit
        std::size_t cut = std::u16string::npos;         // index of the unit that ends the piece
        // Testing before decrementing lets i reach start without wrapping below 0. With a limit of
        // 10, "Hi. Go. Now then" has full stops at 2 and 6 in its first window: an English text is
        // cut after 2, giving "Hi.", a Japanese one after 6, giving "Hi. Go.".
        for (std::size_t i = windowEnd; i-- > start;) {
            if (cjk ? isCJKBreak(t[i]) : t[i] == u'.') {
                cut = i;
                if (cjk) break;  // the last break of the window; else keep going to the first full stop
            }
        }
        // Without a punctuation break, the last space in the window is used, whatever the
        // language.
        if (cut == std::u16string::npos)
            for (std::size_t i = windowEnd; i-- > start;)
                if (t[i] == u' ') {
                    cut = i;
                    break;
                }
        // The break character stays with the piece it ends. With no break at all the full window
        // is taken, so pieceEnd is always beyond start and the loop advances.
        std::size_t pieceEnd = cut == std::u16string::npos ? windowEnd : cut + 1;
        pieces.push_back(toUtf8(t.substr(start, pieceEnd - start)));
        start = pieceEnd;
    }
    return pieces;
}

// The fragment goes in as markup, unescaped. Absent html stays absent, while an empty string gives
// an empty div.
OptString OnlineBaseDictionaryTranslationEngine::rtlHtmlTagWithHtml(const OptString& html) {
    if (!html) return std::nullopt;
    return "<div dir='rtl'>" + *html + "</div>";
}

// An empty marker is never contained, unlike with std::string::find.
bool OnlineBaseDictionaryTranslationEngine::containsStringIgnoringCase(const std::string& text,
                                                                       const std::string& marker) {
    std::u16string t = toUtf16(text);
    return findIgnoringCase(t, toUtf16(marker), 0, t.size()) != std::u16string::npos;
}

std::string OnlineBaseDictionaryTranslationEngine::percentEscapedQueryValue(const std::string& value) {
    return platform::urlEscape(value);
}

// Strict decoding: one bad escape makes the whole result nothing. A plus sign is kept as it is,
// not turned into a space.
OptString OnlineBaseDictionaryTranslationEngine::stringByRemovingPercentEncoding(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the percent sign. "a%4" fails, as 1 + 2 reaches the size 3;
        // "%41" passes and gives 4 * 16 + 1 = 65, 'A'.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // Single escapes can form any bytes, so the joined result is checked as UTF-8 by a round trip
    // through UTF-16.
    if (toUtf8(toUtf16(out)) != out) return std::nullopt;
    return out;
}

namespace {

std::mutex& overridesMutex() {
    static std::mutex mu;
    return mu;
}

// Hold overridesMutex for as long as the map or an iterator into it is in use.
std::map<std::string, std::string>& overrides() {
    static std::map<std::string, std::string> map;
    return map;
}

// Never changed once built, so it is read without the lock.
const std::map<std::string, std::string>& serviceDefaults() {
    static const std::map<std::string, std::string> kDefaults = {
        {"baidu", "https://fanyi.baidu.com"},
        {"bing-dictionary", "https://dict.bing.com.cn"},
        {"bing-translator", "https://api.microsofttranslator.com"},
        {"google-dictionary", "https://translate.google.com"},
        {"google-translator", "https://translate.google.com"},
        {"google-translator-cn", "https://translate.google.cn"},
        {"google-tts", "https://translate.google.com.tw"},
        {"google-reachability", "https://www.google.com"},
        {"yahoo-jp", "https://dic.search.yahoo.co.jp"},
        {"yahoo-tw", "https://tw.dictionary.search.yahoo.com"},
        {"yahoo-tw-reachability", "https://tw.dictionary.yahoo.com"},
    };
    return kDefaults;
}

}  // namespace

// The names come in the map's sorted order. An override for a name outside the table does not add
// it here.
const StringList& OnlineBaseDictionaryTranslationEngine::serviceNames() {
    static const StringList names = [] {
        StringList n;
        for (const auto& [name, url] : serviceDefaults())
            n.push_back(name);
        return n;
    }();
    return names;
}

void OnlineBaseDictionaryTranslationEngine::setServiceOverride(const std::string& name,
                                                               const std::string& url) {
    std::lock_guard lock(overridesMutex());
    // An empty url does not remove the override: it is stored, and serviceBaseURL then returns an
    // empty string instead of going on to the defaults.
    overrides()[name] = url;
}

std::string OnlineBaseDictionaryTranslationEngine::serviceBaseURL(const std::string& name) {
    {
        // The lock covers only the override lookup and is released before the user defaults are
        // read.
        std::lock_guard lock(overridesMutex());
        auto it = overrides().find(name);
        if (it != overrides().end()) {
            std::string url = it->second;
            while (!url.empty() && url.back() == '/')
                url.pop_back();
            return url;
        }
    }
    const auto& kDefaults = serviceDefaults();
    std::optional<std::string> stored =
        platform::UserDefaults::standardUserDefaults().stringForKey("DictionaryService." + name);
    // An empty stored value counts as not set. A name without a stored value or table entry ends
    // as an empty string.
    std::string url =
        stored && !stored->empty() ? *stored : (kDefaults.count(name) ? kDefaults.at(name) : "");
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::string OnlineBaseDictionaryTranslationEngine::hostOfURL(const std::string& url) {
    std::size_t scheme = url.find("://");
    std::size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t end = url.find_first_of(":/?#", begin);
    return url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace dictionary
