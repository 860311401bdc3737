// The Google engine: the translate page's dictionary entry and the translator's page.
#include "dictionary/google_dictionary_translation_engine.h"

#include "dictionary_errors.h"
#include "foundation/ns_string_additions.h"
#include "foundation/qz_system_info_controller.h"
#include "html_text.h"
#include "platform/http_client.h"
#include "platform/notification_center.h"
#include "platform/once.h"
#include "utf16.h"

namespace dictionary {

namespace {

constexpr const char* kGoogleErrorDomain = "GoogleDictionaryTranslationEngine";
constexpr const char* kNilArguments = "string, fromLangCode, toLangCode cannot be nil.";

bool googleHostReachable(NSErrorPtr* error, unsigned long line) {
    if (OnlineBaseDictionaryTranslationEngine::isServiceReachable("google-reachability")) return true;
    reportError(error, kGoogleErrorDomain, foundation::kErrorCodeNetworkFailed, line,
                "host is not reachable");
    return false;
}

}  // namespace

GoogleDictionaryTranslationEngine& GoogleDictionaryTranslationEngine::sharedInstance() {
    return platform::sharedInstanceOf<GoogleDictionaryTranslationEngine>();
}

StringList GoogleDictionaryTranslationEngine::loadedPages() const {
    std::lock_guard lock(mu_);
    return loadedPages_;
}

OptString GoogleDictionaryTranslationEngine::dictionaryURLWithString(const OptString& string,
                                                                     const OptString& fromCode,
                                                                     const OptString& toCode,
                                                                     NSErrorPtr* error) {
    if (!string || !fromCode || !toCode) {
        reportError(error, kGoogleErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    kNilArguments);
        return std::nullopt;
    }
    return serviceBaseURL("google-dictionary") + "/m/translate?hl=" + percentEscapedQueryValue(*toCode) +
           "#" + percentEscapedQueryValue(*fromCode) + "/" + percentEscapedQueryValue(*toCode) + "/" +
           percentEscapedQueryValue(*string);
}

OptString GoogleDictionaryTranslationEngine::translationURLWithString(const OptString& string,
                                                                      const OptString& fromCode,
                                                                      const OptString& toCode,
                                                                      NSErrorPtr* error) {
    if (!string || !fromCode || !toCode) {
        reportError(error, kGoogleErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    kNilArguments);
        return std::nullopt;
    }
    std::string host =
        serviceBaseURL(foundation::QZSystemInfoController::isLocaleCountryCodeCN() ? "google-translator-cn"
                                                                                   : "google-translator");
    return host + "/translate_t?hl=zh-tw&oe=UTF8&sl=" + percentEscapedQueryValue(*fromCode) +
           "&tl=" + percentEscapedQueryValue(*toCode) + "&q=" + percentEscapedQueryValue(*string);
}

OptString GoogleDictionaryTranslationEngine::dictionaryWithString(const OptString& string,
                                                                  const OptString& from, const OptString& to,
                                                                  NSErrorPtr* error) {
    if (!string || !from || !to) {
        reportError(error, kGoogleErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    kNilArguments);
        return std::nullopt;
    }
    if (!googleHostReachable(error, __LINE__)) return std::nullopt;
    OptString url = dictionaryURLWithString(string, codeWithLanguage(from), codeWithLanguage(to), error);
    if (!url) {
        reportError(error, kGoogleErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "dictionaryURL is nil");
        return std::nullopt;
    }
    NSErrorPtr loadError;
    OptString page = responseStringWithURL(url, 5.0, &loadError);
    if (!page) {
        reportError(error, kGoogleErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "page did not load");
        return std::nullopt;
    }
    {
        std::lock_guard lock(mu_);
        loadedPages_.push_back(*page);
    }
    OptString presence = evaluateDomScript(*page, kPresenceScript);
    if (!presence || presence->empty()) return std::nullopt;
    return evaluateDomScript(*page, kResultScript);
}

OptString GoogleDictionaryTranslationEngine::translationWithString(const OptString& string,
                                                                   const OptString& from, const OptString& to,
                                                                   NSErrorPtr* error) {
    if (!string || !from || !to) {
        reportError(error, kGoogleErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    kNilArguments);
        return std::nullopt;
    }
    if (!googleHostReachable(error, __LINE__)) return std::nullopt;
    std::string result;
    bool any = false;
    for (const std::string& piece : divideString(string, from, 200).value_or(StringList{})) {
        OptString url = translationURLWithString(piece, codeWithLanguage(from), codeWithLanguage(to), error);
        if (!url) {
            reportError(error, kGoogleErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                        "translationURL is nil");
            return std::nullopt;
        }
        OptString answer = responseStringWithURL(url, 5.0, error);
        if (!answer || answer->empty()) continue;
        std::string translated;
        foundation::NSRange range{0, answer->size() * 2};
        while (OptString span = parsingString(answer, "<span title=", "\">", "</span>", &range, true))
            translated += replacingAll(
                foundation::NSStringAdditions::stringReplacingHtmlSpecialCharacters(*span), "<br>", "\n");
        if (translated.empty()) {
            foundation::NSRange whole{0, answer->size() * 2};
            if (OptString box = parsingString(answer, "<span id=result_box", ">", "</span>", &whole, true))
                translated = foundation::NSStringAdditions::stringReplacingHtmlSpecialCharacters(
                    replacingAll(*box, "<br>", "\n"));
        }
        if (translated.empty()) continue;
        result += translated;
        any = true;
        platform::NotificationCenter::defaultCenter().postNotification(
            kSubStringTranslateFinishedNotification, {},
            platform::Dictionary{{"TranslatedSubString", translated}});
    }
    if (!any) return std::nullopt;
    return stringByRemovingPercentEncoding(result).value_or(result);
}

OptString GoogleDictionaryTranslationEngine::textToSpeechURLWithString(const OptString& string,
                                                                       const OptString& languageCode) {
    if (!string || !languageCode) return std::nullopt;
    return serviceBaseURL("google-tts") +
           "/translate_tts?ie=UTF8&client=t&tl=" + percentEscapedQueryValue(*languageCode) +
           "&q=" + percentEscapedQueryValue(*string);
}

StringList GoogleDictionaryTranslationEngine::textToSpeechPiecesOfString(const std::string& text) {
    std::u16string t = toUtf16(text);
    StringList pieces;
    std::size_t start = 0;
    while (start < t.size()) {
        std::size_t end = start + 100;
        if (t.size() > end) {
            while (end > start && foundation::NSStringAdditions::isAlphabetCharacter(t[end - 1]))
                --end;
            if (end == start) end = start + 99;
        } else {
            end = t.size();
        }
        pieces.push_back(toUtf8(t.substr(start, end - start)));
        start = end;
    }
    return pieces;
}

std::optional<platform::Bytes> GoogleDictionaryTranslationEngine::textToSpeechDataWithString(
    const OptString& string, const OptString& language) {
    if (!string || !language) return std::nullopt;
    std::string key = *string + "_" + *language;
    {
        std::lock_guard lock(mu_);
        if (!cache_) cache_ = std::make_unique<foundation::QZDataCacheController>(50);
        platform::Value cached = cache_->objectForKey(key);
        if (const platform::Bytes* data = cached.data()) return *data;
    }
    OptString url = textToSpeechURLWithString(string, codeWithLanguage(language));
    if (!url || !platform::httpUrlAllowed(*url)) return std::nullopt;
    platform::HttpRequest request;
    request.url = *url;
    request.userAgent = kUserAgent;
    request.timeoutSeconds = 15.0;  // a speech download never waits without end
    platform::HttpResponse response = platform::sharedHttpClient()->send(request);
    if (!response.success() || response.body.empty()) return std::nullopt;
    platform::Bytes data(response.body.begin(), response.body.end());
    std::lock_guard lock(mu_);
    cache_->setObject(platform::Value(data), key);
    return data;
}

}  // namespace dictionary
