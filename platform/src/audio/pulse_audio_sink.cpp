// The PulseAudio sink over the simple API: one playback stream per utterance, drained at its end.
#include <pulse/error.h>
#include <pulse/simple.h>

#include "platform/audio_player.h"

namespace platform {

namespace {

pa_simple* openStream(const std::string& name, int sampleRate) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = static_cast<std::uint32_t>(sampleRate);
    spec.channels = 1;
    int err = 0;
    return pa_simple_new(nullptr, name.c_str(), PA_STREAM_PLAYBACK, nullptr, "speech", &spec, nullptr,
                         nullptr, &err);
}

}  // namespace

PulseAudioSink::PulseAudioSink(std::string applicationName) : name_(std::move(applicationName)) {}

PulseAudioSink::~PulseAudioSink() {
    if (stream_) pa_simple_free(static_cast<pa_simple*>(stream_));
}

void PulseAudioSink::begin(int sampleRate) {
    if (stream_) pa_simple_free(static_cast<pa_simple*>(stream_));
    stream_ = sampleRate > 0 ? openStream(name_, sampleRate) : nullptr;
}

void PulseAudioSink::write(const std::int16_t* samples, std::size_t count) {
    if (!stream_ || count == 0) return;
    int err = 0;
    if (pa_simple_write(static_cast<pa_simple*>(stream_), samples, count * sizeof(std::int16_t), &err) < 0) {
        pa_simple_free(static_cast<pa_simple*>(stream_));  // the server went away: drop the rest
        stream_ = nullptr;
    }
}

void PulseAudioSink::end() {
    if (!stream_) return;
    int err = 0;
    pa_simple_drain(static_cast<pa_simple*>(stream_), &err);
    pa_simple_free(static_cast<pa_simple*>(stream_));
    stream_ = nullptr;
}

bool PulseAudioSink::serverAnswers() {
    pa_simple* probe = openStream("probe", 8000);
    if (!probe) return false;
    pa_simple_free(probe);
    return true;
}

std::shared_ptr<AudioSink> makeDefaultAudioSink(const std::string& applicationName) {
    if (PulseAudioSink::serverAnswers()) return std::make_shared<PulseAudioSink>(applicationName);
    return std::make_shared<NullAudioSink>();
}

}  // namespace platform
