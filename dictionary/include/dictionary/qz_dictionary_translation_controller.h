// QZDictionaryTranslationController: the one way from the dictionary window to the dictionary, translation
// and speech engines. It maps engine types to engine classes, answers which languages and pairs an engine
// offers, keeps the four preferences in the settings store, and runs the search that turns a word into one
// styled page (look-up, translation, base-form retry, offline-to-online fallback, page assembly).
#pragma once

#include <functional>
#include <mutex>

#include "dictionary/base_dictionary_translation_engine.h"
#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/qz_language_preference.h"

namespace dictionary {

// Settings keys of the registry.
inline constexpr const char* kDictionaryLanguagePreferenceKey =
    "QZDictionaryTranslationController_DictionaryLanguagePreference";
inline constexpr const char* kTranslationLanguagePreferenceKey =
    "QZDictionaryTranslationController_TranslationLanguagePreference";
inline constexpr const char* kStarDictPreferenceKey = "QZDictionaryTranslationController_StarDictPreference";
inline constexpr const char* kLingoesPreferenceKey = "QZDictionaryTranslationController_LingoesPreference";
inline constexpr const char* kUsingOnlineDictionaryWhenOfflineFailedKey =
    "QZDictionaryTranslationController_UsingOnlineDictionaryWhenOfflineFailed";

// The engine class of a class name: its shared instance, or null when the system has no such class.
BaseDictionaryTranslationEngine* engineClassNamed(const std::string& className);
// Puts an engine under a class name (null removes it): the built-in engines, and fakes in tests.
void setEngineClassNamed(const std::string& className, BaseDictionaryTranslationEngine* engine);

class QZDictionaryTranslationController {
  public:
    // fallbackUsed, page, dictionary result, translation result.
    using Completion = std::function<void(bool, const OptString&, const OptString&, const OptString&)>;

    // Loads the four preferences from the settings store, makes the missing ones and stores all four.
    QZDictionaryTranslationController();
    static QZDictionaryTranslationController& sharedInstance();

    // Engines and names.
    BaseDictionaryTranslationEngine* classWithEngineType(DictionaryTranslationEngineType type) const;
    OptString engineNameFromEngineType(DictionaryTranslationEngineType type) const;
    DictionaryTranslationEngineType engineTypeFromEngineName(const OptString& name) const;
    static bool isOnlineEngineWithDictionaryTranslationEngineType(DictionaryTranslationEngineType type);
    static const std::vector<DictionaryTranslationEngineType>& availableEngineTypes();
    bool isDictionaryTranslationEngineValid(DictionaryTranslationEngineType type) const;
    std::optional<StringList> supportDictionaryEngineNames() const;
    std::optional<StringList> supportedDictionaryEngineNamesWithFromLanguage(const OptString& from,
                                                                             const OptString& to) const;
    StringList supportTranslationEngineNames() const;

    // Language capability.
    StringList supportDictionaryFromLanguagesWithEngineType(DictionaryTranslationEngineType type) const;
    StringList supportTranslationFromLanguagesWithEngineType(DictionaryTranslationEngineType type) const;
    StringList supportDictionaryToLanguagesWithEngineType(DictionaryTranslationEngineType type,
                                                          const OptString& from) const;
    StringList supportTranslationToLanguagesWithEngineType(DictionaryTranslationEngineType type,
                                                           const OptString& from) const;
    StringList supportTextToSpeechLanguagesWithEngineType(DictionaryTranslationEngineType type) const;
    bool isDictionaryEngine(DictionaryTranslationEngineType type, const OptString& from,
                            const OptString& to) const;
    bool isTranslationEngine(DictionaryTranslationEngineType type, const OptString& from,
                             const OptString& to) const;
    bool isTextToSpeechEngine(DictionaryTranslationEngineType type, const OptString& language) const;
    bool isSwitchableDictionaryLanguagePairWithFromLangauge(const OptString& from, const OptString& to,
                                                            DictionaryTranslationEngineType type) const;
    bool isSwitchableTranslationLanguagePairWithFromLangauge(const OptString& from, const OptString& to,
                                                             DictionaryTranslationEngineType type) const;
    StringList supportDictionaryFromLanguagesWithCurrentPreference() const;
    StringList supportDictionaryToLanguagesWithCurrentPreference() const;
    StringList supportTranslationFromLanguagesWithCurrentPreference() const;
    StringList supportTranslationToLanguagesWithCurrentPreference() const;

