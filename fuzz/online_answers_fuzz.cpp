// The dictionary's online engines reading a service's answer from outside: every engine's dictionary and
// translation requests get the input as the body of a 200 answer (from a stand-in client, no network), and
// the speech road takes it as the MP3 clip it downloads and decodes. The first byte picks the road.
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "dictionary/baidu_dictionary_translation_engine.h"
#include "dictionary/google_dictionary_translation_engine.h"
#include "dictionary/yahoo_bing_engines.h"
#include "fuzz_support.h"
#include "platform/audio_player.h"
#include "platform/diagnostics.h"
#include "platform/http_client.h"

namespace {

struct Answer : platform::HttpClient {
    std::string body;
    platform::HttpResponse send(const platform::HttpRequest& request) override {
        platform::HttpResponse r;
        r.status = 200;
        r.body = body;
        r.url = request.url;
        r.tries = 1;
        return r;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dictionary;
    static const std::shared_ptr<Answer> answer = [] {
        setenv("XDG_CONFIG_HOME", fuzzsupport::scratchDir().c_str(), 1);
        platform::setDiagnosticSink([](const std::string&) {});
        for (const std::string& name : OnlineBaseDictionaryTranslationEngine::serviceNames())
            OnlineBaseDictionaryTranslationEngine::setServiceOverride(name, "http://127.0.0.1:9");
        auto a = std::make_shared<Answer>();
        platform::setSharedHttpClient(a);
        return a;
    }();
    if (size == 0) return 0;
    answer->body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    NSErrorPtr error;
    switch (data[0] % 9) {
        case 0:
            (void)BaiduDictionaryTranslationEngine::sharedInstance().dictionaryWithString(
                "hello", "MLS_English", "MLS_ChineseSimplified", &error);
            break;
        case 1:
            (void)BaiduDictionaryTranslationEngine::sharedInstance().translationWithString(
                "hello there. how are you?", "MLS_English", "MLS_ChineseSimplified", &error);
            break;
        case 2:
            (void)BingDictionaryTranslationEngine::sharedInstance().dictionaryWithString(
                "dog", "MLS_English", "MLS_French", &error);
            break;
        case 3:
            (void)BingDictionaryTranslationEngine::sharedInstance().translationWithString(
                "the dog", "MLS_English", "MLS_French", &error);
            break;
        case 4:
            (void)GoogleDictionaryTranslationEngine::sharedInstance().dictionaryWithString(
                "dog", "MLS_English", "MLS_Japanese", &error);
            break;
        case 5:
            (void)GoogleDictionaryTranslationEngine::sharedInstance().translationWithString(
                "the dog", "MLS_English", "MLS_Japanese", &error);
            break;
        case 6:
            (void)YahooDictionaryTranslationEngine::sharedInstance().dictionaryWithString(
                "犬", "MLS_Japanese", "MLS_English", &error);
            break;
        case 7:
            (void)YahooDictionaryTranslationEngine::sharedInstance().dictionaryWithString(
                "狗", "MLS_ChineseTraditional", "MLS_English", &error);
            break;
        default:
            // A fresh word each time, so the engine's clip cache never answers for the download.
            static unsigned clip = 0;
            if (auto mp3 = GoogleDictionaryTranslationEngine::sharedInstance().textToSpeechDataWithString(
                    "word" + std::to_string(clip++), "MLS_English"))
                (void)platform::decodeMp3(*mp3);
            break;
    }
    return 0;
}
