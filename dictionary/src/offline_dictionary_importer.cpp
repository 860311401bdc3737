// The offline dictionaries' import and removal flows over the registry's preferences.
#include "dictionary/offline_dictionary_importer.h"

#include <filesystem>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/lingoes.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "foundation/ns_string_additions.h"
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

std::optional<StarDictImportResult> OfflineDictionaryImporter::importStarDictFile(
    const std::string& path, const StarDictDataParsingController::ProgressBlock& progress,
    NSErrorPtr* error) {
    OptString root =
        StarDictDictionaryTranslationEngine::dictionaryDirectoryPathWithDictionaryID("", nullptr);
    std::error_code ec;
    if (!root || (!fs::is_directory(*root, ec) && !fs::create_directories(*root, ec))) return std::nullopt;
    StarDictDataParsingController parser;
    parser.delegate = this;
    std::optional<StarDictImportResult> result;
    parser.phraseModelImportFromTarballBZ2File(
        path, *root, progress, [&](unsigned, const std::optional<StarDictImportResult>& r, NSErrorPtr why) {
            result = r;
            if (error) *error = why;
        });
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

std::optional<StarDictImportResult> OfflineDictionaryImporter::importLingoesFile(const std::string& path) {
    OptString id = foundation::NSStringAdditions::GUID();
    OptString folder =
        id ? LingoesDictionaryTranslationEngine::dictionaryDirectoryPathWithDictionaryID(id, nullptr)
           : std::nullopt;
    std::error_code ec;
    if (!folder || !fs::create_directories(*folder, ec)) return std::nullopt;
    LingoesDataParsingController parser;
    const bool converted = parser.parseInflatedFileFromLd2File(path, *folder, nullptr);
    const std::string name = fs::path(path).filename().string();
    auto& registry = QZDictionaryTranslationController::sharedInstance();
    auto preference = registry.lingoesPreference();
    StarDictImportResult result;
    bool duplicate = false;
    for (const auto& model : getLingoesModelArray())
        duplicate = duplicate || model->displayName == name;
    if (!converted || duplicate || !preference) {
        if (delegate_)
            delegate_->offlineDictionaryImporterErrorMessage(platform::localizedString("Import failed"));
        fs::remove_all(*folder, ec);
        (duplicate ? result.duplicatedDictionaryNames : result.errorFileNames).push_back(name);
    } else {
        auto model = BaseSpecialDictionaryModel::modelWithDisplayName(name, id);
        preference->addDictionaryModel(model);
        registry.saveLingoesPreference();
        platform::Dictionary map = sourceLanguages(kLingoesSourceLangKey);
        if (OptString from = currentSourceLanguage()) map[*id] = platform::Value(*from);
        storeSourceLanguages(kLingoesSourceLangKey, map);
        result.dictionaries.push_back(model);
    }
    std::vector<BaseSpecialDictionaryModelPtr> models = getLingoesModelArray();
    if (delegate_)
        delegate_->offlineDictionaryImporterDidChange(
            kEngineTypeLingoes, models.empty() ? std::nullopt : models.back()->dictionaryID);
    return result;
}

void OfflineDictionaryImporter::deleteStarDictDictionary(const OptString& id) {
    deleteDictionary(kEngineTypeStarDict, id);
}

void OfflineDictionaryImporter::deleteLingoesDictionary(const OptString& id) {
    deleteDictionary(kEngineTypeLingoes, id);
}

void OfflineDictionaryImporter::deleteDictionary(DictionaryTranslationEngineType kind, const OptString& id) {
    auto& registry = QZDictionaryTranslationController::sharedInstance();
    const bool starDict = kind == kEngineTypeStarDict;
    const auto& repository = DefaultDictionaryDataSourceRepository::sharedInstance();
    // Only an ID that names a folder directly inside the root removes anything.
    if (id && !id->empty())
        if (OptString folder = starDict ? repository.dbPathOfStarDictWithDictionaryID(id, nullptr)
                                        : repository.dbPathOfLingoesWithDictionaryID(id, nullptr)) {
            std::error_code ec;
            fs::remove_all(*folder, ec);
        }
    auto preference = starDict ? registry.starDictPreference() : registry.lingoesPreference();
    if (!preference) return;
    std::vector<BaseSpecialDictionaryModelPtr> models = preference->dictionaryModelArray();
    for (auto it = models.begin(); it != models.end(); ++it)
        if ((*it)->dictionaryID == id) {
            models.erase(it);
            break;
        }
    preference->setDictionaryModelArray(models);
    starDict ? registry.saveStarDictPreference() : registry.saveLingoesPreference();
    const char* key = starDict ? kStarDictSourceLangKey : kLingoesSourceLangKey;
    platform::Dictionary map = sourceLanguages(key);
    if (id) map.erase(*id);
    storeSourceLanguages(key, map);
    if (models.empty() || preference->currentDictionaryID() == id) {
        if (auto dictionary = registry.dictionaryLanguagePreference()) {
            dictionary->setEngineType(registry.engineTypeFromEngineName("MLS_OnlineDictionary"));
            registry.saveDictionaryLanguagePreference();
        }
    }
    if (delegate_) delegate_->offlineDictionaryImporterDidChange(kind, std::nullopt);
}

}  // namespace dictionary
