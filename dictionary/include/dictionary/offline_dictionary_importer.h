// The import and removal of offline dictionaries as the dictionary window runs them, apart from the
// window: the chosen file goes to its parser, the new models are registered in the registry's
// preferences, the source language of the newest is remembered, and the owner is told what to show and
// select. The dictionary window and the command-line front both drive imports through this class.
#pragma once

#include "dictionary/stardict.h"

namespace dictionary {

class OfflineDictionaryImporterDelegate {
  public:
    virtual ~OfflineDictionaryImporterDelegate() = default;
    // A critical alert with one button (the window's errorMessage:).
    virtual void offlineDictionaryImporterErrorMessage(const std::string& message) = 0;
    // After an import or removal: the window clears its search, selects `selectID` (when given) among the
    // imported sources and has the Settings window's table reloaded.
    virtual void offlineDictionaryImporterDidChange(DictionaryTranslationEngineType kind,
                                                    const OptString& selectID) = 0;
};

class OfflineDictionaryImporter : public StarDictDataParsingControllerDelegate {
  public:
    static constexpr const char* kStarDictSourceLangKey = "keyNameStarDictSourceLangDictionary";
    static constexpr const char* kLingoesSourceLangKey = "keyNameLingoesSourceLangDictionary";

    explicit OfflineDictionaryImporter(OfflineDictionaryImporterDelegate* delegate) : delegate_(delegate) {}

    // Imports a StarDict archive (the open panel's answer) into the StarDict root; the parser's whole
    // result is handed back as well (nothing when the import failed, with the parser's error in `error`
    // when given). `progress` hears the parser's reports.
    std::optional<StarDictImportResult> importStarDictFile(
        const std::string& path, const StarDictDataParsingController::ProgressBlock& progress = nullptr,
        NSErrorPtr* error = nullptr);
    // Removes an imported dictionary by its ID: its folder, its model, its source language; the online
    // dictionary becomes the engine when the list is empty or the removed one was current.
    void deleteStarDictDictionary(const OptString& id);

    // Converts a Lingoes file into a new folder under the Lingoes root and registers it under the file's
    // name. A failed conversion or a name already registered shows "Import failed", registers nothing and
    // removes the new folder; nothing comes back when no folder could be made.
    std::optional<StarDictImportResult> importLingoesFile(const std::string& path);
    void deleteLingoesDictionary(const OptString& id);

    std::vector<BaseSpecialDictionaryModelPtr> getStarDictModelArray() const;
    std::vector<BaseSpecialDictionaryModelPtr> getLingoesModelArray() const;

    bool starDictDataParsingControllerHasDuplicateDictionaryWithName(StarDictDataParsingController& c,
                                                                     const std::string& name) override;

  private:
    void deleteDictionary(DictionaryTranslationEngineType kind, const OptString& id);
    OfflineDictionaryImporterDelegate* delegate_;
};

}  // namespace dictionary
