// GoogleDictionaryTranslationEngine: the dictionary entry of the mobile translate page and the translation
// of the translator's page. The page is loaded into a headless web view that keeps the page; the two
// queries the entry needs (is there an entry block, and its markup) are answered over the page's DOM. The
// page's own scripts never run.
#pragma once

#include <deque>
#include <memory>

#include "dictionary/online_base_dictionary_translation_engine.h"
#include "foundation/qz_data_cache_controller.h"
#include "platform/audio_player.h"

namespace dictionary {

class GoogleDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                          public DictionaryProtocol,
                                          public TranslationProtocol,
                                          public TextToSpeechProtocol {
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

    // Speaking: the pieces are downloaded on a thread of their own, then played in order on the main loop.
    // The class forms of the protocol work on the shared instance; the class stop also clears the delegate.
    void textToSpeechWithString(const OptString& string, const OptString& language,
                                TextToSpeechControllerDelegate* delegate) override;
    void textToSpeechWithURL(const OptString& url) override;
    void textToSpeechStop() override;
    // The instance's stop: the queue emptied, the player and the download ended, action 4.
    void instanceTextToSpeechStop();
    void launchThreadDownloadTextToSpeechDataWithString(const std::string& string,
                                                        const std::string& language);
    void terminateThreadDownloadTextToSpeechData();
    void textToSpeechStart();
    bool playTextToSpeechData(const std::optional<platform::Bytes>& data);
    bool playTextToSpeechURL(const OptString& url);
    void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully);
    void audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player);

    // Where the audio goes: the machine's default sink unless a program or test sets one.
    void setAudioSink(std::shared_ptr<platform::AudioSink> sink);
    void setDelegate(TextToSpeechControllerDelegate* delegate) { delegate_ = delegate; }
    TextToSpeechControllerDelegate* delegate() const { return delegate_; }
    bool isDownloading() const;
    std::size_t queuedTextToSpeechDataCount() const { return textToSpeechDatas_.size(); }

    // One download of a text's pieces (shared with its thread).
    struct SpeechDownload;

  private:
    void mainThreadPlayTextToSpeechData(const std::shared_ptr<SpeechDownload>& download, bool complete);
    void sendAction(TextToSpeechAction action);

    mutable std::mutex mu_;
    StringList loadedPages_;
    std::unique_ptr<foundation::QZDataCacheController> cache_;

    // Speech state: the download under `speechMu_` (its thread sets nothing else); the rest on the main loop.
    mutable std::mutex speechMu_;
    std::shared_ptr<SpeechDownload> downloadTextToSpeechDataThread_;
    std::deque<platform::Bytes> textToSpeechDatas_;
    std::unique_ptr<platform::AudioPlayer> audioPlayer_;
    std::shared_ptr<platform::AudioSink> sink_;
    TextToSpeechControllerDelegate* delegate_ = nullptr;
};

// A page's answer to one of the two DOM queries above; nothing for any other script or a missing element.
OptString evaluateDomScript(const std::string& html, const std::string& script);

}  // namespace dictionary
