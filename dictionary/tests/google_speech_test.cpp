// The Google engine's speech against a local server that answers each piece with an MP3 clip that lame made
// for the test: pieces are fetched in order, played one after another, and stopping ends everything.
#include <gtest/gtest.h>

#include <thread>

#include "dictionary/google_dictionary_translation_engine.h"
#include "dictionary_fixture.h"
#include "platform/main_loop.h"
#include "testsupport/http_test_server.h"
#include "testsupport/mp3_fixtures.h"

namespace dictionary {
namespace {

using testsupport::CannedResponse;
using G = GoogleDictionaryTranslationEngine;

// Keeps every utterance, not only the last.
struct UtterancesSink : platform::AudioSink {
    void begin(int) override {
        std::lock_guard lock(mu);
        // Each begin opens a new count at zero, so clips played back to back stay separate entries
        // instead of merging into one total.
        utterances.emplace_back();
    }
    void write(const std::int16_t*, std::size_t count) override {
        std::lock_guard lock(mu);
        // The samples are added to the newest entry, so a write needs a begin before it.
        utterances.back() += count;
    }
    void end() override {}
    std::vector<std::size_t> lengths() {
        // The caller gets a copy made under the lock, so a comparison works on a fixed snapshot.
        std::lock_guard lock(mu);
        return utterances;
    }
    std::mutex mu;
    std::vector<std::size_t> utterances;  // samples of each
};

struct Actions : TextToSpeechControllerDelegate {
    // The sender is ignored; only the order of the actions matters to the tests.
    void textToSpeechController(const void*, TextToSpeechAction action) override { list.push_back(action); }
    std::vector<TextToSpeechAction> list;
};

// Points the speech service at the local server and prepares two clips of different length.
// Because the clips differ in sample count, the lengths collected by the sink tell which piece was
// played and in what order.
class GoogleSpeechTest : public testing::DictionaryTest {
  protected:
    void SetUp() override {
        DictionaryTest::SetUp();
        ASSERT_TRUE(server_.start());
        setService("google-tts", server_.baseUrl());
        shortClip_ = testsupport::makeToneMp3(dir_.path(), 0.2, 440);
        longClip_ = testsupport::makeToneMp3(dir_.path(), 0.5, 880);
        // An empty clip has to end the setup here, because the decoder's results are dereferenced
        // just below.
        ASSERT_FALSE(shortClip_.empty() || longClip_.empty()) << "sox and lame make the test clips";
        // The expected lengths come from decoding the clips, not from seconds times sample rate,
        // so any padding the MP3 encoder adds is counted in.
        shortSamples_ = platform::decodeMp3(shortClip_)->samples.size();
        longSamples_ = platform::decodeMp3(longClip_)->samples.size();
        google_.setAudioSink(sink_);
    }
    void TearDown() override {
        google_.setDelegate(nullptr);  // a test's own delegates are gone by now
        // The engine is a shared instance that outlives the test, so speech still under way is
        // stopped before the next test begins.
        google_.textToSpeechStop();
        google_.setAudioSink(nullptr);
        DictionaryTest::TearDown();
    }
    // Answers a piece by its length: 52 or fewer letters the short clip, more the long one.
    void serveClips(int delayMs = 0) {
        server_.setHandler("/translate_tts", [this, delayMs](const testsupport::RecordedRequest& r) {
            // Holding back the answer gives a test time to act while a piece is still being
            // downloaded.
            if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            const auto& clip = r.param("q").size() <= 52 ? shortClip_ : longClip_;
            return CannedResponse{200, std::string(clip.begin(), clip.end()), "audio/mpeg", {}};
        });
    }
    // Runs the main loop until at least this many actions are recorded, giving up after 20
    // seconds. Actions already in the list count too, so a test that speaks several times clears
    // the list first.
    bool waitForActions(std::size_t count) {
        return platform::MainLoop::main().runUntil([&] { return actions_.list.size() >= count; }, 20.0);
    }
    // The q parameter of a request carries the text of its piece, so the list shows how the text
    // was cut and in what order it was asked for.
    StringList requestedTexts() {
        StringList texts;
        for (const auto& r : server_.requests())
            texts.push_back(r.param("q"));
        return texts;
    }

