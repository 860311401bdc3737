// The engine registry: engine classes by type, language capability, preferences and the search pipeline.
#include "dictionary/qz_dictionary_translation_controller.h"

#include <algorithm>
#include <map>
#include <set>

#include "dictionary/universal_language_id_translate_controller.h"
#include "dictionary_errors.h"
#include "foundation/qz_settings_controller.h"
#include "platform/once.h"

namespace dictionary {

// Keeps the registry of dictionary engines and runs searches through them. A type leads to a class
// name and the name to an engine in a process-wide table with its own mutex. The language queries
// combine the engine's lists with the data source repository and the OCR languages. A styled
// search takes a snapshot of the dictionary preference, asks for a dictionary and a translation
// result, may turn to the default online engine, and passes the page to a completion. The
// controller's mu_ guards the preference pointers, the repository and the OCR list.
std::map<std::string, BaseDictionaryTranslationEngine*> builtInEngineClasses();

namespace {

constexpr const char* kControllerErrorDomain = "QZDictionaryTranslationController";

// Separate from the controller's mu_, since the table belongs to the process and is reached
// through free functions.
std::mutex& classTableMutex() {
    static std::mutex mu;
    return mu;
}

// Hold classTableMutex while using the table. The first use calls builtInEngineClasses with that
// mutex held, so that function must not call engineClassNamed or setEngineClassNamed: the mutex is
// not recursive and would deadlock.
std::map<std::string, BaseDictionaryTranslationEngine*>& classTable() {
    static std::map<std::string, BaseDictionaryTranslationEngine*> table = builtInEngineClasses();
    return table;
}

// The type table: rebuilt at each use, as cheap as the queries that need it.
std::map<DictionaryTranslationEngineType, std::string> engineClassNames() {
    return {
        {kEngineTypeBing, "BingDictionaryTranslationEngine"},
        {kEngineTypeGoogle, "GoogleDictionaryTranslationEngine"},
        {kEngineTypeYahoo, "YahooDictionaryTranslationEngine"},
        {kEngineTypeBaidu, "BaiduDictionaryTranslationEngine"},
        {kEngineTypeDrEye, "DrEyeDictionaryTranslationEngine"},
        {kEngineTypeQuorvine, "QuorvineDictionaryTranslationEngine"},
        {kEngineTypeTranStar, "TranStarDictionaryTranslationEngine"},
        {kEngineTypeCollins, "CollinsDictionaryTranslationEngine"},
        {kEngineTypeDefaultOnline, "DefaultOnlineDictionaryTranslationEngine"},
        {kEngineTypeStarDict, "StarDictDictionaryTranslationEngine"},
        {kEngineTypeLingoes, "LingoesDictionaryTranslationEngine"},
        {kEngineTypeSystemSpeech, "AppleTextToSpeechEngine"},
    };
}

// These two types may be searched without a language pair, are never switchable and never fall
// back to the online engine. The language queries do not use this test but ask the engine's own
// isSpecialDictionary.
bool isSpecial(DictionaryTranslationEngineType type) {
    return type == kEngineTypeStarDict || type == kEngineTypeLingoes;
}

bool languageListContains(const StringList& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

StringList sorted(StringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

OptString proto(const OptString& id) {
    return UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(id);
}

std::optional<platform::Bytes> archive(const platform::KeyedCoding* object) {
    if (!object) return std::nullopt;
    std::string text = platform::KeyedArchiver::archivedDataWithRootObject(*object);
    if (text.empty()) return std::nullopt;
    return platform::Bytes(text.begin(), text.end());
}

// Without stored data the slot keeps its present object. Otherwise it takes whatever the
// unarchiver returns, a null pointer included, which is why readers of a preference test it. The
// lock is taken only for the assignment, so reading and unarchiving do not hold up other threads.
template <class T>
void load(const char* key, std::shared_ptr<T>& slot, std::mutex& mu) {
    T::registerClass();
    std::optional<platform::Bytes> data = foundation::QZSettings::dataValueWithKey(key);
    if (!data) return;
    auto object =
        platform::KeyedUnarchiver::unarchiveObjectOfClass<T>(std::string(data->begin(), data->end()));
    std::lock_guard lock(mu);
    slot = object;
}

// A null object or an empty archive writes nothing, so the value stored before stays in the
// settings.
template <class T>
void save(const char* key, const std::shared_ptr<T>& object) {
    if (auto data = archive(object.get())) foundation::QZSettings::setDataValue(*data, key);
}

}  // namespace

// The table holds plain pointers and the result is used after the lock is released. An engine must
// therefore outlive its callers, even once it has been replaced or removed.
BaseDictionaryTranslationEngine* engineClassNamed(const std::string& className) {
    std::lock_guard lock(classTableMutex());
    auto it = classTable().find(className);
    return it == classTable().end() ? nullptr : it->second;
}

// A null engine removes the entry; its type then has no engine, and searches with it report an
// error.
void setEngineClassNamed(const std::string& className, BaseDictionaryTranslationEngine* engine) {
    std::lock_guard lock(classTableMutex());
    if (engine)
        classTable()[className] = engine;
    else
        classTable().erase(className);
}

// Loads what is stored, fills the gaps with default objects, then saves all four, so a first start
// leaves its defaults in the settings.
QZDictionaryTranslationController::QZDictionaryTranslationController() {
    loadDictionaryLanguagePreference();
    loadTranslationLanguagePreference();
    loadLingoesPreference();
    loadStarDictPreference();
    {
        // This block must close before the saves: they read the preferences through getters that
        // lock mu_ again, and a std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(mu_);
        if (!dictionaryPreference_) dictionaryPreference_ = std::make_shared<QZLanguagePreference>();
        if (!translationPreference_) translationPreference_ = std::make_shared<QZLanguagePreference>();
        if (!lingoesPreference_) lingoesPreference_ = std::make_shared<QZSpecialDictionaryPreference>();
        if (!starDictPreference_) starDictPreference_ = std::make_shared<QZSpecialDictionaryPreference>();
    }
    saveDictionaryLanguagePreference();
    saveTranslationLanguagePreference();
    saveLingoesPreference();
    saveStarDictPreference();
}

QZDictionaryTranslationController& QZDictionaryTranslationController::sharedInstance() {
    return platform::sharedInstanceOf<QZDictionaryTranslationController>();
}

// Null for a type outside the name table, and also for a known type whose class has no entry in
// the engine table.
BaseDictionaryTranslationEngine* QZDictionaryTranslationController::classWithEngineType(
    DictionaryTranslationEngineType type) const {
    auto names = engineClassNames();
    auto it = names.find(type);
    if (it == names.end() || it->second.empty()) return nullptr;
    return engineClassNamed(it->second);
}

OptString QZDictionaryTranslationController::engineNameFromEngineType(
    DictionaryTranslationEngineType type) const {
    BaseDictionaryTranslationEngine* engine = classWithEngineType(type);
    return engine ? engine->engineName() : std::nullopt;
}

DictionaryTranslationEngineType QZDictionaryTranslationController::engineTypeFromEngineName(
    const OptString& name) const {
    // Needed before the comparison: an absent name would equal the absent name of a type without
    // an engine, and that type would be returned.
    if (!name) return kEngineTypeNone;
    // The map is walked in the order of the type values, so the lowest type wins when two engines
    // share a name.
    for (const auto& [type, className] : engineClassNames())
        if (engineNameFromEngineType(type) == name) return type;
    return kEngineTypeNone;
}

// These types get no base-form retry in dictionaryWithString, and a styled search that starts with
// one of them does not fall back.
bool QZDictionaryTranslationController::isOnlineEngineWithDictionaryTranslationEngineType(
    DictionaryTranslationEngineType type) {
    return type == kEngineTypeBing || type == kEngineTypeGoogle || type == kEngineTypeYahoo ||
           type == kEngineTypeBaidu || type == kEngineTypeDefaultOnline;
}

// The order matters: the name lists below are built by walking it and keep it. Bing, Google, Yahoo
// and system speech are not offered here, though they have class names.
const std::vector<DictionaryTranslationEngineType>&
QZDictionaryTranslationController::availableEngineTypes() {
    static const std::vector<DictionaryTranslationEngineType> types = {
        kEngineTypeDefaultOnline, kEngineTypeDrEye,   kEngineTypeBaidu,    kEngineTypeQuorvine,
        kEngineTypeTranStar,      kEngineTypeCollins, kEngineTypeStarDict, kEngineTypeLingoes};
    return types;
}

// Until a repository has been set no engine is valid. The engine name lists are then absent and
// the pair tests answer false.
bool QZDictionaryTranslationController::isDictionaryTranslationEngineValid(
    DictionaryTranslationEngineType type) const {
    BaseDictionaryDataSourceRepositoryProtocol* repository = classOfDataSourceRepository();
    return repository && repository->isDictoinaryValidWithEngineType(type);
}

// When no engine qualifies, the answer is nothing rather than an empty list.
std::optional<StringList> QZDictionaryTranslationController::supportDictionaryEngineNames() const {
    StringList names;
    for (DictionaryTranslationEngineType type : availableEngineTypes()) {
        if (!isDictionaryTranslationEngineValid(type)) continue;
        if (OptString name = engineNameFromEngineType(type)) names.push_back(*name);
    }
    if (names.empty()) return std::nullopt;
    return names;
}

// Empty language ids are treated like absent ones. Besides being valid, an engine must offer the
// pair as a dictionary pair, which isDictionaryEngine decides.
std::optional<StringList> QZDictionaryTranslationController::supportedDictionaryEngineNamesWithFromLanguage(
    const OptString& from, const OptString& to) const {
    if (!from || from->empty() || !to || to->empty()) return std::nullopt;
    StringList names;
    for (DictionaryTranslationEngineType type : availableEngineTypes()) {
        if (!isDictionaryTranslationEngineValid(type)) continue;
        OptString name = engineNameFromEngineType(type);
        if (name && isDictionaryEngine(type, from, to)) names.push_back(*name);
    }
    if (names.empty()) return std::nullopt;
    return names;
}

// A fixed list: neither the repository nor the OCR languages have a say in it.
StringList QZDictionaryTranslationController::supportTranslationEngineNames() const {
    return {"MLS_Google", "MLS_Baidu"};
}

// A source language must be offered by the engine, pass the repository and be readable by OCR. If
// the engine offers English and Japanese and OCR knows English and French, only English remains.
StringList QZDictionaryTranslationController::fromLanguages(DictionaryTranslationEngineType type,
                                                            bool dictionary) const {
    if (type == kEngineTypeNone) return {};
    BaseDictionaryTranslationEngine* engine = classWithEngineType(type);
    if (!engine) return {};
    std::optional<StringList> ocr = arrayOfAvailableOCRLanguages();
    // A special dictionary takes its sources straight from the OCR list, in that list's order and
    // without asking the repository.
    if (engine->isSpecialDictionary()) return ocr.value_or(StringList{});
    StringList list =
        (dictionary ? engine->supportDictionaryFromLanguages() : engine->supportTranslationFromLanguages())
            .value_or(StringList{});
    // The flag true marks source languages; toLanguages passes false. With no repository the
    // engine's list is used unfiltered.
    if (BaseDictionaryDataSourceRepositoryProtocol* repository = classOfDataSourceRepository())
        list = repository->arrayOfAvailableLanguagesWithEngineType(type, list, true, std::nullopt);
    // Without an OCR list an ordinary engine has no source languages, however many it offers.
    if (!ocr) return {};
    std::set<std::string> offered(list.begin(), list.end());
    StringList result;
    // Going through a set drops duplicates from the OCR list.
    for (const std::string& language : std::set<std::string>(ocr->begin(), ocr->end()))
        if (offered.count(language)) result.push_back(language);
    return sorted(std::move(result));
}

// Follows fromLanguages, but the OCR list is not consulted. A special dictionary has no target
// languages here, so its answer is empty.
StringList QZDictionaryTranslationController::toLanguages(DictionaryTranslationEngineType type,
                                                          const OptString& from, bool dictionary) const {
    if (type == kEngineTypeNone) return {};
    BaseDictionaryTranslationEngine* engine = classWithEngineType(type);
    if (!engine || engine->isSpecialDictionary()) return {};
    StringList list = (dictionary ? engine->supportDictionaryToLanguagesWithFromLanguage(from)
                                  : engine->supportTranslationToLanguagesWithFromLanguage(from))
                          .value_or(StringList{});
    if (BaseDictionaryDataSourceRepositoryProtocol* repository = classOfDataSourceRepository())
        list = repository->arrayOfAvailableLanguagesWithEngineType(type, list, false, std::nullopt);
    return sorted(std::move(list));
}

StringList QZDictionaryTranslationController::supportDictionaryFromLanguagesWithEngineType(
    DictionaryTranslationEngineType type) const {
    return fromLanguages(type, true);
}

StringList QZDictionaryTranslationController::supportTranslationFromLanguagesWithEngineType(
    DictionaryTranslationEngineType type) const {
    return fromLanguages(type, false);
}

StringList QZDictionaryTranslationController::supportDictionaryToLanguagesWithEngineType(
    DictionaryTranslationEngineType type, const OptString& from) const {
    return toLanguages(type, from, true);
}

StringList QZDictionaryTranslationController::supportTranslationToLanguagesWithEngineType(
    DictionaryTranslationEngineType type, const OptString& from) const {
    return toLanguages(type, from, false);
}

// Neither the repository nor the OCR list narrows this one; the engine's own list is returned in
// its own order.
StringList QZDictionaryTranslationController::supportTextToSpeechLanguagesWithEngineType(
    DictionaryTranslationEngineType type) const {
    if (type == kEngineTypeNone) return {};
    BaseDictionaryTranslationEngine* engine = classWithEngineType(type);
    return engine ? engine->supportTextToSpeechLanguages().value_or(StringList{}) : StringList{};
}

// Tests a pair on the proto codes of both languages, after checking that the engine is valid. The
// target list is asked for with the source as it was found in the source list, so a suffix added
// here goes along to the engine.
bool QZDictionaryTranslationController::supportsPair(DictionaryTranslationEngineType type,
                                                     const OptString& from, const OptString& to,
                                                     bool dictionary) const {
    if (type == kEngineTypeNone || !isDictionaryTranslationEngineValid(type)) return false;
    OptString source = proto(from);
    OptString destination = proto(to);
    if (!source || !destination) return false;
    StringList sources = fromLanguages(type, dictionary);
    // Some sources are listed only with an orientation. If code X is missing, "X(Landscape)" is
    // tried; an engine that lists only "X(Portrait)" is not matched.
    if (!languageListContains(sources, *source)) {
        *source += "(Landscape)";
        if (!languageListContains(sources, *source)) return false;
    }
    // An engine whose isSpecialDictionary is true fails here for any pair, because its target list
    // is empty.
    return languageListContains(toLanguages(type, source, dictionary), *destination);
}

bool QZDictionaryTranslationController::isDictionaryEngine(DictionaryTranslationEngineType type,
                                                           const OptString& from, const OptString& to) const {
    return supportsPair(type, from, to, true);
}

bool QZDictionaryTranslationController::isTranslationEngine(DictionaryTranslationEngineType type,
                                                            const OptString& from,
                                                            const OptString& to) const {
    return supportsPair(type, from, to, false);
}

bool QZDictionaryTranslationController::isTextToSpeechEngine(DictionaryTranslationEngineType type,
                                                             const OptString& language) const {
    if (type == kEngineTypeNone || !language) return false;
    StringList languages = supportTextToSpeechLanguagesWithEngineType(type);
    return languageListContains(languages, *language) || languageListContains(languages, *proto(language));
}

// Asks whether the pair still works with its languages exchanged: `to` has to be a source, and
// `from` one of the targets it leads to. Unlike supportsPair, this does not ask the repository
// whether the engine is valid.
bool QZDictionaryTranslationController::isSwitchable(const OptString& from, const OptString& to,
                                                     DictionaryTranslationEngineType type,
                                                     bool dictionary) const {
    if (isSpecial(type) || !from || !to) return false;
    StringList sources = fromLanguages(type, dictionary);
    std::string destination = *to;
    if (!languageListContains(sources, destination)) {
        // An id that already carries an orientation is not given a second one; only a bare id gets
        // the "(Landscape)" try.
        if (destination.find('(') != std::string::npos) return false;
        destination += "(Landscape)";
        if (!languageListContains(sources, destination)) return false;
    }
    return languageListContains(toLanguages(type, destination, dictionary), *proto(from));
}

bool QZDictionaryTranslationController::isSwitchableDictionaryLanguagePairWithFromLangauge(
    const OptString& from, const OptString& to, DictionaryTranslationEngineType type) const {
    return isSwitchable(from, to, type, true);
}

bool QZDictionaryTranslationController::isSwitchableTranslationLanguagePairWithFromLangauge(
    const OptString& from, const OptString& to, DictionaryTranslationEngineType type) const {
    return isSwitchable(from, to, type, false);
}

StringList QZDictionaryTranslationController::supportDictionaryFromLanguagesWithCurrentPreference() const {
    auto p = dictionaryLanguagePreference();
    // The pointer can be null, since the setter accepts null; the answer is then an empty list.
    return p ? supportDictionaryFromLanguagesWithEngineType(p->engineType()) : StringList{};
}

StringList QZDictionaryTranslationController::supportDictionaryToLanguagesWithCurrentPreference() const {
    auto p = dictionaryLanguagePreference();
    if (!p) return {};
    // Type and source language come from one snapshot instead of two separate reads, so they
    // belong to the same state of the preference.
    auto s = p->snapshot();
    return supportDictionaryToLanguagesWithEngineType(s.engineType, s.fromLanguage);
}

StringList QZDictionaryTranslationController::supportTranslationFromLanguagesWithCurrentPreference() const {
    auto p = translationLanguagePreference();
    return p ? supportTranslationFromLanguagesWithEngineType(p->engineType()) : StringList{};
}

StringList QZDictionaryTranslationController::supportTranslationToLanguagesWithCurrentPreference() const {
    auto p = translationLanguagePreference();
    if (!p) return {};
    auto s = p->snapshot();
    return supportTranslationToLanguagesWithEngineType(s.engineType, s.fromLanguage);
}

OptString QZDictionaryTranslationController::prototypeOf(const OptString& string, const OptString& language,
                                                         NSErrorPtr* error) const {
    return PrototypeWordController::prototypeStringFromString(string, language, error);
}

// Asks the engine for the word and, if an offline engine simply does not find it, asks once more
// with the word's base form. A missing engine, or one that offers no dictionary lookup, is
// reported as an error.
OptString QZDictionaryTranslationController::dictionaryWithString(
    const OptString& string, const OptString& from, const OptString& to, NSErrorPtr* error,
    DictionaryTranslationEngineType type) const {
    BaseDictionaryTranslationEngine* engine = classWithEngineType(type);
    if (!engine) {
        reportError(error, kControllerErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "class is nil", ErrorStore::kAlways);
        return std::nullopt;
    }
    // Dictionary lookup is an interface of its own that an engine may lack, so it is asked for at
    // run time.
    auto* lookUp = dynamic_cast<DictionaryProtocol*>(engine);
    if (!lookUp) {
        reportError(error, kControllerErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "dictionary does not conform to DictionaryProtocol", ErrorStore::kAlways);
        return std::nullopt;
    }
    NSErrorPtr local;
    // The steps below depend on whether the lookup set an error, so a local slot stands in when
    // the caller gives none. Clearing it keeps an error from an earlier call from being taken for
    // one from this lookup.
    NSErrorPtr* slot = error ? error : &local;
    *slot = nullptr;
    OptString result = lookUp->dictionaryWithString(string, from, to, slot);
    // An empty string counts as a result here and stops the search; only an absent one leads to
    // the base form.
    if (result) return result;
    // An error ends the search, and so does a miss by an online engine. Only a miss without an
    // error goes on.
    if (*slot || isOnlineEngineWithDictionaryTranslationEngineType(type)) return std::nullopt;
    OptString base = prototypeOf(string, from, slot);
    if (!base) {
        // An error set by prototypeOf is kept; the general one is added only if it gave no reason.
        if (!*slot)
            reportError(slot, kControllerErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                        "prototypeString is nil");
        return std::nullopt;
    }
    return lookUp->dictionaryWithString(base, from, to, slot);
}

OptString QZDictionaryTranslationController::translationWithString(
    const OptString& string, const OptString& from, const OptString& to, NSErrorPtr* error,
    DictionaryTranslationEngineType type) const {
    // dynamic_cast of a null pointer gives null, so a missing engine and one without translation
    // end in the same error. Unlike dictionaryWithString, this method neither clears the error
    // slot nor tries the base form.
    auto* translator = dynamic_cast<TranslationProtocol*>(classWithEngineType(type));
    if (!translator) {
        reportError(error, kControllerErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "does not conform to TranslationProtocol", ErrorStore::kAlways);
        return std::nullopt;
    }
    return translator->translationWithString(string, from, to, error);
}

// Runs a whole search for the dictionary preference on the calling thread: the completion, if
// there is one, is called once, before this method returns. Its arguments are whether the online
// fallback was used, the page, the dictionary result and the translation.
void QZDictionaryTranslationController::styledHTMLResultWithOriginal(const OptString& original,
                                                                     NSErrorPtr* error,
                                                                     const Completion& completion) const {
    // Refusals reach the completion too, with false and three absent values. __LINE__ is taken
    // inside the lambda, so they all carry the same line number and differ by their detail text.
    auto refuse = [&](std::int64_t code, const char* detail) {
        reportError(error, kControllerErrorDomain, code, __LINE__, detail, ErrorStore::kAlways);
        if (completion) completion(false, std::nullopt, std::nullopt, std::nullopt);
    };
    if (!original || original->empty())
        return refuse(foundation::kErrorCodeParameterInvalidity, "original cannot be nil or empty");
    // The pair is copied once at the start, so a change of preference during the search does not
    // mix two pairs. A null preference becomes type none without languages.
    QZLanguagePreferencePtr preference = dictionaryLanguagePreference();
    QZLanguagePreference::Snapshot pair =
        preference ? preference->snapshot() : QZLanguagePreference::Snapshot{kEngineTypeNone, {}, {}};
    DictionaryTranslationEngineType type = pair.engineType;
    // Tested before the type, so a search with neither type nor languages is refused for its
    // languages. Special dictionaries go on without a pair.
    if ((!pair.fromLanguage || !pair.toLanguage) && !isSpecial(type))
        return refuse(foundation::kErrorCodeOperationFailed, "fromLanguage or toLanguage cannot be nil.");
    if (type == kEngineTypeNone)
        return refuse(foundation::kErrorCodeOperationFailed, "engineType cannot be unknown");

    // The order matters for the error: the dictionary lookup clears the slot before asking its
    // engine, so running it second would wipe an error left by the translation.
    OptString dictionaryResult =
        dictionaryWithString(original, pair.fromLanguage, pair.toLanguage, error, type);
    OptString translationResult =
        translationWithString(original, pair.fromLanguage, pair.toLanguage, error, type);
    // translationWithString has no base-form retry of its own, so it is made here, and for online
    // engines as well.
    if (!translationResult || translationResult->empty()) {
        OptString base = prototypeOf(original, pair.fromLanguage, error);
        translationResult = translationWithString(base, pair.fromLanguage, pair.toLanguage, error, type);
    }
    bool fallback = false;
    std::int64_t usingOnline =
        foundation::QZSettings::integerValueWithKey(kUsingOnlineDictionaryWhenOfflineFailedKey);
    // All conditions must hold: no dictionary result, an engine that is neither special nor
    // online, and the setting turned on. The kMissingInteger value is tested separately so that a
    // missing setting is not read as on. A translation found offline does not prevent the
    // fallback.
    if ((!dictionaryResult || dictionaryResult->empty()) && !isSpecial(type) &&
        !isOnlineEngineWithDictionaryTranslationEngineType(type) && usingOnline != 0 &&
        usingOnline != foundation::QZSettingsController::kMissingInteger) {
        fallback = true;
        // Changing the type also makes the online engine build the page below. Both results are
        // replaced, so a translation found offline is dropped, even if the online engine finds
        // none.
        type = kEngineTypeDefaultOnline;
        dictionaryResult = dictionaryWithString(original, pair.fromLanguage, pair.toLanguage, error, type);
        translationResult = translationWithString(original, pair.fromLanguage, pair.toLanguage, error, type);
    }
    OptString page;
    // An engine that has gone missing leaves the page absent, but the completion still receives
    // the results.
    if (BaseDictionaryTranslationEngine* engine = classWithEngineType(type))
        page = engine->styledHTMLResultWithDictionaryResult(dictionaryResult, translationResult,
                                                            pair.fromLanguage, pair.toLanguage, error);
    if (completion) completion(fallback, page, dictionaryResult, translationResult);
}

// Turns the completion into a return value. The lambda writes to local variables by reference,
// which works because the search calls it before returning. After a refusal both the page and
// *translation are absent.
OptString QZDictionaryTranslationController::htmlOfDictionaryWithOriginal(const OptString& original,
                                                                          OptString* translation,
                                                                          NSErrorPtr* error) {
    OptString page;
    sharedInstance().styledHTMLResultWithOriginal(
        original, error, [&](bool, const OptString& html, const OptString&, const OptString& translated) {
            page = html;
            if (translation) *translation = translated;
        });
    return page;
}

namespace {

// The common first step of the three speech methods: finds the system speech engine and checks
// that it can speak. Null means the error has already been reported, so callers simply do nothing.
TextToSpeechProtocol* speechEngine(const QZDictionaryTranslationController& registry, NSErrorPtr* error) {
    BaseDictionaryTranslationEngine* engine = registry.classWithEngineType(kEngineTypeSystemSpeech);
    if (!engine) {
        reportError(error, kControllerErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "class is nil");
        return nullptr;
    }
    auto* speech = dynamic_cast<TextToSpeechProtocol*>(engine);
    if (!speech)
        reportError(error, kControllerErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                    "dictionary does not conform to protocol");
    return speech;
}

}  // namespace

// The error tells only that no speech engine was found; nothing that happens during speaking is
// reported through it.
void QZDictionaryTranslationController::textToSpeechWithString(const OptString& string,
                                                               const OptString& language,
                                                               TextToSpeechControllerDelegate* delegate,
                                                               NSErrorPtr* error) const {
    if (TextToSpeechProtocol* speech = speechEngine(*this, error))
        speech->textToSpeechWithString(string, language, delegate);
}

void QZDictionaryTranslationController::textToSpeechWithURL(const OptString& url, NSErrorPtr* error) const {
    if (TextToSpeechProtocol* speech = speechEngine(*this, error)) speech->textToSpeechWithURL(url);
}

void QZDictionaryTranslationController::textToSpeechStopWithError(NSErrorPtr* error) const {
    if (TextToSpeechProtocol* speech = speechEngine(*this, error)) speech->textToSpeechStop();
}

// The plain pointer is used after the lock is released, so a repository must stay alive while
// queries may still be running, even after another one has been set.
BaseDictionaryDataSourceRepositoryProtocol* QZDictionaryTranslationController::classOfDataSourceRepository()
    const {
    std::lock_guard lock(mu_);
    return repository_;
}

void QZDictionaryTranslationController::setClassOfDataSourceRepository(
    BaseDictionaryDataSourceRepositoryProtocol* repository) {
    std::lock_guard lock(mu_);
    repository_ = repository;
}

// Returns a copy, so callers can walk the list without holding the lock.
std::optional<StringList> QZDictionaryTranslationController::arrayOfAvailableOCRLanguages() const {
    std::lock_guard lock(mu_);
    return ocrLanguages_;
}

// An absent list and an empty one have the same effect: fromLanguages is empty for all engines,
// and the pair tests answer false.
void QZDictionaryTranslationController::setArrayOfAvailableOCRLanguages(std::optional<StringList> languages) {
    std::lock_guard lock(mu_);
    ocrLanguages_ = std::move(languages);
}

// Each use defines a getter and a setter that hold mu_ just for copying or replacing the shared
// pointer. The object behind it is shared, not copied, so a change made through one pointer is
// seen through the others. A setter does not write to the settings; that takes a call to the
// matching save method.
#define QZ_PREFERENCE_ACCESSORS(Type, getter, setter, member) \
    Type QZDictionaryTranslationController::getter() const {  \
        std::lock_guard lock(mu_);                            \
        return member;                                        \
    }                                                         \
    void QZDictionaryTranslationController::setter(Type p) {  \
        std::lock_guard lock(mu_);                            \
        member = std::move(p);                                \
    }
QZ_PREFERENCE_ACCESSORS(QZLanguagePreferencePtr, dictionaryLanguagePreference,
                        setDictionaryLanguagePreference, dictionaryPreference_)
QZ_PREFERENCE_ACCESSORS(QZLanguagePreferencePtr, translationLanguagePreference,
                        setTranslationLanguagePreference, translationPreference_)
QZ_PREFERENCE_ACCESSORS(QZSpecialDictionaryPreferencePtr, starDictPreference, setStarDictPreference,
                        starDictPreference_)
QZ_PREFERENCE_ACCESSORS(QZSpecialDictionaryPreferencePtr, lingoesPreference, setLingoesPreference,
                        lingoesPreference_)
#undef QZ_PREFERENCE_ACCESSORS

void QZDictionaryTranslationController::saveDictionaryLanguagePreference() {
    // The getter releases mu_ before archiving starts, so the settings are written without the
    // lock.
    save(kDictionaryLanguagePreferenceKey, dictionaryLanguagePreference());
}
void QZDictionaryTranslationController::loadDictionaryLanguagePreference() {
    // The member is passed by reference together with its mutex; load locks it itself, so mu_ must
    // not be held by the caller.
    load(kDictionaryLanguagePreferenceKey, dictionaryPreference_, mu_);
}
void QZDictionaryTranslationController::saveTranslationLanguagePreference() {
    save(kTranslationLanguagePreferenceKey, translationLanguagePreference());
}
void QZDictionaryTranslationController::loadTranslationLanguagePreference() {
    load(kTranslationLanguagePreferenceKey, translationPreference_, mu_);
}
void QZDictionaryTranslationController::saveStarDictPreference() {
    save(kStarDictPreferenceKey, starDictPreference());
}
void QZDictionaryTranslationController::loadStarDictPreference() {
    load(kStarDictPreferenceKey, starDictPreference_, mu_);
}
void QZDictionaryTranslationController::saveLingoesPreference() {
    save(kLingoesPreferenceKey, lingoesPreference());
}
void QZDictionaryTranslationController::loadLingoesPreference() {
    load(kLingoesPreferenceKey, lingoesPreference_, mu_);
}

// Four separate writes, not one transaction: a change made by another thread in between can reach
// some of them and miss others.
void QZDictionaryTranslationController::saveAllSharedPreferenceToSetting() {
    saveDictionaryLanguagePreference();
    saveTranslationLanguagePreference();
    saveStarDictPreference();
    saveLingoesPreference();
}

// Replaces the objects, so code that still holds an older pointer keeps working on the old
// preference. Unlike the constructor, this neither fills in defaults nor saves.
void QZDictionaryTranslationController::loadAllSharedPreferenceFromSetting() {
    loadDictionaryLanguagePreference();
    loadTranslationLanguagePreference();
    loadStarDictPreference();
    loadLingoesPreference();
}

}  // namespace dictionary
