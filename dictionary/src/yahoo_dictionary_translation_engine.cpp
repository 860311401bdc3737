// The Yahoo engine: the Japanese and the Taiwanese dictionary sites.
#include "dictionary/yahoo_bing_engines.h"
#include "dictionary_errors.h"
#include "foundation/ns_string_additions.h"
#include "platform/once.h"

namespace dictionary {

namespace {

// Passed with every error this engine reports itself, so its failures can be told from those of
// other engines.
constexpr const char* kYahooErrorDomain = "YahooDictionaryTranslationEngine";
constexpr double kYahooRequestTimeout = 15.0;

// Chooses between the two sites. It compares the codes that codeWithLanguage returned, not the
// identifiers the caller passed in, and an absent code matches no pair.
bool isJapanesePair(const OptString& fromCode, const OptString& toCode) {
    return (fromCode == "MLS_Japanese" && toCode == "MLS_English") ||
           (fromCode == "MLS_English" && toCode == "MLS_Japanese") ||
           (fromCode == "MLS_Japanese" && toCode == "MLS_Japanese");
}

// Entity replacement, then percent escapes undone where they decode; nothing when the text is empty.
OptString finished(const std::string& text) {
    std::string replaced = foundation::NSStringAdditions::stringReplacingHtmlSpecialCharacters(text);
    if (replaced.empty()) return std::nullopt;
    // When the percent escapes do not decode, value_or keeps the text as it stood after entity
    // replacement, so a stray percent sign does not cost the whole result.
    return OnlineBaseDictionaryTranslationEngine::stringByRemovingPercentEncoding(replaced).value_or(
        replaced);
}

}  // namespace

// Shared first half of both site methods: checks the arguments, turns the languages into codes,
// builds the address and loads the page. The caller gets either a page with text in it or nothing.
OptString YahooDictionaryTranslationEngine::pageOf(const OptString& string, const OptString& from,
                                                   const OptString& to, NSErrorPtr* error) {
    if (!string || !from || !to) {
        reportError(error, kYahooErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    "argument is nil");
        return std::nullopt;
    }
    OptString url = dictionaryURLWithString(string, codeWithLanguage(from), codeWithLanguage(to), error);
    // dictionaryURLWithString has already reported its own reason by now, such as an unreachable
    // host; this reports the failed operation on top of it through the same error pointer.
    if (!url) {
        reportError(error, kYahooErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__, "url is nil");
        return std::nullopt;
    }
    OptString page = responseStringWithURL(url, kYahooRequestTimeout, error);
    // An empty response is treated like a missing one, but no error is reported here for it.
    if (!page || page->empty()) return std::nullopt;
    return page;
}

YahooDictionaryTranslationEngine& YahooDictionaryTranslationEngine::sharedInstance() {
    return platform::sharedInstanceOf<YahooDictionaryTranslationEngine>();
}

// Picks the site by the exact language pair. The two tables share no pair, so the order of the
// loops does not affect the choice. Directions are listed one by one: MLS_ChineseHongKong to
// MLS_English is supported, while MLS_English to MLS_ChineseHongKong ends in the unsupported
// language error. The text itself is not checked here; pageOf reports it when it is absent.
OptString YahooDictionaryTranslationEngine::dictionaryWithString(const OptString& string,
                                                                 const OptString& from, const OptString& to,
                                                                 NSErrorPtr* error) {
    static const std::pair<const char*, const char*> kJapanese[] = {
        {"MLS_English", "MLS_Japanese"},
        {"MLS_Japanese", "MLS_English"},
        {"MLS_Japanese(Landscape)", "MLS_English"},
        {"MLS_Japanese(Portrait)", "MLS_English"},
        {"MLS_Japanese", "MLS_Japanese"},
        {"MLS_Japanese(Landscape)", "MLS_Japanese"},
        {"MLS_Japanese(Portrait)", "MLS_Japanese"}};
    static const std::pair<const char*, const char*> kTaiwanese[] = {
        {"MLS_ChineseHongKong", "MLS_English"},
        {"MLS_ChineseHongKong(Landscape)", "MLS_English"},
        {"MLS_ChineseHongKong(Portrait)", "MLS_English"},
        {"MLS_ChineseTraditional", "MLS_English"},
        {"MLS_ChineseTraditional(Landscape)", "MLS_English"},
        {"MLS_ChineseTraditional(Portrait)", "MLS_English"},
        {"MLS_English", "MLS_ChineseTraditional"}};
    if (from && to) {
        for (const auto& [f, t] : kJapanese)
            if (*from == f && *to == t) return jpDictionaryWithString(string, from, to, error);
        for (const auto& [f, t] : kTaiwanese)
            if (*from == f && *to == t) return twDictionaryWithString(string, from, to, error);
    }
    reportError(error, kYahooErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                "unsupported language");
    return std::nullopt;
}

OptString YahooDictionaryTranslationEngine::dictionaryURLWithString(const OptString& string,
                                                                    const OptString& fromCode,
                                                                    const OptString& toCode,
                                                                    NSErrorPtr* error) {
    if (!string || !fromCode || !toCode) {
        reportError(error, kYahooErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    "argument is nil");
        return std::nullopt;
    }
    // Escaped before it is joined to the address, since a raw ampersand or space in the word would
    // break the query apart.
    std::string word = percentEscapedQueryValue(*string);
    if (isJapanesePair(fromCode, toCode)) {
        if (!isServiceReachable("yahoo-jp")) {
            reportError(error, kYahooErrorDomain, foundation::kErrorCodeNetworkFailed, __LINE__,
                        "host is not reachable");
            return std::nullopt;
        }
        return serviceBaseURL("yahoo-jp") + "/search?ei=UTF-8&p=" + word;
    }
    // Every pair that is not a Japanese one lands here without a further check;
    // dictionaryWithString is what limits the pairs. Reachability is asked under a service name of
    // its own, separate from the yahoo-tw entry that supplies the base address.
    if (!isServiceReachable("yahoo-tw-reachability")) {
        reportError(error, kYahooErrorDomain, foundation::kErrorCodeNetworkFailed, __LINE__,
                    "host is not reachable");
        return std::nullopt;
    }
    return serviceBaseURL("yahoo-tw") + "/search?p=" + word + "&ei=UTF-8&nojs=1";
}

// Collects the known sections of the result page, each enclosed by a pair of HTML comments named
// after it, and joins them in the order of kSections. A section that is not found adds nothing;
// when none is found the joined text is empty and finished returns nothing. A page with the
// no-result block also gives nothing, without an error being reported here.
OptString YahooDictionaryTranslationEngine::jpDictionaryWithString(const OptString& string,
                                                                   const OptString& from, const OptString& to,
                                                                   NSErrorPtr* error) {
    OptString page = pageOf(string, from, to, error);
    if (!page || containsStringIgnoringCase(*page, "<div class=\"noRes\">")) return std::nullopt;
    static const char* const kSections[] = {"DSm1", "DSm11", "DSm12", "DSm13", "DSm2", "DSm3",
                                            "DSm4", "DSm5",  "DSm6",  "DSm7",  "DSm8"};
    // The size is in bytes, and text never has more UTF-16 units than UTF-8 bytes, so twice the
    // size covers the whole page. One range object serves all the searches, so any change
    // parsingString makes to it carries over to the next section.
    foundation::NSRange range{0, page->size() * 2};
    std::string joined;
    for (const char* section : kSections) {
        std::string name = section;
        if (OptString piece =
                parsingString(page, "<!-- " + name + " -->", "<!-- /" + name + " -->", &range, false))
            joined += *piece;
    }
    OptString text = finished(joined);
    if (text && to == "MLS_Arabic") text = rtlHtmlTagWithHtml(text);
    return text;
}

OptString YahooDictionaryTranslationEngine::twDictionaryWithString(const OptString& string,
                                                                   const OptString& from, const OptString& to,
                                                                   NSErrorPtr* error) {
    OptString page = pageOf(string, from, to, error);
    // The Chinese phrase is how a page without a match is recognised. The result is then nothing,
    // with no error reported here.
    if (!page || containsStringIgnoringCase(*page, "無法找到符合")) return std::nullopt;
    foundation::NSRange range{0, page->size() * 2};
    // The result is the text between the opening of the left column and the start of the right
    // one; a page lacking this layout yields nothing.
    OptString left =
        parsingString(page, "<div id=\"cols\"><div id=\"left\">", "</div><div id=\"right\">", &range, true);
    if (!left) return std::nullopt;
    // Both lists sit inside the left column, so they are taken out after it has been cut from the
    // page. The space at the start of each class attribute is part of the marker.
    left = removeString(left, "<ol class=\" reg searchCenterBottom\">", "</li></ol>", false);
    left = removeString(left, "<ol class=\" reg searchBottom\">", "</li></ol>", false);
    return finished(*left);
}

}  // namespace dictionary
