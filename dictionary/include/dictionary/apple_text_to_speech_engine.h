// AppleTextToSpeechEngine: engine type 12, the system speech. It speaks a word or sentence in the voice
// whose locale matches the text's language (the default voice when none does), pauses at a word boundary
// while the application is inactive, and tells its delegate when speaking ends (1) or is stopped (4).
#pragma once

#include <memory>

#include "dictionary/base_dictionary_translation_engine.h"
#include "platform/speech.h"

namespace dictionary {

class AppleTextToSpeechEngine : public OfflineBaseDictionaryTranslationEngine, public TextToSpeechProtocol {
  public:
    static AppleTextToSpeechEngine& sharedInstance();

    OptString fileNameOfPlist() const override { return "AppleEngine"; }
    OptString engineName() const override { return "MLS_Apple"; }

    // Where the speech goes: the default is no sound device here (a null sink); programs and tests set one.
    void setAudioSink(std::shared_ptr<platform::AudioSink> sink);

    OptString voiceLangugageCodeFromMLSLanguage(const OptString& language) const;
    bool supportTTSWithMLSLanguage(const OptString& language) const;
    void ttsWithString(const OptString& text, const OptString& language);
    void ttsStop();
    void willResignActive();
    void didBecomeActive();
    void speechSynthesizerDidFinishSpeaking(bool finished);
    bool isTextToSpeechStopSpeakingAtBoundary() const { return stoppedAtBoundary_; }
    // The espeak-ng voice chosen for the last text ("" for the default voice).
    const std::string& lastVoiceIdentifier() const { return lastVoice_; }

    void setDelegate(TextToSpeechControllerDelegate* delegate) { delegate_ = delegate; }
    TextToSpeechControllerDelegate* delegate() const { return delegate_; }

    // The protocol's class forms, on the shared instance.
    void textToSpeechWithString(const OptString& string, const OptString& language,
                                TextToSpeechControllerDelegate* delegate) override;
    void textToSpeechWithURL(const OptString&) override {}
    void textToSpeechStop() override;

  private:
    std::shared_ptr<platform::AudioSink> sink_;
    std::unique_ptr<platform::SpeechSynthesizer> currentSynthesizer_;
    bool stoppedAtBoundary_ = false;
    std::string lastVoice_;
    TextToSpeechControllerDelegate* delegate_ = nullptr;
    // Tells a finish report of a dropped synthesizer from the current one's.
    unsigned generation_ = 0;
};

}  // namespace dictionary
