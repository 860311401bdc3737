// The audio player: decoded samples written into a sink in short blocks on the player's thread, so that a
// stop takes effect within one block; the end is reported on the main loop.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/audio_player.h"
#include "platform/main_loop.h"

namespace platform {

struct AudioPlayer::State {
    std::unique_ptr<DecodedAudio> audio;
    std::shared_ptr<AudioSink> sink;
    std::mutex mu;
    Delegate delegate;
    AudioPlayer* owner = nullptr;  // cleared when the player goes, so late reports find no one
    std::atomic<bool> stop{false};
    std::atomic<bool> playing{false};
    std::thread thread;
};

namespace {

constexpr std::size_t kBlockSamples = 2048;

void report(const std::shared_ptr<AudioPlayer::State>& state) {
    MainLoop::main().post([state] {
        AudioPlayer* owner = nullptr;
        AudioPlayer::Delegate delegate;
        {
            std::lock_guard lock(state->mu);
            if (state->stop || !state->owner) return;
            owner = state->owner;
            delegate = state->delegate;
        }
        if (state->audio->complete) {
            if (delegate.didFinish) delegate.didFinish(*owner, true);
        } else if (delegate.didDecodeError) {
            delegate.didDecodeError(*owner);
        }
    });
}

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::makeWithData(const std::vector<std::uint8_t>& data,
                                                       std::shared_ptr<AudioSink> sink) {
    std::unique_ptr<DecodedAudio> audio = decodeMp3(data);
    if (!audio) return nullptr;
    return std::unique_ptr<AudioPlayer>(
        new AudioPlayer(std::move(audio), sink ? std::move(sink) : std::make_shared<NullAudioSink>()));
}

AudioPlayer::AudioPlayer(std::unique_ptr<DecodedAudio> audio, std::shared_ptr<AudioSink> sink)
    : state_(std::make_shared<State>()) {
    state_->audio = std::move(audio);
    state_->sink = std::move(sink);
    state_->owner = this;
}

AudioPlayer::~AudioPlayer() {
    stop();
    {
        std::lock_guard lock(state_->mu);
        state_->owner = nullptr;
    }
    if (state_->thread.joinable()) state_->thread.join();
}

void AudioPlayer::setDelegate(Delegate delegate) {
    std::lock_guard lock(state_->mu);
    state_->delegate = std::move(delegate);
}

bool AudioPlayer::play() {
    if (state_->playing) return true;
    if (state_->thread.joinable()) state_->thread.join();
    state_->stop = false;
    state_->playing = true;
    std::shared_ptr<State> state = state_;
    state_->thread = std::thread([state] {
        const std::vector<std::int16_t>& samples = state->audio->samples;
        state->sink->begin(state->audio->sampleRate);
        for (std::size_t at = 0; at < samples.size() && !state->stop; at += kBlockSamples)
            state->sink->write(samples.data() + at, std::min(kBlockSamples, samples.size() - at));
        state->sink->end();
        state->playing = false;
        report(state);
    });
    return true;
}

void AudioPlayer::stop() {
    std::lock_guard lock(state_->mu);
    state_->stop = true;
}

bool AudioPlayer::isPlaying() const {
    return state_->playing && !state_->stop;
}

double AudioPlayer::duration() const {
    return static_cast<double>(state_->audio->samples.size()) / state_->audio->sampleRate;
}

}  // namespace platform
