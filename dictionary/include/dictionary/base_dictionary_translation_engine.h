// BaseDictionaryTranslationEngine: what every dictionary, translation and speech engine shares. It answers
// the language queries from the engine's property list among the resources (read anew at each query) and
// assembles the styled page from the engine's header and body templates and the common footer.
#pragma once

#include "dictionary/dictionary_engine_protocols.h"
#include "platform/value.h"

namespace dictionary {

class BaseDictionaryTranslationEngine {
  public:
    virtual ~BaseDictionaryTranslationEngine() = default;

    virtual OptString fileNameOfPlist() const { return std::nullopt; }
    virtual OptString engineName() const { return std::nullopt; }
    // The plist's contents; nothing without a name or a readable file.
    std::optional<platform::Dictionary> engineDictionary() const;
    std::optional<StringList> supportDictionaryFromLanguages() const;
    std::optional<StringList> supportDictionaryToLanguagesWithFromLanguage(const OptString& from) const;
    std::optional<StringList> supportTranslationFromLanguages() const;
    std::optional<StringList> supportTranslationToLanguagesWithFromLanguage(const OptString& from) const;
    virtual std::optional<StringList> supportTextToSpeechLanguages() const;
    // The engine's own code of a language, as put into its requests.
    OptString codeWithLanguage(const OptString& language) const;
    virtual std::string dictionaryHTMLHeaderFileName() const { return "Header_Default"; }
    virtual std::string dictionaryHTMLBodyFileName() const { return "BodyDictionary_Default"; }
    // The whole page around a dictionary result (made safe for display) or, failing that, the translation
    // or the no-result text (both shown as text); nothing with an error when a template is missing.
    virtual OptString styledHTMLResultWithDictionaryResult(const OptString& dictionaryResult,
                                                           const OptString& translationResult,
                                                           const OptString& fromLanguage,
                                                           const OptString& toLanguage,
                                                           NSErrorPtr* error) const;
    virtual bool isSpecialDictionary() const { return false; }
};

// The engine base of offline engines; it adds nothing.
class OfflineBaseDictionaryTranslationEngine : public BaseDictionaryTranslationEngine {};

// A template used as a format string with one "%@" argument: the first "%@" takes `argument` and "%%"
// stands for "%".
std::string formatTemplate(const std::string& templateText, const std::string& argument);

// The text of resource `name`.html, or nothing.
OptString htmlTemplateNamed(const std::string& name);

}  // namespace dictionary
