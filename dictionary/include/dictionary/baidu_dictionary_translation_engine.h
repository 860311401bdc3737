// BaiduDictionaryTranslationEngine: dictionary and translation from Baidu's web translation API, whose JSON
// answer holds the translation and, for single words, a dictionary entry; BaiduJSONParser reads it and
// builds the entry's HTML in the classes the page templates style. Every value taken from the answer is
// decoded (character references, percent escapes) and then escaped as HTML text before it is built in.
#pragma once

#include <nlohmann/json.hpp>

#include "dictionary/online_base_dictionary_translation_engine.h"

namespace dictionary {

class BaiduJSONParser {
  public:
    explicit BaiduJSONParser(const OptString& jsonString);

    void parse();
    const OptString& jsonString() const { return jsonString_; }
    const OptString& translatedString() const { return translatedString_; }
    const OptString& dictionaryString() const { return dictionaryString_; }

    // The HTML builders, over the parts of "dict_result".
    static OptString zhPhoneticHtmlBySimpleMeansSymbol(const nlohmann::json& symbol);
    static std::string meaningHtmlBySimpleMeansSymbol(const nlohmann::json& symbol);
    static std::string stringBySimpleMeansExchanges(const nlohmann::json& exchange);
    static OptString stringBySimpleMeans(const nlohmann::json& simpleMeans);
    static OptString phoneticHtmlByDictResultVoice(const nlohmann::json& voice);
    static std::string meaningHtmlByDictResultContent(const nlohmann::json& content);
    static OptString stringByDictResult(const nlohmann::json& dictResult);
    static OptString stringByDictResult(const nlohmann::json& dictResult, const OptString& fromCode,
                                        const OptString& toCode);

  private:
    OptString jsonString_;
    OptString translatedString_;
    OptString dictionaryString_;
};

class BaiduDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                         public DictionaryProtocol,
                                         public TranslationProtocol {
  public:
    static BaiduDictionaryTranslationEngine& sharedInstance();
    OptString fileNameOfPlist() const override { return "BaiduEngine"; }
    OptString engineName() const override { return "MLS_Baidu"; }

    static OptString dictionaryTranslationURLWithString(const OptString& string, const OptString& fromCode,
                                                        const OptString& toCode, NSErrorPtr* error);
    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override;
    OptString translationWithString(const OptString& string, const OptString& from, const OptString& to,
                                    NSErrorPtr* error) override;
};

// A value from an outside answer as text: character references replaced, percent escapes undone where
// they decode.
std::string decodedAnswerText(const std::string& text);

}  // namespace dictionary