    // Look-up and search.
    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error, DictionaryTranslationEngineType type) const;
    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) const {
        return dictionaryWithString(string, from, to, error, kEngineTypeDefaultOnline);
    }
    OptString translationWithString(const OptString& string, const OptString& from, const OptString& to,
                                    NSErrorPtr* error, DictionaryTranslationEngineType type) const;
    // Calls `completion` once, on this thread, before it returns.
    void styledHTMLResultWithOriginal(const OptString& original, NSErrorPtr* error,
                                      const Completion& completion) const;
    static OptString htmlOfDictionaryWithOriginal(const OptString& original, OptString* translation,
                                                  NSErrorPtr* error);

    // Speech, through the speech engine (type 12).
    void textToSpeechWithString(const OptString& string, const OptString& language,
                                TextToSpeechControllerDelegate* delegate, NSErrorPtr* error) const;
    void textToSpeechWithURL(const OptString& url, NSErrorPtr* error) const;
    void textToSpeechStopWithError(NSErrorPtr* error) const;

    // Properties.
    BaseDictionaryDataSourceRepositoryProtocol* classOfDataSourceRepository() const;
    void setClassOfDataSourceRepository(BaseDictionaryDataSourceRepositoryProtocol* repository);
    std::optional<StringList> arrayOfAvailableOCRLanguages() const;
    void setArrayOfAvailableOCRLanguages(std::optional<StringList> languages);
    QZLanguagePreferencePtr dictionaryLanguagePreference() const;
    QZLanguagePreferencePtr translationLanguagePreference() const;
    QZSpecialDictionaryPreferencePtr starDictPreference() const;
    QZSpecialDictionaryPreferencePtr lingoesPreference() const;
    void setDictionaryLanguagePreference(QZLanguagePreferencePtr p);
    void setTranslationLanguagePreference(QZLanguagePreferencePtr p);
    void setStarDictPreference(QZSpecialDictionaryPreferencePtr p);
    void setLingoesPreference(QZSpecialDictionaryPreferencePtr p);

    // Preferences in the settings store.
    void saveAllSharedPreferenceToSetting();
    void loadAllSharedPreferenceFromSetting();
    void saveDictionaryLanguagePreference();
    void loadDictionaryLanguagePreference();
    void saveTranslationLanguagePreference();
    void loadTranslationLanguagePreference();
    void saveStarDictPreference();
    void loadStarDictPreference();
    void saveLingoesPreference();
    void loadLingoesPreference();

  private:
    StringList fromLanguages(DictionaryTranslationEngineType type, bool dictionary) const;
    StringList toLanguages(DictionaryTranslationEngineType type, const OptString& from,
                           bool dictionary) const;
    bool supportsPair(DictionaryTranslationEngineType type, const OptString& from, const OptString& to,
                      bool dictionary) const;
    bool isSwitchable(const OptString& from, const OptString& to, DictionaryTranslationEngineType type,
                      bool dictionary) const;
    OptString prototypeOf(const OptString& string, const OptString& language, NSErrorPtr* error) const;

    mutable std::mutex mu_;
    BaseDictionaryDataSourceRepositoryProtocol* repository_ = nullptr;
    std::optional<StringList> ocrLanguages_;
    QZLanguagePreferencePtr dictionaryPreference_;
    QZLanguagePreferencePtr translationPreference_;
    QZSpecialDictionaryPreferencePtr starDictPreference_;
    QZSpecialDictionaryPreferencePtr lingoesPreference_;
};

}  // namespace dictionary
