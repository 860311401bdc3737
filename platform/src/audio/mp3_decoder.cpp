// MP3 decoding over libmpg123 in feed mode: the whole clip is handed over at once and read back as 16-bit
// mono samples at the stream's own rate.
#include <mpg123.h>

#include "platform/audio_player.h"

namespace platform {

namespace {

// Ten minutes at the highest MP3 rate: far beyond a spoken piece, and a bound on what outside data can make
// us hold.
constexpr std::size_t kMaxSamples = 48000u * 600u;

struct Handle {
    mpg123_handle* mh = nullptr;
    ~Handle() {
        if (mh) mpg123_delete(mh);
    }
};

}  // namespace

std::unique_ptr<DecodedAudio> decodeMp3(const std::vector<std::uint8_t>& data) {
    if (data.empty()) return nullptr;
    int err = MPG123_OK;
    Handle h;
    h.mh = mpg123_new(nullptr, &err);
    if (!h.mh) return nullptr;
    mpg123_param(h.mh, MPG123_ADD_FLAGS, MPG123_MONO_MIX | MPG123_QUIET, 0.0);
    mpg123_format_none(h.mh);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.mh, rates[i], MPG123_MONO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h.mh) != MPG123_OK) return nullptr;
    if (mpg123_feed(h.mh, data.data(), data.size()) != MPG123_OK) return nullptr;

    auto audio = std::make_unique<DecodedAudio>();
    std::vector<std::int16_t> buffer(8192);
    for (;;) {
        std::size_t done = 0;
        int r = mpg123_read(h.mh, buffer.data(), buffer.size() * sizeof(std::int16_t), &done);
        // Samples handed back with a format change still belong to the format before it.
        std::size_t count = done / sizeof(std::int16_t);
        if (audio->samples.size() + count > kMaxSamples) {
            audio->complete = false;
            break;
        }
        audio->samples.insert(audio->samples.end(), buffer.begin(),
                              buffer.begin() + static_cast<long>(count));
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h.mh, &rate, &channels, &encoding);
            if (audio->sampleRate != 0 && audio->sampleRate != rate) {
                audio->complete = false;  // a rate change inside one clip is not a stream we play
                break;
            }
            audio->sampleRate = static_cast<int>(rate);
            continue;
        }
        if (r == MPG123_OK) continue;
        if (r != MPG123_NEED_MORE && r != MPG123_DONE) audio->complete = false;
        break;
    }
    if (audio->samples.empty() || audio->sampleRate <= 0) return nullptr;
    return audio;
}

}  // namespace platform
