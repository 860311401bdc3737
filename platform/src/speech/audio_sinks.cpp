// The audio sinks.
#include <cstdio>

#include "platform/speech.h"

namespace platform {

void RecordingAudioSink::begin(int sampleRate) {
    std::lock_guard lock(mu_);
    rate_ = sampleRate;
    samples_.clear();
}

void RecordingAudioSink::write(const std::int16_t* samples, std::size_t count) {
    std::lock_guard lock(mu_);
    samples_.insert(samples_.end(), samples, samples + count);
}

void RecordingAudioSink::end() {
    std::lock_guard lock(mu_);
    ++utterances_;
}

int RecordingAudioSink::sampleRate() const {
    std::lock_guard lock(mu_);
    return rate_;
}

std::vector<std::int16_t> RecordingAudioSink::samples() const {
    std::lock_guard lock(mu_);
    return samples_;
}

int RecordingAudioSink::utterances() const {
    std::lock_guard lock(mu_);
    return utterances_;
}

void WavFileSink::begin(int sampleRate) {
    rate_ = sampleRate;
    samples_.clear();
}

void WavFileSink::write(const std::int16_t* samples, std::size_t count) {
    samples_.insert(samples_.end(), samples, samples + count);
}

void WavFileSink::end() {
    auto le32 = [](std::FILE* f, std::uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto le16 = [](std::FILE* f, std::uint16_t v) {
        unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) {
        failed_ = true;
        return;
    }
    std::uint32_t bytes = static_cast<std::uint32_t>(samples_.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    le32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    le32(f, 16);
    le16(f, 1);  // PCM
    le16(f, 1);  // mono
    le32(f, static_cast<std::uint32_t>(rate_));
    le32(f, static_cast<std::uint32_t>(rate_ * 2));
    le16(f, 2);
    le16(f, 16);
    std::fwrite("data", 1, 4, f);
    le32(f, bytes);
    for (std::int16_t s : samples_)
        le16(f, static_cast<std::uint16_t>(s));
    failed_ = std::fclose(f) != 0;
}

}  // namespace platform
