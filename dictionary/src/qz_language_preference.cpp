// The preference objects and the base-form reduction of phrases.
#include "dictionary/qz_language_preference.h"

#include <nlohmann/json.hpp>

#include "dictionary_errors.h"
#include "ocrfront/ocr_languages.h"
#include "ocrfront/qz_ocr_controller.h"
#include "platform/once.h"

namespace dictionary {

namespace {

using LanguageMap = std::map<DictionaryTranslationEngineType, std::string>;

// A language map is kept in the archive as a JSON object from engine type (decimal) to identifier.
std::string encodeMap(const LanguageMap& map) {
    // An explicit object makes an empty map encode as "{}". A default json value would be written
    // as null, which decodeMap refuses because it is not an object.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [type, language] : map)
        j[std::to_string(type)] = language;
    return j.dump();
}

// An absent text counts as an empty map and succeeds, while malformed text returns false. On
// false, `out` may hold the entries read before the bad one, so the caller has to drop it.
bool decodeMap(const std::optional<std::string>& text, LanguageMap& out) {
    out.clear();
    if (!text) return true;
    // With exceptions switched off, text that does not parse gives a discarded value, and the
    // is_object test below refuses it together with arrays and plain values.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) return false;
        char* end = nullptr;
        long type = std::strtol(it.key().c_str(), &end, 10);
        // The whole key has to be a decimal number: for "12x" `end` stops at the x. The empty key
        // needs its own test, since strtol then leaves `end` at the terminating zero. The range
        // test comes before the cast because long can be wider than 32 bits.
        if (it.key().empty() || *end || type < INT32_MIN || type > INT32_MAX) return false;
        out[static_cast<DictionaryTranslationEngineType>(type)] = it.value().get<std::string>();
    }
    return true;
}

OptString find(const LanguageMap& map, DictionaryTranslationEngineType type) {
    auto it = map.find(type);
    // The identifier is copied out of the map, so the result stays valid after the caller has
    // released mu_.
    return it == map.end() ? std::nullopt : OptString(it->second);
}

}  // namespace

void QZLanguagePreference::registerClass() {
    static platform::OnceGuard once;
    once.run([] {
        platform::registerKeyedClass(
            kClassName, [](platform::KeyedUnarchiver& coder) -> platform::KeyedCodingPtr {
                auto p = std::make_shared<QZLanguagePreference>();
                // The new object is not yet shared with another thread, so its fields are filled
                // without taking mu_.
                p->engineType_ = coder.decodeInt32("engineType");
                if (!decodeMap(coder.decodeString("fromLanguageDictionary"), p->from_) ||
                    !decodeMap(coder.decodeString("toLanguageDictionary"), p->to_)) {
                    coder.failWithReason("a language dictionary is not a map of engine types to languages");
                    return nullptr;
                }
                return p;
            });
    });
}

void QZLanguagePreference::setFromLanguage(const OptString& language, DictionaryTranslationEngineType type) {
    // A null language leaves the stored one in place, so an entry cannot be cleared through this
    // setter. The "none" engine type gets no entry either.
    if (!language || type == kEngineTypeNone) return;
    std::lock_guard lock(mu_);
    from_[type] = *language;
}

void QZLanguagePreference::setToLanguage(const OptString& language, DictionaryTranslationEngineType type) {
    if (!language || type == kEngineTypeNone) return;
    std::lock_guard lock(mu_);
    to_[type] = *language;
}

OptString QZLanguagePreference::fromLanguageOfEngineType(DictionaryTranslationEngineType type) const {
    std::lock_guard lock(mu_);
    return find(from_, type);
}

OptString QZLanguagePreference::toLanguageOfEngineType(DictionaryTranslationEngineType type) const {
    std::lock_guard lock(mu_);
    return find(to_, type);
}

OptString QZLanguagePreference::fromLanguage() const {
    // The engine type and the language are read under two separate locks. A caller that needs both
    // to belong together uses snapshot(), which reads them under one.
    return fromLanguageOfEngineType(engineType());
}
OptString QZLanguagePreference::toLanguage() const {
    return toLanguageOfEngineType(engineType());
}
void QZLanguagePreference::setFromLanguage(const OptString& language) {
    // While the engine type is kEngineTypeNone, the overload called here ignores the language.
    setFromLanguage(language, engineType());
}
void QZLanguagePreference::setToLanguage(const OptString& language) {
    setToLanguage(language, engineType());
}

DictionaryTranslationEngineType QZLanguagePreference::engineType() const {
    std::lock_guard lock(mu_);
    return engineType_;
}

void QZLanguagePreference::setEngineType(DictionaryTranslationEngineType type) {
    std::lock_guard lock(mu_);
    engineType_ = type;
}

QZLanguagePreference::Snapshot QZLanguagePreference::snapshot() const {
    std::lock_guard lock(mu_);
    // The lookups go to the maps directly, because mu_ is already held and the public getters
    // would lock it again. All three values therefore describe the same moment.
    return {engineType_, find(from_, engineType_), find(to_, engineType_)};
}

void QZLanguagePreference::encodeWithCoder(platform::KeyedArchiver& coder) const {
    std::lock_guard lock(mu_);
    // The three key names must stay equal to those registerClass reads, or existing archives lose
    // their values.
    coder.encodeInt32(engineType_, "engineType");
    coder.encodeString(encodeMap(from_), "fromLanguageDictionary");
    coder.encodeString(encodeMap(to_), "toLanguageDictionary");
}

