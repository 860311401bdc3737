#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>

#include "platform/audio_player.h"
#include "platform/main_loop.h"
#include "testsupport/mp3_fixtures.h"
#include "testsupport/temp_dir.h"

namespace platform {
namespace {

class AudioPlayerTest : public ::testing::Test {
  protected:
    std::vector<std::uint8_t> tone(double seconds, int frequency, int rate = 22050, int channels = 1) {
        auto data = testsupport::makeToneMp3(dir_.path(), seconds, frequency, rate, channels);
        if (data.empty()) ADD_FAILURE() << "sox and lame make the test clips";
        return data;
    }
    testsupport::TempDir dir_{"audio-test"};
};

// The tone's frequency from the rises of the samples from well below zero to well above it, between the
// first and the last rise (the margin keeps coding noise near zero from counting, the span lame's padding).
double risingCrossingsPerSecond(const DecodedAudio& a) {
    std::vector<std::size_t> rises;
    bool low = false;
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        if (a.samples[i] < -4000) low = true;
        if (low && a.samples[i] > 4000) {
            rises.push_back(i);
            low = false;
        }
    }
    if (rises.size() < 2) return 0;
    return (rises.size() - 1) * a.sampleRate / static_cast<double>(rises.back() - rises.front());
}

TEST_F(AudioPlayerTest, DecodesMonoAndStereoClipsToMonoAtTheirRate) {
    struct Case {
        int rate, channels, frequency;
    } cases[] = {{22050, 1, 440}, {44100, 2, 880}, {16000, 1, 300}};
    for (const auto& c : cases) {
        auto data = tone(0.5, c.frequency, c.rate, c.channels);
        ASSERT_FALSE(data.empty());
        auto audio = decodeMp3(data);
        ASSERT_TRUE(audio) << c.rate;
        EXPECT_EQ(audio->sampleRate, c.rate);
        EXPECT_TRUE(audio->complete);
        // lame pads the start and end by a frame or so.
        double seconds = audio->samples.size() / static_cast<double>(c.rate);
        EXPECT_GT(seconds, 0.45) << c.rate;
        EXPECT_LT(seconds, 0.65) << c.rate;
        EXPECT_NEAR(risingCrossingsPerSecond(*audio), c.frequency, c.frequency * 0.1) << c.rate;
    }
}

TEST_F(AudioPlayerTest, DataThatIsNoAudioMakesNoPlayer) {
    std::vector<std::vector<std::uint8_t>> bad = {{},
                                                  {'<', 'h', 't', 'm', 'l', '>'},
                                                  std::vector<std::uint8_t>(4096, 0),
                                                  std::vector<std::uint8_t>(3, 0xFF)};
    for (const auto& data : bad) {
        EXPECT_EQ(decodeMp3(data), nullptr);
        EXPECT_EQ(AudioPlayer::makeWithData(data, nullptr), nullptr);
    }
}

TEST_F(AudioPlayerTest, PlaysEverySampleIntoTheSinkThenReportsOnTheMainLoop) {
    auto data = tone(0.3, 440);
    ASSERT_FALSE(data.empty());
    auto sink = std::make_shared<RecordingAudioSink>();
    auto player = AudioPlayer::makeWithData(data, sink);
    ASSERT_TRUE(player);
    int finished = 0;
    player->setDelegate({[&](AudioPlayer& p, bool ok) {
                             EXPECT_EQ(&p, player.get());
                             EXPECT_TRUE(ok);
                             ++finished;
                         },
                         nullptr});
    EXPECT_TRUE(player->play());
    ASSERT_TRUE(MainLoop::main().runUntil([&] { return finished > 0; }, 10.0));
    EXPECT_EQ(sink->samples(), decodeMp3(data)->samples);
    EXPECT_EQ(sink->sampleRate(), 22050);
    EXPECT_EQ(sink->utterances(), 1);
    EXPECT_FALSE(player->isPlaying());
    // Played again, from the start.
    EXPECT_TRUE(player->play());
    ASSERT_TRUE(MainLoop::main().runUntil([&] { return finished > 1; }, 10.0));
    EXPECT_EQ(sink->utterances(), 2);
}

// A sink that takes its time, so a stop lands while samples are still being written.
struct SlowSink : RecordingAudioSink {
    void write(const std::int16_t* s, std::size_t n) override {
        RecordingAudioSink::write(s, n);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST_F(AudioPlayerTest, AStoppedOrReleasedPlayerReportsNothing) {
    auto data = tone(2.0, 440);
    ASSERT_FALSE(data.empty());
    auto sink = std::make_shared<SlowSink>();
    int reports = 0;
    auto player = AudioPlayer::makeWithData(data, sink);
    ASSERT_TRUE(player);
    player->setDelegate({[&](AudioPlayer&, bool) { ++reports; }, [&](AudioPlayer&) { ++reports; }});
    player->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    player.reset();  // waits for the thread
    MainLoop::main().runFor(0.1);
    EXPECT_EQ(reports, 0);
    EXPECT_LT(sink->samples().size(), decodeMp3(data)->samples.size());
    EXPECT_EQ(sink->utterances(), 1);
}

TEST_F(AudioPlayerTest, AClipThatBreaksOffPlaysWhatDecodedThenReportsADecodeError) {
    auto data = tone(1.0, 440);
    ASSERT_FALSE(data.empty());
    auto whole = decodeMp3(data);
    // Frames after the first third are overwritten with a header of another sample rate.
    std::vector<std::uint8_t> broken(data.begin(), data.begin() + static_cast<long>(data.size() / 3));
    auto other = tone(0.5, 440, 44100);
    broken.insert(broken.end(), other.begin(), other.end());
    auto audio = decodeMp3(broken);
    ASSERT_TRUE(audio);
    EXPECT_FALSE(audio->complete);
    EXPECT_LT(audio->samples.size(), whole->samples.size());

    auto sink = std::make_shared<RecordingAudioSink>();
    auto player = AudioPlayer::makeWithData(broken, sink);
    ASSERT_TRUE(player);
    int errors = 0, finished = 0;
    player->setDelegate({[&](AudioPlayer&, bool) { ++finished; }, [&](AudioPlayer&) { ++errors; }});
    player->play();
    ASSERT_TRUE(MainLoop::main().runUntil([&] { return errors > 0; }, 10.0));
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(sink->samples().size(), audio->samples.size());
}

TEST(DefaultAudioSink, WithoutAServerItIsTheNullSink) {
    const char* old = getenv("PULSE_SERVER");
    std::string saved = old ? old : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse-test-socket", 1);
    EXPECT_FALSE(PulseAudioSink::serverAnswers());
    auto sink = makeDefaultAudioSink("audio-test");
    EXPECT_NE(dynamic_cast<NullAudioSink*>(sink.get()), nullptr);
    // A PulseAudio sink whose server is gone drops what it is given.
    PulseAudioSink pulse("audio-test");
    pulse.begin(22050);
    std::int16_t s[16] = {};
    pulse.write(s, 16);
    pulse.end();
    if (old)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace platform
