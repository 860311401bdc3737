// The system speech engine over the platform's synthesizer. Every call comes on the main thread, where the
// synthesizer's finish reports arrive too.
#include "dictionary/apple_text_to_speech_engine.h"

#include <map>

#include "platform/once.h"

namespace dictionary {

// Speaks one text at a time: a start picks a voice for the language, hands the text to a fresh
// synthesizer and keeps that synthesizer for pausing, resuming and stopping. The delegate is set
// before the speech starts, so that a finish report finds its receiver. A generation count ties
// each report to the text that began it; a new text or a stop raises the count, and reports of
// older texts are then dropped. Pausing and resuming act on the kept synthesizer and do nothing
// when there is none.
AppleTextToSpeechEngine& AppleTextToSpeechEngine::sharedInstance() {
    return platform::sharedInstanceOf<AppleTextToSpeechEngine>();
}

// The sink is read when a text starts, so a new one takes effect with the next text and leaves
// running speech where it is.
void AppleTextToSpeechEngine::setAudioSink(std::shared_ptr<platform::AudioSink> sink) {
    sink_ = std::move(sink);
}

// Looks the language up in a fixed table and gives nothing for a language outside it, which is
// also how supportTTSWithMLSLanguage decides.
OptString AppleTextToSpeechEngine::voiceLangugageCodeFromMLSLanguage(const OptString& language) const {
    static const std::map<std::string, std::string> kLocales = {{"MLS_Arabic", "ar-SA"},
                                                                {"MLS_Czech", "cs-CZ"},
                                                                {"MLS_Danish", "da-DK"},
                                                                {"MLS_German", "de-DE"},
                                                                {"MLS_Greek", "el-GR"},
                                                                {"MLS_English", "en-US"},
                                                                {"MLS_Spanish", "es-ES"},
                                                                {"MLS_Finnish", "fi-FI"},
                                                                {"MLS_French", "fr-FR"},
                                                                {"MLS_Hebrew", "he-IL"},
                                                                {"MLS_Hindi", "hi-IN"},
                                                                {"MLS_Hungarian", "hu-HU"},
                                                                {"MLS_Indonesian", "id-ID"},
                                                                {"MLS_Italian", "it-IT"},
                                                                {"MLS_Korean", "ko-KR"},
                                                                {"MLS_Dutch", "nl-NL"},
                                                                {"MLS_Norwegian", "no-NO"},
                                                                {"MLS_Polish", "pl-PL"},
                                                                {"MLS_Portuguese", "pt-PT"},
                                                                {"MLS_Romanian", "ro-RO"},
                                                                {"MLS_Russian", "ru-RU"},
                                                                {"MLS_Slovak", "sk-SK"},
                                                                {"MLS_Swedish", "sv-SE"},
                                                                {"MLS_Thai", "th-TH"},
                                                                {"MLS_Turkish", "tr-TR"},
                                                                {"MLS_ChineseSimplified", "zh-CN"},
                                                                {"MLS_ChineseTraditional", "zh-TW"},
                                                                {"MLS_ChineseHongKong", "zh-HK"},
                                                                {"MLS_Japanese", "ja-JP"}};
    if (!language) return std::nullopt;
    std::string key = *language;
    // The table has no direction suffixes, so they are cut off for these four bases:
    // "MLS_Japanese(Landscape)" is looked up as "MLS_Japanese" and gives "ja-JP". On another
    // language a suffix stays and the lookup finds nothing.
    for (const char* base :
         {"MLS_ChineseSimplified", "MLS_ChineseTraditional", "MLS_ChineseHongKong", "MLS_Japanese"})
        if (key == std::string(base) + "(Landscape)" || key == std::string(base) + "(Portrait)") key = base;
    auto it = kLocales.find(key);
    return it == kLocales.end() ? std::nullopt : OptString(it->second);
}

bool AppleTextToSpeechEngine::supportTTSWithMLSLanguage(const OptString& language) const {
    return voiceLangugageCodeFromMLSLanguage(language).has_value();
}

void AppleTextToSpeechEngine::ttsWithString(const OptString& text, const OptString& language) {
    if (currentSynthesizer_) {
        currentSynthesizer_->stopSpeaking();
        currentSynthesizer_.reset();
    }
    auto synthesizer = std::make_unique<platform::SpeechSynthesizer>(
        sink_ ? sink_ : std::make_shared<platform::NullAudioSink>());
    // Cleared first, so that a language without a locale or a matching voice does not inherit the
    // voice of the previous text. The text is still spoken in that case.
    lastVoice_.clear();
    if (OptString locale = voiceLangugageCodeFromMLSLanguage(language)) {
        for (const platform::SpeechVoice& voice : platform::SpeechSynthesizer::availableVoices()) {
            std::string id = voice.locale;
            // Voices may write their locale with an underscore while the table uses hyphens:
            // "en_US" becomes "en-US" before the exact comparison. The first match wins.
            for (char& c : id)
                if (c == '_') c = '-';
            if (id == *locale) {
                lastVoice_ = voice.identifier;
                break;
            }
        }
    }
    synthesizer->setVoice(lastVoice_);
    // Raised before the start, so a report made during the start call already matches. If this
    // text runs as generation 4 and another follows as 5, a late report carrying 4 is ignored.
    unsigned generation = ++generation_;
    bool started = synthesizer->startSpeakingString(text.value_or(""), [this, generation](bool finished) {
        if (generation == generation_) speechSynthesizerDidFinishSpeaking(finished);
    });
    // Kept only when speech began; otherwise the synthesizer ends with this method and pause,
    // resume and stop have nothing to act on.
    if (started) currentSynthesizer_ = std::move(synthesizer);
}

void AppleTextToSpeechEngine::ttsStop() {
    if (currentSynthesizer_ && currentSynthesizer_->isSpeaking()) {
        currentSynthesizer_->stopSpeaking();
        stoppedAtBoundary_ = true;
    }
    ++generation_;  // a stopped text reports nothing more
    currentSynthesizer_.reset();
}

void AppleTextToSpeechEngine::willResignActive() {
    if (currentSynthesizer_) currentSynthesizer_->pauseSpeakingAtWordBoundary();
}

void AppleTextToSpeechEngine::didBecomeActive() {
    if (currentSynthesizer_) currentSynthesizer_->continueSpeaking();
}

// The synthesizer is not released here; it stays until the next start or stop.
void AppleTextToSpeechEngine::speechSynthesizerDidFinishSpeaking(bool) {
    if (delegate_) delegate_->textToSpeechController(this, kTextToSpeechActionFinished);
    stoppedAtBoundary_ = false;
}

void AppleTextToSpeechEngine::textToSpeechWithString(const OptString& string, const OptString& language,
                                                     TextToSpeechControllerDelegate* delegate) {
    setDelegate(delegate);
    ttsWithString(string, language);
}

void AppleTextToSpeechEngine::textToSpeechStop() {
    ttsStop();
    // Reported after the speech has ended, and before the delegate is dropped, since the report
    // still needs it.
    if (delegate_) delegate_->textToSpeechController(this, kTextToSpeechActionStopped);
    delegate_ = nullptr;
}

}  // namespace dictionary
