// The default online engine: Yahoo for English with Japanese or traditional Chinese, Google otherwise.
#include "dictionary/online_base_dictionary_translation_engine.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary_errors.h"
#include "platform/once.h"

namespace dictionary {

namespace {

// Chooses between the Yahoo and Google engines and passes the request on unchanged. Dictionary
// lookups follow a table of language pairs, whereas translations go to Google whatever the
// languages are. The page is styled by the engine that the pair and the available results point
// to, so the pair table has to serve both the lookup and the styling. Engines are found by class
// name, and any type other than Yahoo resolves to Google.
BaseDictionaryTranslationEngine* engineOfType(DictionaryTranslationEngineType type) {
    return engineClassNamed(type == kEngineTypeYahoo ? "YahooDictionaryTranslationEngine"
                                                     : "GoogleDictionaryTranslationEngine");
}

// Takes the caller's line so that the lookup and translation failures, which share one message,
// can be told apart.
void reportNoClass(NSErrorPtr* error, unsigned long line) {
    reportError(error, "DefaultOnlineDictionaryTranslationEngine", foundation::kErrorCodeOperationFailed,
                line, "class is nil");
}

}  // namespace

DefaultOnlineDictionaryTranslationEngine& DefaultOnlineDictionaryTranslationEngine::sharedInstance() {
    return platform::sharedInstanceOf<DefaultOnlineDictionaryTranslationEngine>();
}

DictionaryTranslationEngineType
DefaultOnlineDictionaryTranslationEngine::engineTypeOfDefaultOnlineEngineWithFromLanguage(
    const OptString& from, const OptString& to) const {
    // Both ids must match exactly, and each direction has its own row. The Landscape and Portrait
    // forms appear only as sources: "MLS_Japanese(Portrait)" to English gives Yahoo, but English
    // to "MLS_Japanese(Portrait)" gives Google.
    static const std::pair<const char*, const char*> kYahooPairs[] = {
        {"MLS_English", "MLS_Japanese"},
        {"MLS_Japanese", "MLS_English"},
        {"MLS_Japanese(Landscape)", "MLS_English"},
        {"MLS_Japanese(Portrait)", "MLS_English"},
        {"MLS_English", "MLS_ChineseTraditional"},
        {"MLS_ChineseTraditional", "MLS_English"},
        {"MLS_ChineseTraditional(Landscape)", "MLS_English"},
        {"MLS_ChineseTraditional(Portrait)", "MLS_English"},
    };
    // An unset language skips the table, which also keeps the comparisons from dereferencing it,
    // and falls to Google.
    if (from && to)
        for (const auto& [f, t] : kYahooPairs)
            if (*from == f && *to == t) return kEngineTypeYahoo;
    return kEngineTypeGoogle;
}

OptString DefaultOnlineDictionaryTranslationEngine::dictionaryWithString(const OptString& string,
                                                                         const OptString& from,
                                                                         const OptString& to,
                                                                         NSErrorPtr* error) {
    // The cast gives null both when no engine was found and when the engine does not offer
    // dictionary lookups, so the single check below covers both cases.
    auto* engine = dynamic_cast<DictionaryProtocol*>(
        engineOfType(engineTypeOfDefaultOnlineEngineWithFromLanguage(from, to)));
    if (!engine) {
        reportNoClass(error, __LINE__);
        return std::nullopt;
    }
    return engine->dictionaryWithString(string, from, to, error);
}

// The languages do not affect the choice here: English to Japanese looks words up with Yahoo but
// translates with Google.
OptString DefaultOnlineDictionaryTranslationEngine::translationWithString(const OptString& string,
                                                                          const OptString& from,
                                                                          const OptString& to,
                                                                          NSErrorPtr* error) {
    auto* engine = dynamic_cast<TranslationProtocol*>(engineOfType(kEngineTypeGoogle));
    if (!engine) {
        reportNoClass(error, __LINE__);
        return std::nullopt;
    }
    return engine->translationWithString(string, from, to, error);
}

OptString DefaultOnlineDictionaryTranslationEngine::styledHTMLResultWithDictionaryResult(
    const OptString& dictionaryResult, const OptString& translationResult, const OptString& from,
    const OptString& to, NSErrorPtr* error) const {
    // The pair alone is not enough. For English to Japanese with an empty dictionary result, what
    // remains to show is a translation, and since translations come from Google, its engine styles
    // the page.
    bool yahoo = engineTypeOfDefaultOnlineEngineWithFromLanguage(from, to) != kEngineTypeGoogle &&
                 dictionaryResult && !dictionaryResult->empty();
    BaseDictionaryTranslationEngine* engine = engineOfType(yahoo ? kEngineTypeYahoo : kEngineTypeGoogle);
    if (!engine)
        return BaseDictionaryTranslationEngine::styledHTMLResultWithDictionaryResult(
            dictionaryResult, translationResult, from, to, error);
    return engine->styledHTMLResultWithDictionaryResult(dictionaryResult, translationResult, from, to, error);
}

}  // namespace dictionary
