// StarDict dictionaries: the import of a bzip2-compressed tar archive of ".ifo", ".idx" and ".dict.dz"
// files into folders of their own under the StarDict root (each holding dict.idx in the sorted word-index
// form, dict.dict and dict.ifo), the model of an imported dictionary, and engine type 10 over the current
// one. Archives are outside input: what they inflate to is capped ("DictionaryImport.maxBytes", 1 GiB by
// default), and only plain files and folders under relative names are unpacked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "dictionary/base_dictionary_translation_engine.h"
#include "dictionary/imported_dictionary_model.h"
#include "platform/value.h"

namespace dictionary {

// The most bytes an imported archive or data file may inflate to.
std::uint64_t dictionaryImportMaxBytes();

class StarDictDataParsingController;

class StarDictDataParsingControllerDelegate {
  public:
    virtual ~StarDictDataParsingControllerDelegate() = default;
    virtual bool starDictDataParsingControllerHasDuplicateDictionaryWithName(StarDictDataParsingController& c,
                                                                             const std::string& name) = 0;
};

// An imported dictionary's index entries whose text does not lie inside its data file (they read as empty).
struct StarDictEntriesOutsideData {
    std::string indexFileName, dataFileName;
    std::size_t outside = 0, total = 0;
};

struct StarDictImportResult {
    std::vector<BaseSpecialDictionaryModelPtr> dictionaries;
    StringList errorFileNames;
    // Why a file of errorFileNames failed, where that is known.
    std::map<std::string, std::string> errorReasons;
    StringList duplicatedDictionaryNames;
    // One for each dictionary imported with such entries; the others still read.
    std::vector<StarDictEntriesOutsideData> entriesOutsideData;
    bool empty() const {
        return dictionaries.empty() && errorFileNames.empty() && duplicatedDictionaryNames.empty();
    }
};

class StarDictDataParsingController {
  public:
    static constexpr const char* kClassName = "StarDictDataParsingController";
    static constexpr const char* kDictionaryKey = "StarDictDataParsingController_Dictionary";
    static constexpr const char* kErrorFileNamesKey = "StarDictDataParsingController_ErrorFileNames";
    static constexpr const char* kDuplicatedNamesKey =
        "StarDictDataParsingController_DuplicatedDictionaryNames";

    using ProgressBlock = std::function<void(unsigned status, double progress)>;
    // Status, the result (nothing when it would be empty), the error.
    using CompletionHandler = std::function<void(
        unsigned status, const std::optional<StarDictImportResult>& result, NSErrorPtr error)>;

    StarDictDataParsingControllerDelegate* delegate = nullptr;

    void phraseModelImportFromTarballBZ2File(const OptString& archive, const OptString& destination,
                                             const ProgressBlock& progress,
                                             const CompletionHandler& completion);

    std::optional<std::string> dataDecompressedWithFilePath(const OptString& path, unsigned status,
                                                            const ProgressBlock& progress, NSErrorPtr* error);
    bool extractTarballWithData(const std::string& data, const OptString& destination, unsigned status,
                                const ProgressBlock& progress, NSErrorPtr* error);
    std::optional<StringList> arrayOfValidStarDictFilePathFromDirectoryPath(const OptString& folder,
                                                                            unsigned status,
                                                                            const ProgressBlock& progress,
                                                                            NSErrorPtr* error);
    std::optional<StringList> arrayOfFilesUnderDirectoryPath(const OptString& folder, NSErrorPtr* error);
    std::optional<StringList> arrayOfValidStarDictFilePathFromArrayOfFile(const StringList& files,
                                                                          unsigned status, NSErrorPtr* error);
    OptString dictionaryNameFromIfoFile(const OptString& ifoPath, NSErrorPtr* error);
    bool extractDZipFilePath(const OptString& dzPath, const OptString& dictPath, unsigned status,
                             NSErrorPtr* error);
    // {"StarDictDataParsingController_ErrorFileNames": [file name]}, or nothing.
    std::optional<platform::Dictionary> userInfoOfFilePath(const OptString& path) const;

    std::string description() const;
    std::string debugDescription() const;

    // Bytes the last import unpacked (the tar stream and the inflated data files). An import stops once
    // this passes its bound: StarDictImportBudget of the archive's size.
    std::uint64_t bytesUnpacked() const { return bytesUnpacked_; }

  private:
    bool unpackArchive(const std::string& archive, const std::string& destination, unsigned status,
                       const ProgressBlock& progress, NSErrorPtr* error);

    std::uint64_t budget_ = 0;  // of the running import; 0: a data file inflated alone is bounded by its size
    std::uint64_t bytesUnpacked_ = 0;
    // Of the dictionary being imported: how far its index's entries reach into its data, the most of the
    // data that is inflated; UINT64_MAX for a data file inflated alone.
    std::uint64_t dataReach_ = UINT64_MAX;
};

// The most bytes an import of an archive of `archiveBytes` may unpack: kStarDictMaxExpansion times its size,
// at least kStarDictMinBudgetBytes, never more than dictionaryImportMaxBytes.
inline constexpr std::uint64_t kStarDictMaxExpansion = 100;
inline constexpr std::uint64_t kStarDictMinBudgetBytes = 16u << 20;
std::uint64_t StarDictImportBudget(std::uint64_t archiveBytes);

// An imported StarDict dictionary with the base name of its index and data files ("dict").
class StarDictDictionaryModel : public BaseSpecialDictionaryModel {
  public:
    static constexpr const char* kClassName = "StarDictDictionaryModel";
    static std::shared_ptr<StarDictDictionaryModel> modelWithDisplayName(
        const OptString& name, const OptString& id, const OptString& dictFileName = "dict");
    static void registerClass();
    std::string className() const override { return kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    void decodeWithCoder(platform::KeyedUnarchiver& coder);
    OptString dictFileName = std::string("dict");
};

class StarDictDictionaryTranslationEngine : public OfflineBaseDictionaryTranslationEngine,
                                            public DictionaryProtocol,
                                            public TranslationProtocol {
  public:
    static constexpr const char* kClassName = "StarDictDictionaryTranslationEngine";
    static StarDictDictionaryTranslationEngine& sharedInstance();
    OptString engineName() const override { return "MLS_StarDict"; }
    bool isSpecialDictionary() const override { return true; }

    static OptString dictionaryDirectoryPathWithDictionaryID(const OptString& id, NSErrorPtr* error);
    // One dictionary by its ID and the base name of its files.
    static OptString dictionaryWithStringDictionaryID(const OptString& string, const OptString& id,
                                                      const OptString& dictionaryFileName, NSErrorPtr* error);
    static OptString translationWithString(const OptString& string, const OptString& id, NSErrorPtr* error);
    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override;
    OptString translationWithString(const OptString& string, const OptString& from, const OptString& to,
                                    NSErrorPtr* error) override;

    std::string formattedStarDictResultWithResultArray(const std::optional<StringList>& entries) const;
};

}  // namespace dictionary
