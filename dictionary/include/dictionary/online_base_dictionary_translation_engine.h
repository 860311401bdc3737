// OnlineBaseDictionaryTranslationEngine: what the engines that ask web services share: fetching a page as
// text with a fixed browser identity and time-out, cutting pieces out of HTML between markers, splitting
// long texts into request-sized pieces, and the right-to-left block. DefaultOnlineDictionaryTranslationEngine
// owns no service: it sends each request to the Yahoo or the Google engine by language pair.
//
// Ranges and lengths count UTF-16 units of the text.
#pragma once

#include "dictionary/base_dictionary_translation_engine.h"
#include "foundation/ns_range.h"

namespace dictionary {

// Posted after every translated piece of the Baidu and Google translators; user info "TranslatedSubString".
inline constexpr const char* kSubStringTranslateFinishedNotification =
    "OnlineBaseDictionaryTranslationEngine_SubStringTranslateFinishedNotifaction";

class OnlineBaseDictionaryTranslationEngine : public BaseDictionaryTranslationEngine {
  public:
    static constexpr const char* kUserAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.9; rv:25.0) Gecko/20100101 Firefox/25.0";

    // The body of a GET answer as UTF-8 text, or nothing with an error.
    static OptString responseStringWithURL(const OptString& url, double timeoutInterval, NSErrorPtr* error);

    // The piece between a start and an end marker (searched ignoring case) inside the remain range, which
    // then moves past the piece; nothing when a marker is missing or the piece is empty.
    static OptString parsingString(const OptString& text, const OptString& startTag, const OptString& endTag,
                                   foundation::NSRange* remainRange, bool ignoreTag);
    // The same with a middle marker after the start marker; an empty piece is returned as "".
    static OptString parsingString(const OptString& text, const OptString& startTag,
                                   const OptString& additionalTag, const OptString& endTag,
                                   foundation::NSRange* remainRange, bool ignoreTag);
    // The text without one marked stretch (with ignoreTag, without what lies between the markers).
    static OptString removeString(const OptString& text, const OptString& startTag, const OptString& endTag,
                                  bool ignoreTag);
    // Pieces of at most maxPartLength units, ending at sentence or word boundaries; nothing for no text.
    static std::optional<StringList> divideString(const OptString& text, const OptString& language,
                                                  std::size_t maxPartLength);
    static OptString rtlHtmlTagWithHtml(const OptString& html);
    // Whether the marker occurs in the text, ignoring letter case.
    static bool containsStringIgnoringCase(const std::string& text, const std::string& marker);

    // A query value escaped whole: only A-Z a-z 0-9 - . _ ~ stay as they are.
    static std::string percentEscapedQueryValue(const std::string& value);
    // Percent escapes undone as UTF-8; nothing when an escape is malformed or the bytes are not UTF-8.
    static OptString stringByRemovingPercentEncoding(const std::string& text);
    // The base URL of an online service: an override of this run, else the setting
    // "DictionaryService.<name>", else the service's own address.
    static std::string serviceBaseURL(const std::string& name);
    // Points a service at another base URL for the rest of this run (nothing stored).
    static void setServiceOverride(const std::string& name, const std::string& url);
    // The names of the services whose endpoints are settings.
    static const StringList& serviceNames();
    // The host of a URL ("" when it has none).
    static std::string hostOfURL(const std::string& url);
    // Whether the host of a service's base URL can be reached now.
    static bool isServiceReachable(const std::string& service);
};

class DefaultOnlineDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                                 public DictionaryProtocol,
                                                 public TranslationProtocol {
  public:
    static DefaultOnlineDictionaryTranslationEngine& sharedInstance();

    OptString fileNameOfPlist() const override { return "DefaultOnlineEngine"; }
    OptString engineName() const override { return "MLS_OnlineDictionary"; }
    // 3 (Yahoo) for English with Japanese or traditional Chinese, else 2 (Google).
    DictionaryTranslationEngineType engineTypeOfDefaultOnlineEngineWithFromLanguage(
        const OptString& from, const OptString& to) const;
    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override;
    OptString translationWithString(const OptString& string, const OptString& from, const OptString& to,
                                    NSErrorPtr* error) override;
    OptString styledHTMLResultWithDictionaryResult(const OptString& dictionaryResult,
                                                   const OptString& translationResult, const OptString& from,
                                                   const OptString& to, NSErrorPtr* error) const override;
};

}  // namespace dictionary
