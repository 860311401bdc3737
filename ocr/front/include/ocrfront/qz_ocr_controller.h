// QZOCRController: the one object through which the application reaches the OCR engine and its language
// resources. It sets the engine's data directory once, serialises every engine call under one recursive
// lock, and turns the engine's results into strings, arrays and errors. Strings cross as UTF-8.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ns_error_custom.h"
#include "ocrfront/ocr_languages.h"

namespace ocrfront {

class QZOCRController {
  public:
    // The one controller, made on first use; its making sets the engine's data directory.
    static QZOCRController& sharedInstance();

    // The base form of a word, or nothing.
    std::optional<std::string> prototypeWordFromString(const std::string& word, OcrModeMask mask);
    // The completions of a prefix (possibly none), or nothing when the engine refuses.
    std::optional<std::vector<std::string>> prefixStringWithString(const std::string& prefix,
                                                                   OcrModeMask mask, int maxPredictionCount);
    bool convertStarDictIdxFile(const std::optional<std::string>& source,
                                const std::optional<std::string>& target, foundation::NSErrorPtr* error);
    bool openStarDictFileMappingWithIdxFile(const std::optional<std::string>& idxFile,
                                            const std::optional<std::string>& dictFile,
                                            foundation::NSErrorPtr* error);
    void closeStarDictFileMapping();
    std::optional<std::string> dictionaryResultFromStarDictWithSourcePhrase(
        const std::optional<std::string>& phrase, foundation::NSErrorPtr* error);
    // The texts of the phrase's entries; `outside`, when given, counts the entries found whose text does not
    // lie inside the data file (each gives the empty text).
    std::optional<std::vector<std::string>> dictionaryResultArrayFromStarDictWithSourcePhrase(
        const std::optional<std::string>& phrase, foundation::NSErrorPtr* error, int* outside = nullptr);
    std::string versionNumber();

    // The engine lock, for the image methods and callers that group calls.
    std::recursive_mutex& engineLock() { return lock_; }

  private:
    QZOCRController();
    std::recursive_mutex lock_;
};

}  // namespace ocrfront
