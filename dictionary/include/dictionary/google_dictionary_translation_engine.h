// GoogleDictionaryTranslationEngine: the dictionary entry of the mobile translate page and the translation
// of the translator's page. The page is loaded into a headless web view that keeps the page; the two
// queries the entry needs (is there an entry block, and its markup) are answered over the page's DOM. The
// page's own scripts never run.
#pragma once

#include <memory>

#include "dictionary/online_base_dictionary_translation_engine.h"
#include "foundation/qz_data_cache_controller.h"

namespace dictionary {

class GoogleDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                          public DictionaryProtocol,
                                          public TranslationProtocol {
  public:
    static constexpr const char* kPresenceScript = "document.getElementsByClassName('gt-cd-c')[0].innerText;";
    static constexpr const char* kResultScript = "document.getElementsByClassName('gt-cc')[0].innerHTML;";

    static GoogleDictionaryTranslationEngine& sharedInstance();
    OptString fileNameOfPlist() const override { return "GoogleEngine"; }
    OptString engineName() const override { return "MLS_Google"; }
    std::string dictionaryHTMLHeaderFileName() const override { return "Header_Google"; }
    std::string dictionaryHTMLBodyFileName() const override { return "BodyDictionary_Google"; }

    static OptString dictionaryURLWithString(const OptString& string, const OptString& fromCode,
                                             const OptString& toCode, NSErrorPtr* error);
    static OptString translationURLWithString(const OptString& string, const OptString& fromCode,
                                              const OptString& toCode, NSErrorPtr* error);
    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override;
    OptString translationWithString(const OptString& string, const OptString& from, const OptString& to,
                                    NSErrorPtr* error) override;

    // The pages the engine loaded, newest last (a headless web view keeps what it loads).
    StringList loadedPages() const;

    // Speech audio: the address of one piece, the pieces a text is spoken in (at most 100 characters,
    // ending after the last character that is not a letter or a digit 1-9, else 99 long), and the audio of
    // one piece, cached by text and language (50 entries).
    static OptString textToSpeechURLWithString(const OptString& string, const OptString& languageCode);
    static StringList textToSpeechPiecesOfString(const std::string& text);
    std::optional<platform::Bytes> textToSpeechDataWithString(const OptString& string,
                                                              const OptString& language);

  private:
    mutable std::mutex mu_;
    StringList loadedPages_;
    std::unique_ptr<foundation::QZDataCacheController> cache_;
};

// A page's answer to one of the two DOM queries above; nothing for any other script or a missing element.
OptString evaluateDomScript(const std::string& html, const std::string& script);

}  // namespace dictionary