void QZSpecialDictionaryPreference::registerClass() {
    // The preference holds an array of these models, so their class is registered before a
    // preference can be decoded.
    BaseSpecialDictionaryModel::registerClass();
    static platform::OnceGuard once;
    once.run([] {
        platform::registerKeyedClass(
            kClassName, [](platform::KeyedUnarchiver& coder) -> platform::KeyedCodingPtr {
                auto p = std::make_shared<QZSpecialDictionaryPreference>();
                p->models_ = coder.decodeArrayOfClass<BaseSpecialDictionaryModel>("dictionaryModelArray");
                p->currentID_ = coder.decodeString("currentDictionaryID");
                // One check after both reads covers a failure in either, and a half-read
                // preference is not handed out.
                return coder.failed() ? nullptr : p;
            });
    });
}

std::vector<BaseSpecialDictionaryModelPtr> QZSpecialDictionaryPreference::dictionaryModelArray() const {
    std::lock_guard lock(mu_);
    // The list is copied under the lock, so a caller can walk it while others change the original.
    // The models it points to are shared, not copied.
    return models_;
}

void QZSpecialDictionaryPreference::setDictionaryModelArray(
    std::vector<BaseSpecialDictionaryModelPtr> models) {
    std::lock_guard lock(mu_);
    // The current ID is left as it was. If none of the new models carries it,
    // currentDictionaryName() gives null.
    models_ = std::move(models);
}

void QZSpecialDictionaryPreference::addDictionaryModel(BaseSpecialDictionaryModelPtr model) {
    std::lock_guard lock(mu_);
    models_.push_back(std::move(model));
}

OptString QZSpecialDictionaryPreference::currentDictionaryID() const {
    std::lock_guard lock(mu_);
    return currentID_;
}

void QZSpecialDictionaryPreference::setCurrentDictionaryID(const OptString& id) {
    std::lock_guard lock(mu_);
    currentID_ = id;
}

// The caller must hold mu_, which this method does not take itself. The result is null when no
// dictionary is selected or when the selected ID matches no model.
OptString QZSpecialDictionaryPreference::currentNameLocked() const {
    if (!currentID_) return std::nullopt;
    for (const auto& m : models_)
        if (m && m->dictionaryID == currentID_) return m->displayName;
    return std::nullopt;
}

OptString QZSpecialDictionaryPreference::currentDictionaryName() const {
    std::lock_guard lock(mu_);
    return currentNameLocked();
}

void QZSpecialDictionaryPreference::removeDictionaryModelWithID(const OptString& id) {
    std::lock_guard lock(mu_);
    // The current dictionary cannot be removed; another one has to be selected first.
    if (!id || id == currentID_) return;
    for (auto it = models_.begin(); it != models_.end(); ++it)
        if (*it && (*it)->dictionaryID == id) {
            // Erasing invalidates the iterator, so the method returns at once. With duplicate IDs,
            // just the first match goes.
            models_.erase(it);
            return;
        }
}

void QZSpecialDictionaryPreference::removeDictionaryModelWithDisplayName(const OptString& name) {
    std::lock_guard lock(mu_);
    // The comparison is by name, so another dictionary that shares the current one's display name
    // is kept as well. The locked variant is used because mu_ is already held.
    if (!name || name == currentNameLocked()) return;
    for (auto it = models_.begin(); it != models_.end(); ++it)
        if (*it && (*it)->displayName == name) {
            models_.erase(it);
            return;
        }
}

void QZSpecialDictionaryPreference::encodeWithCoder(platform::KeyedArchiver& coder) const {
    std::lock_guard lock(mu_);
    coder.encodeArray(models_, "dictionaryModelArray");
    coder.encodeString(currentID_, "currentDictionaryID");
}

OptString PrototypeWordController::prototypeWordFromString(const OptString& word,
                                                           const OptString& languageID) {
    if (!word) return std::nullopt;
    return ocrfront::QZOCRController::sharedInstance().prototypeWordFromString(
        *word, ocrfront::modeMaskFromString(languageID));
}

OptString PrototypeWordController::prototypeStringFromString(const OptString& phrase,
                                                             const OptString& language, NSErrorPtr* error) {
    if (!phrase || !language) {
        reportError(error, "PrototypeWordController", foundation::kErrorCodeParameterInvalidity, __LINE__,
                    "string or language is nil", ErrorStore::kAlways);
        return std::nullopt;
    }
    std::string result;
    std::size_t start = 0;
    // The phrase is cut at single spaces and each part is reduced on its own. Two spaces in a row
    // give an empty part, which is copied as it is, so "a  b" keeps both spaces.
    while (true) {
        std::size_t space = phrase->find(' ', start);
        std::string part =
            phrase->substr(start, space == std::string::npos ? std::string::npos : space - start);
        OptString base = part.empty() ? std::nullopt : prototypeWordFromString(part, language);
        // A part without a base form stays in the result unchanged.
        result += base ? *base : part;
        result += ' ';
        if (space == std::string::npos) break;
        start = space + 1;
    }
    // Each round appends a space, also for an empty phrase, so there is one surplus space at the
    // end to take off.
    result.pop_back();
    return result;
}

}  // namespace dictionary
