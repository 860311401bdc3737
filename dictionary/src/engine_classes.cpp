// The engine classes this build of the dictionary has, under their class names.
#include "dictionary/apple_text_to_speech_engine.h"
#include "dictionary/baidu_dictionary_translation_engine.h"
#include "dictionary/google_dictionary_translation_engine.h"
#include "dictionary/lingoes.h"
#include "dictionary/online_base_dictionary_translation_engine.h"
#include "dictionary/quorvine_dictionary_translation_engine.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary/stardict.h"
#include "dictionary/yahoo_bing_engines.h"

namespace dictionary {

std::map<std::string, BaseDictionaryTranslationEngine*> builtInEngineClasses() {
    return {
        {"AppleTextToSpeechEngine", &AppleTextToSpeechEngine::sharedInstance()},
        {"BaiduDictionaryTranslationEngine", &BaiduDictionaryTranslationEngine::sharedInstance()},
        {"BingDictionaryTranslationEngine", &BingDictionaryTranslationEngine::sharedInstance()},
        {"DefaultOnlineDictionaryTranslationEngine",
         &DefaultOnlineDictionaryTranslationEngine::sharedInstance()},
        {"GoogleDictionaryTranslationEngine", &GoogleDictionaryTranslationEngine::sharedInstance()},
        {"LingoesDictionaryTranslationEngine", &LingoesDictionaryTranslationEngine::sharedInstance()},
        {"QuorvineDictionaryTranslationEngine", &QuorvineDictionaryTranslationEngine::sharedInstance()},
        {"StarDictDictionaryTranslationEngine", &StarDictDictionaryTranslationEngine::sharedInstance()},
        {"YahooDictionaryTranslationEngine", &YahooDictionaryTranslationEngine::sharedInstance()},
    };
}

}  // namespace dictionary
