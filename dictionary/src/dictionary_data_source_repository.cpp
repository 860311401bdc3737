// The base answers of the data-source repository, and the default repository's folders.
#include "dictionary/dictionary_data_source_repository.h"

#include <filesystem>
#include <vector>

#include "dictionary/universal_language_id_translate_controller.h"
#include "foundation/ns_string_additions.h"
#include "foundation/qz_path_controller.h"
#include "platform/bundle.h"
#include "platform/once.h"

namespace dictionary {

namespace {

// Works out where the data of offline dictionaries lies on disk. The base repository supplies
// fallback answers, with path requests reporting an error through this helper, and the default
// repository replaces the path methods. It has two routes: imported dictionaries sit under the
// documents folder by id, and bundled ones sit in the resource folder by engine and language pair.
// For the bundled route, dbPathWithEngineType converts the language ids, hands over to the method
// of that engine, and checks that the resulting path exists.
OptString notOverridden(NSErrorPtr* error, unsigned long line) {
    foundation::NSErrorCustom::makeError(error, "BaseDictionaryDataSourceRepository",
                                         foundation::kErrorCodeParameterInvalidity, line,
                                         platform::Value("subclass should override this method."), true,
                                         false, "%s", foundation::kReasonParameterInvalidity);
    return std::nullopt;
}

}  // namespace

// Filters nothing: the engine type and the other arguments are ignored and the caller's list comes
// back whole.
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

// Answers no quietly, as there is no error argument to report through, unlike the path methods
// above.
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

namespace {

constexpr const char* kRepositoryErrorDomain = "DefaultDictionaryDataSourceRepository";

// The flag goes straight to makeError. The imported-folder errors pass false, while the bundle,
// language pair and engine type errors pass true.
void reportRepositoryError(NSErrorPtr* error, unsigned long line, const std::string& message,
                           bool onlyWhenEmpty) {
    foundation::NSErrorCustom::makeError(
        error, kRepositoryErrorDomain, foundation::kErrorCodeParameterInvalidity, line,
        platform::Value(message), onlyWhenEmpty, false, "%s", foundation::kReasonParameterInvalidity);
}

// Builds documents + "/Dictionarys/" + kind, plus the id when there is one. With documents "/d",
// kind "lingoes" and no id the result is "/d/Dictionarys/lingoes". Nothing here checks that the
// folder exists.
OptString importedFolder(const char* kind, const OptString& id, NSErrorPtr* error, unsigned long line) {
    OptString documents = foundation::QZPathController::documentsDirectory();
    if (!documents || documents->empty()) {
        reportRepositoryError(error, line, "document path is nil", false);
        return std::nullopt;
    }
    std::string name = id.value_or("");
    // The id becomes a folder name, so it has to pass the GUID test before it is joined; a value
    // such as "../x" would otherwise lead out of the folder of its kind. An empty id skips the
    // test because it asks for the root itself.
    if (!name.empty() && !foundation::NSStringAdditions::isGUID(name)) {
        reportRepositoryError(error, line, "dictionaryID:" + name + " is not valid", false);
        return std::nullopt;
    }
    std::string root = *documents + "/Dictionarys/" + kind;
    return name.empty() ? root : root + "/" + name;
}

// One row of a language pair table. With bothWays set the row also answers for b to a; without it
// only a to b matches.
struct PairFolder {
    const char* a;
    const char* b;
    const char* folder;
    bool bothWays;
};

// The first pair of the table that joins the two languages (in either direction where it says so).
const char* folderOfPair(const std::vector<PairFolder>& table, const std::string& from,
                         const std::string& to) {
    // Chinese (traditional) to English finds the row English, ChineseTraditional through the
    // second test, as that row works both ways. Arabic to English finds none, as the Arabic row
    // does not. If a pair were listed twice, the earlier row would win.
    for (const PairFolder& p : table)
        if ((from == p.a && to == p.b) || (p.bothWays && from == p.b && to == p.a)) return p.folder;
    return nullptr;
}

// Has to succeed before pairFolderPath is called, because that function reads the resource folder
// again without checking it; an empty one would turn the path into "/CHTData", at the root of the
// disk.
OptString bundleFolder(NSErrorPtr* error, unsigned long line) {
    std::string bundle = platform::resourceDirectory();
    if (bundle.empty()) {
        reportRepositoryError(error, line, "bundlePath is nil.", true);
        return std::nullopt;
    }
    return bundle;
}

// The folder of the first pair of `table` that joins the languages, in the resource folder; `engine` names
// the engine in the message of an unknown pair.
OptString pairFolderPath(const char* engine, const std::vector<PairFolder>& table, const OptString& from,
                         const OptString& to, NSErrorPtr* error, const std::string& subfolder = "") {
    // An unset language becomes an empty string, which equals no id in the tables, so it ends in
    // the unknown-pair error below and shows there as "(null)".
    const char* folder = folderOfPair(table, from.value_or(""), to.value_or(""));
    if (!folder) {
        // The line recorded is the one in this shared helper, so the engine name in the message is
        // what identifies the caller.
        reportRepositoryError(error, __LINE__,
                              std::string("unknown ") + engine + " fromLanguage:" + from.value_or("(null)") +
                                  ", toLanguage:" + to.value_or("(null)"),
                              true);
        return std::nullopt;
    }
    return platform::resourceDirectory() + "/" + folder + subfolder;
}

}  // namespace

OptString DefaultDictionaryDataSourceRepository::dbPathOfStarDictWithDictionaryID(const OptString& id,
                                                                                  NSErrorPtr* error) const {
    // The kind is also the folder name on disk, so changing it would leave dictionaries already
    // stored under the old name out of reach.
    return importedFolder("starDict", id, error, __LINE__);
}

OptString DefaultDictionaryDataSourceRepository::dbPathOfLingoesWithDictionaryID(const OptString& id,
                                                                                 NSErrorPtr* error) const {
    return importedFolder("lingoes", id, error, __LINE__);
}

// The table holds plain ids, so a form with a suffix, such as "MLS_ChineseTraditional(Portrait)",
// matches no row here. dbPathWithEngineType converts its ids before calling; a direct caller has
// to pass plain ones.
OptString DefaultDictionaryDataSourceRepository::dbPathWithDrEyeFromLanguage(const OptString& from,
                                                                             const OptString& to,
                                                                             NSErrorPtr* error) const {
    static const std::vector<PairFolder> kPairs = {{"MLS_English", "MLS_ChineseTraditional", "CHTData", true},
                                                   {"MLS_English", "MLS_ChineseSimplified", "CHSData", true}};
    // Used purely as a check; the returned folder is dropped because pairFolderPath fetches it
    // itself.
    if (!bundleFolder(error, __LINE__)) return std::nullopt;
    return pairFolderPath("Dr.Eye", kPairs, from, to, error);
}

// Both rows join a language to simplified Chinese, so English with Japanese is an unknown pair
// even though each appears in the table.
OptString DefaultDictionaryDataSourceRepository::dbPathWithTranStarFromLanguage(const OptString& from,
                                                                                const OptString& to,
                                                                                NSErrorPtr* error) const {
    static const std::vector<PairFolder> kPairs = {{"MLS_English", "MLS_ChineseSimplified", "EnChs", true},
                                                   {"MLS_Japanese", "MLS_ChineseSimplified", "JpChs", true}};
    if (!bundleFolder(error, __LINE__)) return std::nullopt;
    return pairFolderPath("TranStar", kPairs, from, to, error);
}

// The two directions of a pair share one folder and differ in the subfolder, which is named after
// the source language. English to Spanish and Spanish to English both lead into collins.enes, each
// to its own subfolder.
OptString DefaultDictionaryDataSourceRepository::dbPathWithCollinsFromLanguage(const OptString& from,
                                                                               const OptString& to,
                                                                               NSErrorPtr* error) const {
    // English to Arabic only, as the Arabic data reads one way.
    static const std::vector<PairFolder> kPairs = {
        {"MLS_English", "MLS_Spanish", "collins.enes", true},
        {"MLS_English", "MLS_ChineseTraditional", "collins.encht", true},
        {"MLS_English", "MLS_ChineseSimplified", "collins.enchs", true},
        {"MLS_English", "MLS_Italian", "collins.enit", true},
        {"MLS_English", "MLS_German", "collins.ende", true},
        {"MLS_English", "MLS_French", "collins.enfr", true},
        {"MLS_English", "MLS_Portuguese", "collins.enpt", true},
        {"MLS_English", "MLS_Polish", "collins.enpl", true},
        {"MLS_English", "MLS_Norwegian", "collins.enno", true},
        {"MLS_English", "MLS_Arabic", "collins.enar", false},
        {"MLS_English", "MLS_Japanese", "collins.enja", true},
        {"MLS_English", "MLS_Korean", "collins.enko", true},
        {"MLS_English", "MLS_Russian", "collins.enru", true},
        {"MLS_Spanish", "MLS_ChineseSimplified", "collins.eschs", true},
        {"MLS_Spanish", "MLS_Japanese", "collins.esja", true},
    };
    OptString bundle = bundleFolder(error, __LINE__);
    if (!bundle) return std::nullopt;
    OptString base = UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(from);
    OptString converted = UniversalLanguageIDTranslateController::qzLanguageIDbyMLSLanguageID(base);
    // When there is no mapped id, the plain language id itself names the subfolder. A mapped id
    // that is present but empty is not replaced, and the next check rejects it.
    if (!converted) converted = base;
    // Covers an unset source language too, and keeps the dereference below valid. Without it an
    // empty name would give a path ending in "/", the pair's folder rather than one language's.
    if (!converted || converted->empty()) {
        reportRepositoryError(error, __LINE__, "convertedLanguageCode is nil.", true);
        return std::nullopt;
    }
    return pairFolderPath("Collins", kPairs, from, to, error, "/" + *converted);
}

OptString DefaultDictionaryDataSourceRepository::dbPathWithEngineType(DictionaryTranslationEngineType type,
                                                                      const OptString& from,
                                                                      const OptString& to,
                                                                      NSErrorPtr* error) const {
    // Converted first because the engine methods compare against plain ids; passing the caller's
    // ids straight on could miss the table.
    OptString source = UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(from);
    OptString destination = UniversalLanguageIDTranslateController::protoLanguageCodeFromMLSLanguageID(to);
    OptString path;
    switch (type) {
        case kEngineTypeDrEye:
            path = dbPathWithDrEyeFromLanguage(source, destination, error);
            break;
        case kEngineTypeTranStar:
            path = dbPathWithTranStarFromLanguage(source, destination, error);
            break;
        case kEngineTypeCollins:
            path = dbPathWithCollinsFromLanguage(source, destination, error);
            break;
        // Only the three engines above have bundled folders here, so any other type is an error,
        // reported with its number.
        default:
            reportRepositoryError(error, __LINE__, "unknown engineType:" + std::to_string(type) + ", break.",
                                  true);
            return std::nullopt;
    }
    // The engine's method has already reported why it has no path, so nothing is added here.
    if (!path) return std::nullopt;
    // With an error code passed in, exists does not throw; a path that cannot be examined gives
    // false and is reported as not existing.
    std::error_code ec;
    // The engine methods only compose a path, so this is where a pair that is in the table but has
    // no data on disk gets turned down.
    if (!std::filesystem::exists(*path, ec)) {
        reportRepositoryError(error, __LINE__, "dbPath:" + *path + " does not exist", true);
        return std::nullopt;
    }
    return path;
}

}  // namespace dictionary