    testsupport::HttpTestServer server_;
    G& google_ = G::sharedInstance();
    std::shared_ptr<UtterancesSink> sink_ = std::make_shared<UtterancesSink>();
    Actions actions_;
    std::vector<std::uint8_t> shortClip_, longClip_;
    std::size_t shortSamples_ = 0, longSamples_ = 0;
};

TEST_F(GoogleSpeechTest, PiecesAreFetchedInOrderThenPlayedOneAfterAnother) {
    serveClips();
    // The text has 250 letters and no space to break at; it is cut into pieces of 99, 99 and 52.
    std::string text = std::string(99, 'p') + std::string(99, 'q') + std::string(52, 'r');
    google_.textToSpeechWithString(text, "MLS_English", &actions_);
    ASSERT_TRUE(waitForActions(2));
    // Ready and Finished come once for the whole text, not once for each of its three pieces.
    EXPECT_EQ(actions_.list,
              (std::vector<TextToSpeechAction>{kTextToSpeechActionReady, kTextToSpeechActionFinished}));
    EXPECT_EQ(requestedTexts(),
              (StringList{std::string(99, 'p'), std::string(99, 'q'), std::string(52, 'r')}));
    // 99 letters are over the limit of 52 and get the long clip, while exactly 52 still get the
    // short one: long, long, short.
    EXPECT_EQ(sink_->lengths(), (std::vector<std::size_t>{longSamples_, longSamples_, shortSamples_}));
    EXPECT_FALSE(google_.isDownloading());
    EXPECT_EQ(google_.queuedTextToSpeechDataCount(), 0u);
}

TEST_F(GoogleSpeechTest, AWordSpokenTwiceIsDownloadedOnce) {
    serveClips();
    for (int round = 0; round < 2; ++round) {
        actions_.list.clear();
        google_.textToSpeechWithString("again", "MLS_English", &actions_);
        // Waits for Finished as the last action instead of a fixed count, since the first round
        // has two actions and the second has three.
        ASSERT_TRUE(platform::MainLoop::main().runUntil(
            [&] { return !actions_.list.empty() && actions_.list.back() == kTextToSpeechActionFinished; },
            20.0))
            << round;
        // The second round begins with the stop of the first, sent before its delegate was replaced.
        std::vector<TextToSpeechAction> expected{kTextToSpeechActionReady, kTextToSpeechActionFinished};
        if (round == 1) expected.insert(expected.begin(), kTextToSpeechActionStopped);
        EXPECT_EQ(actions_.list, expected);
    }
    // Two utterances but one request: the second round was played from data the engine had kept.
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_EQ(sink_->lengths(), (std::vector<std::size_t>{shortSamples_, shortSamples_}));
}

TEST_F(GoogleSpeechTest, StoppingDuringTheDownloadEndsItWithoutPlayback) {
    // With 150 ms before each answer, the first piece is still on its way when the stop comes.
    serveClips(150);
    google_.textToSpeechWithString(std::string(99, 's') + std::string(99, 't'), "MLS_English", &actions_);
    // Once the server has seen the first request, the stop surely falls into a running download
    // and not before it.
    ASSERT_TRUE(server_.waitForRequests(1, 5.0));
    google_.textToSpeechStop();
    // Checked before the main loop runs again, so Stopped has to be reported from within the stop
    // call itself.
    EXPECT_EQ(actions_.list, std::vector<TextToSpeechAction>{kTextToSpeechActionStopped});
    EXPECT_EQ(google_.delegate(), nullptr);
    EXPECT_FALSE(google_.isDownloading());
    // Two delayed answers take about 300 ms, so 0.6 seconds would be enough for a second request,
    // a late action or playback to show up.
    platform::MainLoop::main().runFor(0.6);
    EXPECT_EQ(actions_.list.size(), 1u);
    EXPECT_TRUE(sink_->lengths().empty());
    EXPECT_EQ(server_.requestCount(), 1u);  // the thread stopped at its next piece

    // A text spoken after a stopped one plays only its own pieces.
    Actions next;
    serveClips();
    google_.textToSpeechWithString("after", "MLS_English", &next);
    ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return next.list.size() >= 2; }, 20.0));
    // The stopped text left the sink empty, so the single short entry can come only from the five
    // letters of "after".
    EXPECT_EQ(sink_->lengths(), std::vector<std::size_t>{shortSamples_});
}

