// Speech: a synthesizer over espeak-ng that renders text as 16-bit mono samples into an audio sink on a
// thread of its own, and the sinks: a WAV file, a null sink and a recording sink for tests. Speaking can
// pause at the next word and go on again; finishing is reported on the main loop.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class AudioSink {
  public:
    virtual ~AudioSink() = default;
    virtual void begin(int sampleRate) = 0;
    virtual void write(const std::int16_t* samples, std::size_t count) = 0;
    // The end of one utterance (finished or stopped).
    virtual void end() = 0;
};

// Drops everything.
class NullAudioSink : public AudioSink {
  public:
    void begin(int) override {}
    void write(const std::int16_t*, std::size_t) override {}
    void end() override {}
};

// Keeps the samples of the last utterance.
class RecordingAudioSink : public AudioSink {
  public:
    void begin(int sampleRate) override;
    void write(const std::int16_t* samples, std::size_t count) override;
    void end() override;
    int sampleRate() const;
    std::vector<std::int16_t> samples() const;
    int utterances() const;

  private:
    mutable std::mutex mu_;
    int rate_ = 0;
    int utterances_ = 0;
    std::vector<std::int16_t> samples_;
};

// Writes each utterance as a 16-bit mono WAV file at `path` (written whole at the end).
class WavFileSink : public AudioSink {
  public:
    explicit WavFileSink(std::string path) : path_(std::move(path)) {}
    void begin(int sampleRate) override;
    void write(const std::int16_t* samples, std::size_t count) override;
    void end() override;
    bool failed() const { return failed_; }

  private:
    std::string path_;
    int rate_ = 0;
    std::vector<std::int16_t> samples_;
    bool failed_ = false;
};

struct SpeechVoice {
    std::string identifier;  // the espeak-ng voice name, for example "en-us"
    std::string locale;      // as the voice's locale attribute gives it, for example "en_US"
};

class SpeechSynthesizer {
  public:
    explicit SpeechSynthesizer(std::shared_ptr<AudioSink> sink);
    ~SpeechSynthesizer();
    SpeechSynthesizer(const SpeechSynthesizer&) = delete;
    SpeechSynthesizer& operator=(const SpeechSynthesizer&) = delete;

    // Whether espeak-ng could be started (its data found).
    static bool isAvailable();
    // The voices under the locales of our table, in the table's order.
    static const std::vector<SpeechVoice>& availableVoices();

    // An empty identifier (or one espeak-ng lacks) keeps the default voice.
    void setVoice(const std::string& identifier);
    // Starts speaking on the synthesizer's thread; `didFinish` runs on the main loop when the text has been
    // spoken (true) or speaking was stopped (false). False when speaking could not start.
    bool startSpeakingString(const std::string& text, std::function<void(bool finished)> didFinish);
    // Stops at once; the finish report (false) still comes.
    void stopSpeaking();
    bool isSpeaking() const;
    // Waits at the next word boundary until continueSpeaking.
    void pauseSpeakingAtWordBoundary();
    void continueSpeaking();

    // One text being spoken (internal to the synthesizer and its espeak-ng callback).
    struct Utterance;

  private:
    void join();
    std::shared_ptr<AudioSink> sink_;
    std::string voice_;
    std::shared_ptr<Utterance> current_;
    std::thread thread_;
};

}  // namespace platform
