// The data-source repository the registry asks for database paths and language filters, its base answers,
// and the default repository of the offline engines' folders.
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

// Where the offline engines' data lives: imported StarDict and Lingoes dictionaries under the documents
// folder ("Dictionarys/starDict/ID", "Dictionarys/lingoes/ID"), and the Dr.Eye, TranStar and Collins
// folders in the resource folder by language pair. Every engine type counts as valid.
class DefaultDictionaryDataSourceRepository : public BaseDictionaryDataSourceRepository {
  public:
    static DefaultDictionaryDataSourceRepository& sharedInstance();
    bool isDictoinaryValidWithEngineType(DictionaryTranslationEngineType) const override { return true; }
    bool isDictoinaryValidWithEngineType(DictionaryTranslationEngineType, const OptString&) const override {
        return true;
    }
    // The folder of an imported dictionary; an empty ID gives the root of its kind. An ID that is not a
    // GUID names no folder (IDs come from stored settings, and a folder is removed by its ID).
    OptString dbPathOfStarDictWithDictionaryID(const OptString& id, NSErrorPtr* error) const override;
    OptString dbPathOfLingoesWithDictionaryID(const OptString& id, NSErrorPtr* error) const override;
    OptString dbPathWithEngineType(DictionaryTranslationEngineType type, const OptString& from,
                                   const OptString& to, NSErrorPtr* error) const override;
    OptString dbPathWithDrEyeFromLanguage(const OptString& from, const OptString& to,
                                          NSErrorPtr* error) const;
    OptString dbPathWithTranStarFromLanguage(const OptString& from, const OptString& to,
                                             NSErrorPtr* error) const;
    OptString dbPathWithCollinsFromLanguage(const OptString& from, const OptString& to,
                                            NSErrorPtr* error) const;
};

}  // namespace dictionary