TEST_F(GoogleSpeechTest, WhatCannotBePlayedIsSkippedAndAMissingPieceEndsTheCutting) {
    // Each row gives the answers, the clips that should be heard and the requests that should be
    // made. A piece answered with a page is fetched but not played; a piece answered with 404 also
    // keeps the later pieces from being requested.
    struct Case {
        const char* name;
        std::string text;
        std::function<CannedResponse(const testsupport::RecordedRequest&)> answer;
        std::vector<std::size_t> played;
        std::size_t requests;
    } cases[] = {
        {"second piece is a page",
         std::string(99, 'u') + std::string(40, 'v'),
         [&](const testsupport::RecordedRequest& r) {
             // The 99 letter piece gets the long clip and the 40 letter piece gets the page, so
             // two requests lead to one utterance.
             if (r.param("q").size() <= 52) return CannedResponse{200, "<html>busy</html>", "text/html", {}};
             return CannedResponse{200, std::string(longClip_.begin(), longClip_.end()), "audio/mpeg", {}};
         },
         {longSamples_},
         2},
        {"first piece missing",
         std::string(99, 'w') + std::string(40, 'x'),
         [&](const testsupport::RecordedRequest& r) {
             // Here the 99 letter piece fails first. The 40 letter piece would have been answered
             // with a playable clip, but it is never asked for, hence one request.
             if (r.param("q").size() > 52) return CannedResponse{404, "", "text/plain", {}};
             return CannedResponse{200, std::string(shortClip_.begin(), shortClip_.end()), "audio/mpeg", {}};
         },
         {},
         1},
    };
    for (const auto& c : cases) {
        server_.clearRequests();
        server_.setHandler("/translate_tts", c.answer);
        sink_->utterances.clear();
        google_.setDelegate(nullptr);  // the stop of the case before reports to no one
        actions_.list.clear();
        google_.textToSpeechWithString(c.text, "MLS_English", &actions_);
        ASSERT_TRUE(waitForActions(2)) << c.name;
        // Both actions are expected even in the row where nothing is played, so a caller waiting
        // for the end is not left hanging.
        EXPECT_EQ(actions_.list,
                  (std::vector<TextToSpeechAction>{kTextToSpeechActionReady, kTextToSpeechActionFinished}))
            << c.name;
        EXPECT_EQ(sink_->lengths(), c.played) << c.name;
        EXPECT_EQ(server_.requestCount(), c.requests) << c.name;
    }
}

TEST_F(GoogleSpeechTest, AClipThatBreaksOffReportsADecodeError) {
    // Half of the long clip is followed by a complete clip of another tone. The data starts out as
    // proper MP3, which is why Ready still comes before the decode error.
    std::vector<std::uint8_t> broken(longClip_.begin(),
                                     longClip_.begin() + static_cast<long>(longClip_.size() / 2));
    auto other = testsupport::makeToneMp3(dir_.path(), 0.3, 440, 44100);
    broken.insert(broken.end(), other.begin(), other.end());
    server_.setResponse("GET", "/translate_tts",
                        {200, std::string(broken.begin(), broken.end()), "audio/mpeg", {}});
    google_.textToSpeechWithString("broken", "MLS_English", &actions_);
    ASSERT_TRUE(waitForActions(2));
    EXPECT_EQ(actions_.list,
              (std::vector<TextToSpeechAction>{kTextToSpeechActionReady, kTextToSpeechActionDecodeError}));
}

TEST_F(GoogleSpeechTest, PlayingAnAddressDownloadsAndPlaysIt) {
    serveClips();
    // A missing address and a file address are both turned down through the return value.
    EXPECT_FALSE(google_.playTextToSpeechURL(std::nullopt));
    EXPECT_FALSE(google_.playTextToSpeechURL("file:///etc/passwd"));
    EXPECT_TRUE(google_.playTextToSpeechURL(server_.baseUrl() + "/translate_tts?q=x"));
    // No delegate is set here, so the sink is what shows that playback happened. The one letter
    // text in the address gets the short clip.
    ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return !sink_->lengths().empty(); }, 10.0));
    EXPECT_EQ(sink_->lengths(), std::vector<std::size_t>{shortSamples_});
}

}  // namespace
}  // namespace dictionary
