// The dictionary window's import and removal of offline dictionaries: the open panel, the conversion through
// the importer, the choice of the new source and the word to the application that the Settings window's
// tables are to be reloaded.
#include <cstdio>

#include "dictionary/dictionary_panel_controller.h"
#include "platform/alert.h"
#include "platform/localization.h"
#include "platform/open_panel.h"
#include "platform/user_defaults.h"

namespace dictionary {

namespace {

std::map<std::string, std::string> importsStringMapOfDefault(const char* key) {
    std::map<std::string, std::string> out;
    if (auto stored = platform::UserDefaults::standardUserDefaults().dictionaryForKey(key))
        for (const auto& [k, v] : *stored)
            if (const std::string* s = v.string()) out[k] = *s;
    return out;
}

// The chosen file of a one-file panel attached to `window`, or nothing when it was not answered with OK.
std::optional<std::string> chooseFile(platform::Window* window, std::vector<std::string> types) {
    auto panel = platform::OpenPanel::openPanel();
    panel->setAllowedFileTypes(std::move(types));
    panel->setAllowsMultipleSelection(false);
    std::optional<std::string> chosen;
    panel->beginSheetModalForWindow(window, [&](long response) {
        if (response == platform::kFileHandlingPanelOKButton && !panel->URLs().empty())
            chosen = panel->URLs().front();
    });
    return chosen;
}

}  // namespace

void DictionaryPanelController::importLingoesForWindow(platform::Window* window) {
    std::optional<std::string> file = chooseFile(window, {"ld2"});
    if (!file) return;
    importer_.importLingoesFile(*file);
}

void DictionaryPanelController::importStarDictForWindow(platform::Window* window) {
    std::optional<std::string> file = chooseFile(window, {"bz2", "BZ2"});
    if (!file) return;
    importer_.importStarDictFile(
        *file, [](unsigned, double progress) { std::fprintf(stderr, "處理中: %2.0f%%\n", progress * 100); });
}

void DictionaryPanelController::deleteLingoesDictionary(const OptString& dictionaryID) {
    importer_.deleteLingoesDictionary(dictionaryID);
}

void DictionaryPanelController::deleteStarDictDictionary(const OptString& dictionaryID) {
    importer_.deleteStarDictDictionary(dictionaryID);
}

void DictionaryPanelController::offlineDictionaryImporterDidChange(DictionaryTranslationEngineType kind,
                                                                   const OptString& selectID) {
    // The importer keeps the source languages in the user defaults; the window's maps follow them.
    starDictSourceLangDict_ = importsStringMapOfDefault(kKeyNameStarDictSourceLangDictionary);
    lingoesSourceLangDict_ = importsStringMapOfDefault(kKeyNameLingoesSourceLangDictionary);
    refreshUIisClearSearch(true);
    const bool starDict = kind == kEngineTypeStarDict;
    if (selectID)
        starDict ? selectImportStarDicFromDictionaryID(selectID)
                 : selectImporLingoesFromDictionaryID(selectID);
    if (!delegate_) return;
    if (starDict) {
        delegate_->dictionaryPanelControllerReloadStarDict(*this);
    } else {
        delegate_->dictionaryPanelControllerReloadLingoes(*this);
    }
}

void DictionaryPanelController::selectImporLingoesFromDictionaryID(const OptString& dictionaryID) {
    selectImportedFromDictionaryID("Lingoes", dictionaryID);
}

void DictionaryPanelController::selectImportStarDicFromDictionaryID(const OptString& dictionaryID) {
    selectImportedFromDictionaryID("StarDict", dictionaryID);
}

void DictionaryPanelController::selectImportedFromDictionaryID(const std::string& submenuTitle,
                                                               const OptString& dictionaryID) {
    if (!dictionaryID) return;
    platform::MenuPtr menu = sourceTypeButton_->menu();
    if (!menu) return;
    const std::string title = dictionaryPanelString(submenuTitle);
    for (const auto& item : menu->items()) {
        if (item->isSeparator() || item->title() != title) continue;
        if (!item->submenu()) return;
        for (const auto& entry : item->submenu()->items())
            if (!entry->isSeparator() && entry->representedObject() == *dictionaryID) {
                switchDictTypeFromSubmenu(*entry);
                return;
            }
        return;
    }
}

void DictionaryPanelController::errorMessage(const std::string& message) {
    platform::Alert alert;
    alert.setAlertStyle(platform::AlertStyle::Critical);
    alert.setMessageText(message);
    alert.addButtonWithTitle(platform::localizedString("OK"));
    alert.runModal();
}

}  // namespace dictionary
