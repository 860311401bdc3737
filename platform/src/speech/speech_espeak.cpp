// The speech synthesizer over espeak-ng. espeak-ng keeps one process-wide state, so every utterance
// synthesises under one lock; the callback hands samples to the utterance's sink, aborts on a stop and waits
// at word events while paused.
#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <cstring>

#include "platform/main_loop.h"
#include "platform/speech.h"

namespace platform {

struct SpeechSynthesizer::Utterance {
    std::string text;
    std::string voice;
    std::shared_ptr<AudioSink> sink;
    std::function<void(bool)> didFinish;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{true};
    std::mutex mu;
    std::condition_variable cv;
    bool paused = false;
};

namespace {

std::mutex& espeakMutex() {
    static std::mutex mu;
    return mu;
}

int synthCallback(short* wav, int count, espeak_EVENT* events) {
    auto* u = events ? static_cast<SpeechSynthesizer::Utterance*>(events->user_data) : nullptr;
    if (!u) return 0;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD) continue;
        std::unique_lock lock(u->mu);
        u->cv.wait(lock, [&] { return !u->paused || u->stop.load(); });
    }
    if (u->stop) return 1;
    if (wav && count > 0) u->sink->write(wav, static_cast<std::size_t>(count));
    return 0;
}

// The sample rate, or 0 when espeak-ng cannot start; started once.
int sampleRate() {
    static int rate = [] {
        int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r <= 0) return 0;
        espeak_SetSynthCallback(synthCallback);
        return r;
    }();
    return rate;
}

}  // namespace

SpeechSynthesizer::SpeechSynthesizer(std::shared_ptr<AudioSink> sink)
    : sink_(sink ? std::move(sink) : std::make_shared<NullAudioSink>()) {}

SpeechSynthesizer::~SpeechSynthesizer() {
    stopSpeaking();
    join();
}

bool SpeechSynthesizer::isAvailable() {
    return sampleRate() > 0;
}

const std::vector<SpeechVoice>& SpeechSynthesizer::availableVoices() {
    // Our table of espeak-ng voices under the locales the engines ask for.
    static const std::vector<SpeechVoice> voices = {
        {"ar", "ar_SA"},    {"cs", "cs_CZ"},  {"da", "da_DK"}, {"de", "de_DE"}, {"el", "el_GR"},
        {"en-us", "en_US"}, {"es", "es_ES"},  {"fi", "fi_FI"}, {"fr", "fr_FR"}, {"he", "he_IL"},
        {"hi", "hi_IN"},    {"hu", "hu_HU"},  {"id", "id_ID"}, {"it", "it_IT"}, {"ko", "ko_KR"},
        {"nl", "nl_NL"},    {"nb", "no_NO"},  {"pl", "pl_PL"}, {"pt", "pt_PT"}, {"ro", "ro_RO"},
        {"ru", "ru_RU"},    {"sk", "sk_SK"},  {"sv", "sv_SE"}, {"tr", "tr_TR"}, {"cmn", "zh_CN"},
        {"cmn", "zh_TW"},   {"yue", "zh_HK"}, {"ja", "ja_JP"}};
    return voices;
}

void SpeechSynthesizer::setVoice(const std::string& identifier) {
    voice_ = identifier;
}

void SpeechSynthesizer::join() {
    if (thread_.joinable()) thread_.join();
}

bool SpeechSynthesizer::startSpeakingString(const std::string& text, std::function<void(bool)> didFinish) {
    stopSpeaking();
    join();
    const int rate = sampleRate();
    if (rate <= 0) return false;
    auto u = std::make_shared<Utterance>();
    u->text = text;
    u->voice = voice_;
    u->sink = sink_;
    u->didFinish = std::move(didFinish);
    current_ = u;
    thread_ = std::thread([u, rate] {
        {
            std::lock_guard lock(espeakMutex());
            if (u->voice.empty() || espeak_SetVoiceByName(u->voice.c_str()) != EE_OK)
                espeak_SetVoiceByName("en");
            u->sink->begin(rate);
            espeak_Synth(u->text.c_str(), u->text.size() + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, u.get());
            u->sink->end();
        }
        bool finished = !u->stop;
        u->running = false;
        if (u->didFinish) MainLoop::main().post([u, finished] { u->didFinish(finished); });
    });
    return true;
}

void SpeechSynthesizer::stopSpeaking() {
    if (!current_) return;
    {
        std::lock_guard lock(current_->mu);
        current_->stop = true;
    }
    current_->cv.notify_all();
}

bool SpeechSynthesizer::isSpeaking() const {
    return current_ && current_->running && !current_->stop;
}

void SpeechSynthesizer::pauseSpeakingAtWordBoundary() {
    if (!current_) return;
    std::lock_guard lock(current_->mu);
    current_->paused = true;
}

void SpeechSynthesizer::continueSpeaking() {
    if (!current_) return;
    {
        std::lock_guard lock(current_->mu);
        current_->paused = false;
    }
    current_->cv.notify_all();
}

}  // namespace platform
