// The Yahoo engine (dictionary pages of a Japanese and a Taiwanese site, cut by fixed markers) and the Bing
// engine (a dictionary page whose entry is URI-encoded in a script call, and a translator answering with a
// quoted string).
#pragma once

#include "dictionary/online_base_dictionary_translation_engine.h"

namespace dictionary {

class YahooDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                         public DictionaryProtocol {
  public:
    static YahooDictionaryTranslationEngine& sharedInstance();
    OptString fileNameOfPlist() const override { return "YahooEngine"; }
    OptString engineName() const override { return "MLS_Yahoo"; }
    std::string dictionaryHTMLHeaderFileName() const override { return "Header_YahooTW"; }
    std::string dictionaryHTMLBodyFileName() const override { return "BodyDictionary_Yahoo"; }

    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override;
    OptString jpDictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                     NSErrorPtr* error);
    OptString twDictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                     NSErrorPtr* error);
    static OptString dictionaryURLWithString(const OptString& string, const OptString& fromCode,
                                             const OptString& toCode, NSErrorPtr* error);

  private:
    // The site's page for the word, or nothing (with the error of the step that failed).
    OptString pageOf(const OptString& string, const OptString& from, const OptString& to, NSErrorPtr* error);
};

class BingDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                        public DictionaryProtocol,
                                        public TranslationProtocol {
  public:
    // The translator's application identifier unless the setting "DictionaryService.bing-appid" holds one.
    static constexpr const char* kDefaultAppId = "5E93B7C2F08D4A6E1B5C9F3D7E2A80B46C1F9D35";

    static BingDictionaryTranslationEngine& sharedInstance();
    OptString fileNameOfPlist() const override { return "BingEngine"; }
    OptString engineName() const override { return "MLS_Bing"; }

    static OptString dictionaryURLWithString(const OptString& string, const OptString& fromCode,
                                             const OptString& toCode, NSErrorPtr* error);
    static OptString translationURLWithString(const OptString& string, const OptString& fromCode,
                                              const OptString& toCode, NSErrorPtr* error);
    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override;
    OptString translationWithString(const OptString& string, const OptString& from, const OptString& to,
                                    NSErrorPtr* error) override;
};

}  // namespace dictionary
