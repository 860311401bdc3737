// The Bing engine: the dictionary page and the web translator.
#include "dictionary/yahoo_bing_engines.h"
#include "dictionary_errors.h"
#include "foundation/ns_string_additions.h"
#include "platform/once.h"
#include "platform/user_defaults.h"

namespace dictionary {

namespace {

// Asks Bing for a dictionary entry or a translation over HTTP and cuts the wanted text out of the
// reply. Both request methods check their arguments and the host, turn language ids into codes
// with codeWithLanguage, build the URL, fetch it, and decode what parsingString extracts. A
// dictionary lookup makes one request, while a translation makes one for each piece of the divided
// text and joins the answers.
constexpr const char* kBingErrorDomain = "BingDictionaryTranslationEngine";

// The line number comes from the caller, so the error points at the method that was refused rather
// than at this helper.
bool bingHostReachable(NSErrorPtr* error, unsigned long line) {
    if (OnlineBaseDictionaryTranslationEngine::isServiceReachable("bing-dictionary")) return true;
    reportError(error, kBingErrorDomain, foundation::kErrorCodeNetworkFailed, line, "host is not reachable");
    return false;
}

// Tests presence only: an empty string passes, an unset one is reported as an invalid parameter.
bool argumentsGiven(const OptString& a, const OptString& b, const OptString& c, NSErrorPtr* error,
                    unsigned long line) {
    if (a && b && c) return true;
    reportError(error, kBingErrorDomain, foundation::kErrorCodeParameterInvalidity, line, "argument is nil");
    return false;
}

// A stored id that is empty counts as not set and gives way to the default. The setting is looked
// up again for each translation URL.
std::string appId() {
    auto stored = platform::UserDefaults::standardUserDefaults().stringForKey("DictionaryService.bing-appid");
    return stored && !stored->empty() ? *stored : BingDictionaryTranslationEngine::kDefaultAppId;
}

}  // namespace

BingDictionaryTranslationEngine& BingDictionaryTranslationEngine::sharedInstance() {
    return platform::sharedInstanceOf<BingDictionaryTranslationEngine>();
}

// Expects language codes, not MLS ids. Every value is escaped on its own, because a raw & in the
// looked-up text, as in "a&b", would start a new query parameter.
OptString BingDictionaryTranslationEngine::dictionaryURLWithString(const OptString& string,
                                                                   const OptString& fromCode,
                                                                   const OptString& toCode,
                                                                   NSErrorPtr* error) {
    if (!argumentsGiven(string, fromCode, toCode, error, __LINE__)) return std::nullopt;
    return serviceBaseURL("bing-dictionary") +
           "/dictionary.ashx?from=" + percentEscapedQueryValue(*fromCode) +
           "&to=" + percentEscapedQueryValue(*toCode) + "&text=" + percentEscapedQueryValue(*string);
}

// Called once for each piece of a divided text, so the string here is usually a part of what the
// user asked for.
OptString BingDictionaryTranslationEngine::translationURLWithString(const OptString& string,
                                                                    const OptString& fromCode,
                                                                    const OptString& toCode,
                                                                    NSErrorPtr* error) {
    if (!argumentsGiven(string, fromCode, toCode, error, __LINE__)) return std::nullopt;
    return serviceBaseURL("bing-translator") +
           "/V2/Ajax.svc/Translate?appId=" + percentEscapedQueryValue(appId()) +
           "&from=" + percentEscapedQueryValue(*fromCode) + "&to=" + percentEscapedQueryValue(*toCode) +
           "&text=" + percentEscapedQueryValue(*string);
}

OptString BingDictionaryTranslationEngine::dictionaryWithString(const OptString& string,
                                                                const OptString& from, const OptString& to,
                                                                NSErrorPtr* error) {
    // The order matters: with an argument missing, the host is not checked and the parameter error
    // is the one reported.
    if (!argumentsGiven(string, from, to, error, __LINE__) || !bingHostReachable(error, __LINE__))
        return std::nullopt;
    // A language without a code arrives in the URL builder as an unset argument. That call reports
    // the parameter error, and the check below then reports the failed operation.
    OptString url = dictionaryURLWithString(string, codeWithLanguage(from), codeWithLanguage(to), error);
    if (!url) {
        reportError(error, kBingErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__, "url is nil");
        return std::nullopt;
    }
    OptString answer = responseStringWithURL(url, 15.0, error);
    if (!answer || answer->empty()) return std::nullopt;
    // The length is twice the byte count, so it reaches past the end of the answer: 100 bytes give
    // {0, 200}.
    foundation::NSRange range{0, answer->size() * 2};
    // The reply carries the entry as the quoted argument of a JavaScript decodeURIComponent call,
    // which is why the piece still needs percent decoding below.
    OptString piece = parsingString(answer, "(decodeURIComponent(\"", "\"));", &range, true);
    if (!piece) return std::nullopt;
    std::string replaced = foundation::NSStringAdditions::stringReplacingHtmlSpecialCharacters(*piece);
    // If percent decoding yields nothing, the text is returned undecoded instead of being lost.
    return stringByRemovingPercentEncoding(replaced).value_or(replaced);
}

// Pieces are joined in order with no separator. A piece without a usable answer is left out, so
// the result can be partial; a piece without a URL ends the whole call and drops what was
// gathered.
OptString BingDictionaryTranslationEngine::translationWithString(const OptString& string,
                                                                 const OptString& from, const OptString& to,
                                                                 NSErrorPtr* error) {
    if (!argumentsGiven(string, from, to, error, __LINE__) || !bingHostReachable(error, __LINE__))
        return std::nullopt;
    std::string result;
    bool any = false;
    // If the text cannot be divided, the empty list skips the loop and the method returns an unset
    // result.
    for (const std::string& text : divideString(string, from, 200).value_or(StringList{})) {
        OptString url = translationURLWithString(text, codeWithLanguage(from), codeWithLanguage(to), error);
        if (!url) {
            reportError(error, kBingErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                        "url is nil");
            return std::nullopt;
        }
        OptString answer = responseStringWithURL(url, 5.0, error);
        if (!answer || answer->empty()) continue;
        // Made anew for each answer, since parsingString receives it by pointer and the length
        // depends on this answer.
        foundation::NSRange range{0, answer->size() * 2};
        OptString quoted = parsingString(answer, "\"", "\"", &range, true);
        if (!quoted) continue;
        result += foundation::NSStringAdditions::stringReplacingHtmlSpecialCharacters(*quoted);
        any = true;
    }
    // The flag is kept apart from the text because an extracted but empty piece still counts as an
    // answer, which result.empty() could not show.
    if (!any) return std::nullopt;
    // Decoding runs once on the joined text, so the fallback applies to the whole translation and
    // not piece by piece.
    return stringByRemovingPercentEncoding(result).value_or(result);
}

}  // namespace dictionary
