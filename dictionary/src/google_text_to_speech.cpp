// The Google engine's speech: a text is cut into pieces of at most 100 characters, each piece's audio is
// downloaded (or taken from the cache) on a download thread, and the pieces are played one after another on
// the main loop. A download that was stopped or replaced hands nothing over: its pieces never reach the
// queue of the text that replaced it.
#include <atomic>
#include <thread>

#include "dictionary/google_dictionary_translation_engine.h"
#include "platform/http_client.h"
#include "platform/main_loop.h"

namespace dictionary {

struct GoogleDictionaryTranslationEngine::SpeechDownload {
    std::atomic<bool> cancelled{false};
    std::vector<platform::Bytes> pieces;  // only the download's thread touches these until it hands over
};

namespace {

// Asks whether the download was stopped, and pauses briefly between pieces as a polling thread does.
bool checkCancel(const std::atomic<bool>& cancelled) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return cancelled.load();
}

}  // namespace

void GoogleDictionaryTranslationEngine::setAudioSink(std::shared_ptr<platform::AudioSink> sink) {
    sink_ = std::move(sink);
}

bool GoogleDictionaryTranslationEngine::isDownloading() const {
    std::lock_guard lock(speechMu_);
    return downloadTextToSpeechDataThread_ != nullptr;
}

void GoogleDictionaryTranslationEngine::sendAction(TextToSpeechAction action) {
    if (delegate_) delegate_->textToSpeechController(this, action);
}

void GoogleDictionaryTranslationEngine::textToSpeechWithString(const OptString& string,
                                                               const OptString& language,
                                                               TextToSpeechControllerDelegate* delegate) {
    if (!string || !language) return;
    textToSpeechStop();
    delegate_ = delegate;
    launchThreadDownloadTextToSpeechDataWithString(*string, *language);
}

void GoogleDictionaryTranslationEngine::launchThreadDownloadTextToSpeechDataWithString(
    const std::string& string, const std::string& language) {
    terminateThreadDownloadTextToSpeechData();
    auto download = std::make_shared<SpeechDownload>();
    {
        std::lock_guard lock(speechMu_);
        downloadTextToSpeechDataThread_ = download;
    }
    // The thread owns its download state; a stop only marks it, so nothing ever waits for a download that
    // is stuck in a request (each has its own time-out).
    std::thread([this, download, string, language] {
        StringList pieces = textToSpeechPiecesOfString(string);
        std::size_t done = 0;
        for (const std::string& piece : pieces) {
            if (checkCancel(download->cancelled)) break;
            std::optional<platform::Bytes> data = textToSpeechDataWithString(piece, language);
            if (!data) break;
            download->pieces.push_back(std::move(*data));
            ++done;
        }
        bool complete = done == pieces.size();
        if (download->cancelled) return;  // stopped or replaced: the pieces are dropped with it
        platform::MainLoop::main().post(
            [this, download, complete] { mainThreadPlayTextToSpeechData(download, complete); });
    }).detach();
}

void GoogleDictionaryTranslationEngine::terminateThreadDownloadTextToSpeechData() {
    std::lock_guard lock(speechMu_);
    if (downloadTextToSpeechDataThread_) downloadTextToSpeechDataThread_->cancelled = true;
    downloadTextToSpeechDataThread_.reset();
}

void GoogleDictionaryTranslationEngine::mainThreadPlayTextToSpeechData(
    const std::shared_ptr<SpeechDownload>& download, bool) {
    {
        std::lock_guard lock(speechMu_);
        if (download->cancelled || downloadTextToSpeechDataThread_ != download) return;
        downloadTextToSpeechDataThread_.reset();
    }
    for (platform::Bytes& piece : download->pieces)
        textToSpeechDatas_.push_back(std::move(piece));
    download->pieces.clear();
    sendAction(kTextToSpeechActionReady);
    if (!audioPlayer_ || !audioPlayer_->isPlaying()) textToSpeechStart();
}

void GoogleDictionaryTranslationEngine::textToSpeechStart() {
    while (!textToSpeechDatas_.empty()) {
        platform::Bytes data = std::move(textToSpeechDatas_.front());
        textToSpeechDatas_.pop_front();
        if (playTextToSpeechData(data)) return;
    }
    sendAction(kTextToSpeechActionFinished);
}

bool GoogleDictionaryTranslationEngine::playTextToSpeechData(const std::optional<platform::Bytes>& data) {
    if (!data) return false;
    if (audioPlayer_) {
        audioPlayer_->stop();
        audioPlayer_.reset();
    }
    if (!sink_) sink_ = platform::makeDefaultAudioSink("TolvaneMac");
    std::unique_ptr<platform::AudioPlayer> player = platform::AudioPlayer::makeWithData(*data, sink_);
    if (!player) return false;
    player->setDelegate({[this](platform::AudioPlayer& p, bool ok) { audioPlayerDidFinishPlaying(p, ok); },
                         [this](platform::AudioPlayer& p) { audioPlayerDecodeErrorDidOccur(p); }});
    audioPlayer_ = std::move(player);
    audioPlayer_->play();
    return true;
}

bool GoogleDictionaryTranslationEngine::playTextToSpeechURL(const OptString& url) {
    if (!url || !platform::httpUrlAllowed(*url)) return false;
    platform::HttpRequest request;
    request.url = *url;
    request.userAgent = kUserAgent;
    request.timeoutSeconds = 15.0;
    platform::HttpResponse response = platform::sharedHttpClient()->send(request);
    if (!response.success() || response.body.empty()) return false;
    return playTextToSpeechData(platform::Bytes(response.body.begin(), response.body.end()));
}

void GoogleDictionaryTranslationEngine::audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool) {
    if (&player != audioPlayer_.get()) return;
    // The finished player is released here, from within its own report: its thread has already ended.
    textToSpeechStart();
}

void GoogleDictionaryTranslationEngine::audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player) {
    if (&player != audioPlayer_.get()) return;
    sendAction(kTextToSpeechActionDecodeError);
}

void GoogleDictionaryTranslationEngine::instanceTextToSpeechStop() {
    textToSpeechDatas_.clear();
    if (audioPlayer_) {
        audioPlayer_->stop();
        audioPlayer_.reset();
    }
    terminateThreadDownloadTextToSpeechData();
    sendAction(kTextToSpeechActionStopped);
}

void GoogleDictionaryTranslationEngine::textToSpeechStop() {
    instanceTextToSpeechStop();
    delegate_ = nullptr;
}

void GoogleDictionaryTranslationEngine::textToSpeechWithURL(const OptString& url) {
    playTextToSpeechURL(url);
}

}  // namespace dictionary
