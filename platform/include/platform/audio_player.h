// Audio playback: MP3 data decoded with libmpg123 into 16-bit mono samples, played into an audio sink on a
// thread of its own, and the default sink of this machine (PulseAudio when a server answers, else none).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/speech.h"

namespace platform {

struct DecodedAudio {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // mono; channels are mixed down
    // False when the stream broke off after some frames had decoded (the samples hold what came before).
    bool complete = true;
};

// Decodes MP3 data; nothing when not one frame decodes.
std::unique_ptr<DecodedAudio> decodeMp3(const std::vector<std::uint8_t>& data);

// PulseAudio's default output, opened for each utterance; a write blocks while the server plays.
class PulseAudioSink : public AudioSink {
  public:
    explicit PulseAudioSink(std::string applicationName);
    ~PulseAudioSink() override;
    void begin(int sampleRate) override;
    void write(const std::int16_t* samples, std::size_t count) override;
    void end() override;

    // Whether a PulseAudio server answers a connection now.
    static bool serverAnswers();

  private:
    std::string name_;
    void* stream_ = nullptr;  // pa_simple
};

// PulseAudio when a server answers now, otherwise a null sink.
std::shared_ptr<AudioSink> makeDefaultAudioSink(const std::string& applicationName);

// Plays one decoded clip into a sink. Made from MP3 data (nothing when it does not decode); `play` writes the
// samples on the player's own thread, and the end is reported on the main loop: `didFinish(true)` after the
// last sample, `didDecodeError` when the clip had broken off. A stopped or released player reports nothing.
class AudioPlayer {
  public:
    struct Delegate {
        std::function<void(AudioPlayer&, bool successfully)> didFinish;
        std::function<void(AudioPlayer&)> didDecodeError;
    };

    static std::unique_ptr<AudioPlayer> makeWithData(const std::vector<std::uint8_t>& data,
                                                     std::shared_ptr<AudioSink> sink);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void setDelegate(Delegate delegate);
    bool play();
    void stop();
    bool isPlaying() const;
    double duration() const;

    struct State;

  private:
    AudioPlayer(std::unique_ptr<DecodedAudio> audio, std::shared_ptr<AudioSink> sink);
    std::shared_ptr<State> state_;
};

}  // namespace platform
