// The data-source repository the registry asks for database paths and language filters, its base answers,
// and the stand-in repository the window uses until the offline dictionaries land.
#pragma once

#include "dictionary/dictionary_engine_protocols.h"

namespace dictionary {

class BaseDictionaryDataSourceRepositoryProtocol {
  public:
    virtual ~BaseDictionaryDataSourceRepositoryProtocol() = default;
    // The languages of `languages` that the installed data can serve.
    virtual StringList arrayOfAvailableLanguagesWithEngineType(DictionaryTranslationEngineType type,
                                                               const StringList& languages,
                                                               bool isFromLanguages,
                                                               const OptString& sourceLanguageID) const = 0;
    virtual OptString dbPathWithEngineType(DictionaryTranslationEngineType type, const OptString& from,
                                           const OptString& to, NSErrorPtr* error) const = 0;
    virtual OptString dbPathOfStarDictWithDictionaryID(const OptString& id, NSErrorPtr* error) const = 0;
    virtual OptString dbPathOfLingoesWithDictionaryID(const OptString& id, NSErrorPtr* error) const = 0;
    virtual bool isDictoinaryValidWithEngineType(DictionaryTranslationEngineType type) const = 0;
    virtual bool isDictoinaryValidWithEngineType(DictionaryTranslationEngineType type,
                                                 const OptString& language) const = 0;
};

// The default answers: the language list unchanged, no paths ("subclass should override this method."),
// no valid engine.
class BaseDictionaryDataSourceRepository : public BaseDictionaryDataSourceRepositoryProtocol {
  public:
    StringList arrayOfAvailableLanguagesWithEngineType(DictionaryTranslationEngineType type,
                                                       const StringList& languages, bool isFromLanguages,
                                                       const OptString& sourceLanguageID) const override;
    OptString dbPathWithEngineType(DictionaryTranslationEngineType type, const OptString& from,
                                   const OptString& to, NSErrorPtr* error) const override;
    OptString dbPathOfStarDictWithDictionaryID(const OptString& id, NSErrorPtr* error) const override;
    OptString dbPathOfLingoesWithDictionaryID(const OptString& id, NSErrorPtr* error) const override;
    bool isDictoinaryValidWithEngineType(DictionaryTranslationEngineType type) const override;
    bool isDictoinaryValidWithEngineType(DictionaryTranslationEngineType type,
                                         const OptString& language) const override;
};

// Until the offline data sources exist: every engine type is valid and languages pass the base's filter.
class DefaultDictionaryDataSourceRepository : public BaseDictionaryDataSourceRepository {
  public:
    static DefaultDictionaryDataSourceRepository& sharedInstance();
    bool isDictoinaryValidWithEngineType(DictionaryTranslationEngineType) const override { return true; }
    bool isDictoinaryValidWithEngineType(DictionaryTranslationEngineType, const OptString&) const override {
        return true;
    }
};

}  // namespace dictionary
