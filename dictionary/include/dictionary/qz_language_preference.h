// The registry's preference objects: per engine type, the source and destination language the person
// chose and the current engine type (QZLanguagePreference); the imported dictionaries of one kind and the
// current one (QZSpecialDictionaryPreference). Both are keyed archives. The window changes them on the main
// thread while a search reads them on its own, so every access holds the object's lock.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/dictionary_engine_protocols.h"
#include "dictionary/imported_dictionary_model.h"
#include "platform/keyed_coder.h"

namespace dictionary {

class QZLanguagePreference : public platform::KeyedCoding {
  public:
    static constexpr const char* kClassName = "QZLanguagePreference";
    static void registerClass();

    // A nothing language or engine type 0 stores nothing.
    void setFromLanguage(const OptString& language, DictionaryTranslationEngineType type);
    void setToLanguage(const OptString& language, DictionaryTranslationEngineType type);
    OptString fromLanguageOfEngineType(DictionaryTranslationEngineType type) const;
    OptString toLanguageOfEngineType(DictionaryTranslationEngineType type) const;

    // The same for the current engine type.
    OptString fromLanguage() const;
    OptString toLanguage() const;
    void setFromLanguage(const OptString& language);
    void setToLanguage(const OptString& language);

    DictionaryTranslationEngineType engineType() const;
    void setEngineType(DictionaryTranslationEngineType type);

    // Engine type, source and destination read together, as a search needs them.
    struct Snapshot {
        DictionaryTranslationEngineType engineType;
        OptString fromLanguage;
        OptString toLanguage;
    };
    Snapshot snapshot() const;

    std::string className() const override { return kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

  private:
    mutable std::mutex mu_;
    std::map<DictionaryTranslationEngineType, std::string> from_;
    std::map<DictionaryTranslationEngineType, std::string> to_;
    DictionaryTranslationEngineType engineType_ = kEngineTypeNone;
};
using QZLanguagePreferencePtr = std::shared_ptr<QZLanguagePreference>;

class QZSpecialDictionaryPreference : public platform::KeyedCoding {
  public:
    static constexpr const char* kClassName = "QZSpecialDictionaryPreference";
    static void registerClass();

    std::vector<BaseSpecialDictionaryModelPtr> dictionaryModelArray() const;
    void setDictionaryModelArray(std::vector<BaseSpecialDictionaryModelPtr> models);
    void addDictionaryModel(BaseSpecialDictionaryModelPtr model);
    OptString currentDictionaryID() const;
    void setCurrentDictionaryID(const OptString& id);
    // The display name of the first model with the current ID.
    OptString currentDictionaryName() const;
    // Removes the first model with the ID (or name), unless it is the current one.
    void removeDictionaryModelWithID(const OptString& id);
    void removeDictionaryModelWithDisplayName(const OptString& name);

    std::string className() const override { return kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

  private:
    OptString currentNameLocked() const;
    mutable std::mutex mu_;
    std::vector<BaseSpecialDictionaryModelPtr> models_;
    OptString currentID_;
};
using QZSpecialDictionaryPreferencePtr = std::shared_ptr<QZSpecialDictionaryPreference>;

// Base forms of words through the OCR front's language resources.
struct PrototypeWordController {
    // Each space-separated word of the phrase by its base form, or as written when it has none.
    static OptString prototypeStringFromString(const OptString& phrase, const OptString& language,
                                               NSErrorPtr* error);
    static OptString prototypeWordFromString(const OptString& word, const OptString& languageID);
};

}  // namespace dictionary
