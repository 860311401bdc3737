/*
 * Drives the shared text-to-speech engine through a real synthesizer and checks what its delegate
 * hears and what audio comes out. A recording sink takes the audio in place of a speaker, and the
 * delegate's list of actions is the signal the tests wait on while they run the main loop. The
 * engine is one instance for the whole process, so the fixture attaches its sink before each test
 * and detaches it afterwards. The locale checks need no synthesizer, so they run without the
 * fixture and its skip.
 */
#include <gtest/gtest.h>

#include "dictionary/apple_text_to_speech_engine.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "platform/main_loop.h"

namespace dictionary {
namespace {

struct RecordingDelegate : TextToSpeechControllerDelegate {
    void textToSpeechController(const void*, TextToSpeechAction action) override {
        actions.push_back(action);
    }
    std::vector<TextToSpeechAction> actions;
};

class SpeechTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!platform::SpeechSynthesizer::isAvailable()) GTEST_SKIP() << "espeak-ng has no data here";
        engine_.setAudioSink(sink_);
    }
    void TearDown() override { engine_.setAudioSink(nullptr); }
    // Runs the main loop until the delegate holds at least count actions, for at most 20 seconds;
    // false means the time ran out.
    bool waitFor(std::size_t count) {
        return platform::MainLoop::main().runUntil([&] { return delegate_.actions.size() >= count; }, 20.0);
    }
    AppleTextToSpeechEngine& engine_ = AppleTextToSpeechEngine::sharedInstance();
    std::shared_ptr<platform::RecordingAudioSink> sink_ = std::make_shared<platform::RecordingAudioSink>();
    RecordingDelegate delegate_;
};

TEST_F(SpeechTest, SpeaksInTheVoiceOfTheLanguageThenReportsTheEnd) {
    // Vietnamese has no voice locale, as the locale test below shows, yet it must still finish and
    // produce audio like the others.
    struct Case {
        const char* language;
        const char* voice;
    } cases[] = {
        {"MLS_English", "en-us"}, {"MLS_ChineseTraditional(Portrait)", "cmn"}, {"MLS_Vietnamese", ""}};
    for (const auto& c : cases) {
        // Without this, the action left by the previous language would satisfy waitFor(1) at once.
        delegate_.actions.clear();
        QZDictionaryTranslationController::sharedInstance().textToSpeechWithString("hello", c.language,
                                                                                   &delegate_, nullptr);
        ASSERT_TRUE(waitFor(1)) << c.language;
        EXPECT_EQ(delegate_.actions, std::vector<TextToSpeechAction>{kTextToSpeechActionFinished});
        EXPECT_EQ(engine_.lastVoiceIdentifier(), c.voice);
        // More than a tenth of a second of audio: at 22050 samples a second that is over 2205
        // samples.
        EXPECT_GT(sink_->samples().size(), static_cast<std::size_t>(sink_->sampleRate() / 10)) << c.language;
    }
}

TEST_F(SpeechTest, StopReportsFourAndNothingMore) {
    engine_.textToSpeechWithString("one two three four five six seven eight nine ten", "MLS_English",
                                   &delegate_);
    engine_.textToSpeechStop();
    // Checked before the main loop runs again, so the stop must be reported from inside
    // textToSpeechStop() itself.
    EXPECT_EQ(delegate_.actions, std::vector<TextToSpeechAction>{kTextToSpeechActionStopped});
    EXPECT_EQ(engine_.delegate(), nullptr);
    // Gives a late finish from the cancelled speech time to arrive; the count must still be 1
    // afterwards.
    platform::MainLoop::main().runFor(0.3);
    EXPECT_EQ(delegate_.actions.size(), 1u);
    // While idle too.
    engine_.setDelegate(&delegate_);
    engine_.textToSpeechStop();
    EXPECT_EQ(delegate_.actions.size(), 2u);
}

TEST(SpeechLocales, LanguagesToVoiceLocales) {
    auto& engine = AppleTextToSpeechEngine::sharedInstance();
    EXPECT_EQ(engine.voiceLangugageCodeFromMLSLanguage("MLS_Japanese(Landscape)"), "ja-JP");
    EXPECT_EQ(engine.voiceLangugageCodeFromMLSLanguage("MLS_ChineseHongKong"), "zh-HK");
    EXPECT_EQ(engine.voiceLangugageCodeFromMLSLanguage("MLS_Vietnamese"), std::nullopt);
    EXPECT_FALSE(engine.supportTTSWithMLSLanguage("MLS_Vietnamese"));
}

}  // namespace
}  // namespace dictionary
