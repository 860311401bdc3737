// The offline dictionaries' import and removal flows over the registry's preferences.
#include "dictionary/offline_dictionary_importer.h"

#include <filesystem>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"

namespace dictionary {

namespace fs = std::filesystem;

namespace {

platform::Dictionary sourceLanguages(const char* key) {
    return platform::UserDefaults::standardUserDefaults().dictionaryForKey(key).value_or(
        platform::Dictionary{});
}

void storeSourceLanguages(const char* key, const platform::Dictionary& map) {
    platform::UserDefaults::standardUserDefaults().setObject(platform::Value(map), key);
}

OptString currentSourceLanguage() {
    auto preference = QZDictionaryTranslationController::sharedInstance().dictionaryLanguagePreference();
    return preference ? preference->fromLanguage() : std::nullopt;
}

}  // namespace

std::vector<BaseSpecialDictionaryModelPtr> OfflineDictionaryImporter::getStarDictModelArray() const {
    auto p = QZDictionaryTranslationController::sharedInstance().starDictPreference();
    return p ? p->dictionaryModelArray() : std::vector<BaseSpecialDictionaryModelPtr>{};
}

std::vector<BaseSpecialDictionaryModelPtr> OfflineDictionaryImporter::getLingoesModelArray() const {
    auto p = QZDictionaryTranslationController::sharedInstance().lingoesPreference();
    return p ? p->dictionaryModelArray() : std::vector<BaseSpecialDictionaryModelPtr>{};
}

bool OfflineDictionaryImporter::starDictDataParsingControllerHasDuplicateDictionaryWithName(
    StarDictDataParsingController&, const std::string& name) {
    for (const auto& model : getStarDictModelArray())
        if (model->displayName == name) {
            if (delegate_)
                delegate_->offlineDictionaryImporterErrorMessage(platform::localizedString("Import failed"));
            return true;
        }
    return false;
}

std::optional<StarDictImportResult> OfflineDictionaryImporter::importStarDictFile(const std::string& path) {
    OptString root =
        StarDictDictionaryTranslationEngine::dictionaryDirectoryPathWithDictionaryID("", nullptr);
    std::error_code ec;
    if (!root || (!fs::is_directory(*root, ec) && !fs::create_directories(*root, ec))) return std::nullopt;
    StarDictDataParsingController parser;
    parser.delegate = this;
    std::optional<StarDictImportResult> result;
    parser.phraseModelImportFromTarballBZ2File(
        path, *root, nullptr,
        [&](unsigned, const std::optional<StarDictImportResult>& r, NSErrorPtr) { result = r; });
    if (!result) return std::nullopt;
    auto& registry = QZDictionaryTranslationController::sharedInstance();
    auto preference = registry.starDictPreference();
    OptString last;
    if (!result->dictionaries.empty() && preference) {
        for (const auto& model : result->dictionaries)
            preference->addDictionaryModel(model);
        OptString current = preference->currentDictionaryID();
        if (!current || current->empty())
            preference->setCurrentDictionaryID(result->dictionaries.front()->dictionaryID);
        last = result->dictionaries.back()->dictionaryID;
        platform::Dictionary map = sourceLanguages(kStarDictSourceLangKey);
        if (OptString from = currentSourceLanguage(); from && last) map[*last] = platform::Value(*from);
        storeSourceLanguages(kStarDictSourceLangKey, map);
    }
    registry.saveStarDictPreference();
    if (delegate_) delegate_->offlineDictionaryImporterDidChange(kEngineTypeStarDict, last);
    return result;
}

void OfflineDictionaryImporter::deleteStarDictDictionary(const OptString& id) {
    auto& registry = QZDictionaryTranslationController::sharedInstance();
    // Only an ID that names a folder directly inside the StarDict root removes anything.
    if (id && !id->empty())
        if (OptString folder =
                DefaultDictionaryDataSourceRepository::sharedInstance().dbPathOfStarDictWithDictionaryID(
                    id, nullptr)) {
            std::error_code ec;
            fs::remove_all(*folder, ec);
        }
    auto preference = registry.starDictPreference();
    if (!preference) return;
    std::vector<BaseSpecialDictionaryModelPtr> models = preference->dictionaryModelArray();
    for (auto it = models.begin(); it != models.end(); ++it)
        if ((*it)->dictionaryID == id) {
            models.erase(it);
            break;
        }
    preference->setDictionaryModelArray(models);
    registry.saveStarDictPreference();
    platform::Dictionary map = sourceLanguages(kStarDictSourceLangKey);
    if (id) map.erase(*id);
    storeSourceLanguages(kStarDictSourceLangKey, map);
    if (models.empty() || preference->currentDictionaryID() == id) {
        if (auto dictionary = registry.dictionaryLanguagePreference()) {
            dictionary->setEngineType(registry.engineTypeFromEngineName("MLS_OnlineDictionary"));
            registry.saveDictionaryLanguagePreference();
        }
    }
    if (delegate_) delegate_->offlineDictionaryImporterDidChange(kEngineTypeStarDict, std::nullopt);
}

}  // namespace dictionary
