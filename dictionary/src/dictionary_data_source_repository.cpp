// The base answers of the data-source repository.
#include "dictionary/dictionary_data_source_repository.h"

#include "platform/once.h"

namespace dictionary {

namespace {

OptString notOverridden(NSErrorPtr* error, unsigned long line) {
    foundation::NSErrorCustom::makeError(error, "BaseDictionaryDataSourceRepository",
                                         foundation::kErrorCodeParameterInvalidity, line,
                                         platform::Value("subclass should override this method."), true,
                                         false, "%s", foundation::kReasonParameterInvalidity);
    return std::nullopt;
}

}  // namespace

StringList BaseDictionaryDataSourceRepository::arrayOfAvailableLanguagesWithEngineType(
    DictionaryTranslationEngineType, const StringList& languages, bool, const OptString&) const {
    return languages;
}

OptString BaseDictionaryDataSourceRepository::dbPathWithEngineType(DictionaryTranslationEngineType,
                                                                   const OptString&, const OptString&,
                                                                   NSErrorPtr* error) const {
    return notOverridden(error, __LINE__);
}

OptString BaseDictionaryDataSourceRepository::dbPathOfStarDictWithDictionaryID(const OptString&,
                                                                               NSErrorPtr* error) const {
    return notOverridden(error, __LINE__);
}

OptString BaseDictionaryDataSourceRepository::dbPathOfLingoesWithDictionaryID(const OptString&,
                                                                              NSErrorPtr* error) const {
    return notOverridden(error, __LINE__);
}

bool BaseDictionaryDataSourceRepository::isDictoinaryValidWithEngineType(
    DictionaryTranslationEngineType) const {
    return false;
}

bool BaseDictionaryDataSourceRepository::isDictoinaryValidWithEngineType(DictionaryTranslationEngineType,
                                                                         const OptString&) const {
    return false;
}

DefaultDictionaryDataSourceRepository& DefaultDictionaryDataSourceRepository::sharedInstance() {
    return platform::sharedInstanceOf<DefaultDictionaryDataSourceRepository>();
}

}  // namespace dictionary
