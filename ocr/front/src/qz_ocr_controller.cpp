// The OCR front's word and dictionary services.
#include "ocrfront/qz_ocr_controller.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "langres/base_form.h"
#include "langres/prefix_prediction.h"
#include "langres/stardict_index.h"
#include "ocrcore/engine_entry.h"
#include "ocrinstall/engine_install.h"
#include "platform/bundle.h"
#include "text_units.h"

namespace ocrfront {

namespace {

constexpr const char* kDomain = "QZOCRController";
// Room for a base form in 16-bit units; the buffer gets one more for the closing 0.
constexpr int kBaseFormUnits = 1024;
// Bytes for one prediction, its length unit included. That is 30 units, so ten predictions need
// 301 units with the final 0.
constexpr int kPredictionBytes = 60;

// A macro rather than a function so that `__LINE__` is the line of the check that failed. The
// arguments after the slot are a printf format and its values.
#define OCR_FAIL(slot, ...)                                                                                  \
    foundation::NSErrorCustom::makeError(slot, kDomain, foundation::kErrorCodeParameterInvalidity, __LINE__, \
                                         platform::Value(), false, false, __VA_ARGS__)

enum class PathState { kMissing, kFolder, kFile };

// Any failure of stat counts as missing, a folder that may not be entered too, and whatever is not
// a directory counts as a file. Symbolic links are followed.
PathState pathState(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return PathState::kMissing;
    return S_ISDIR(st.st_mode) ? PathState::kFolder : PathState::kFile;
}

// Checks one path argument, reporting under `name`; true when it names a file (or, without `mustExist`, is
// simply given).
bool checkPath(const std::optional<std::string>& path, const char* name, bool mustExist,
               foundation::NSErrorPtr* error) {
    if (!path || path->empty()) {
        // Tells the two cases apart in the message: an absent path prints "(null)" after the name,
        // an empty one prints nothing there.
        OCR_FAIL(error, "%s:%s is nil or length 0", name, path ? "" : "(null)");
        return false;
    }
    // Leaves the file system alone for a path that is yet to be written, such as the target of
    // convertStarDictIdxFile.
    if (!mustExist) return true;
    switch (pathState(*path)) {
        case PathState::kMissing:
            OCR_FAIL(error, "%s:%s does not exist.", name, path->c_str());
            return false;
        case PathState::kFolder:
            OCR_FAIL(error, "%s:%s is directory.", name, path->c_str());
            return false;
        default:
            return true;
    }
}

// The phrase as zero-terminated units, or nothing (with the error made) when it is empty or not text.
std::optional<std::vector<langres::U16>> phraseUnits(const std::optional<std::string>& phrase,
                                                     foundation::NSErrorPtr* error) {
    if (!phrase || phrase->empty()) {
        OCR_FAIL(error, "sourcePhrase:%s is nil or length 0", phrase ? "" : "(null)");
        return std::nullopt;
    }
    auto units = utf8ToUnits(*phrase);
    if (!units) {
        OCR_FAIL(error, "sourcePhrase:%s convert to cString is NULL", phrase->c_str());
        return std::nullopt;
    }
    return units;
}

}  // namespace

// Sets the data directory, with its closing slash, before installing the engine. Because this runs
// in the constructor, the first call of sharedInstance() does both.
QZOCRController::QZOCRController() {
    std::string dir = platform::resourceDirectory() + "/";
    ocr::OcrSetDataDirectory(dir.c_str());
    ocr::OcrInstallEngine();
}

QZOCRController& QZOCRController::sharedInstance() {
    // Built once even when several threads arrive together, as C++ guarantees for a local static.
    // It is never deleted, so the reference stays valid while the program shuts down.
    static QZOCRController* controller = new QZOCRController();
    return *controller;
}

// Nothing when `word` is not valid UTF-8 or the engine answers 0 or less. The lock, taken by each
// method of the controller except its constructor and sharedInstance(), lets one engine call
// through it run at a time.
std::optional<std::string> QZOCRController::prototypeWordFromString(const std::string& word,
                                                                    OcrModeMask mask) {
    std::lock_guard guard(lock_);
    auto units = utf8ToUnits(word);
    if (!units) return std::nullopt;
    std::vector<langres::U16> out(kBaseFormUnits + 1, 0);
    if (langres::OcrPrototypeWord(mask, units->data(), out.data()) <= 0) return std::nullopt;
    return unitsToUtf8(out.data(), kBaseFormUnits);
}

std::optional<std::vector<std::string>> QZOCRController::prefixStringWithString(const std::string& prefix,
                                                                                OcrModeMask mask, int max) {
    std::lock_guard guard(lock_);
    auto units = utf8ToUnits(prefix);
    if (!units) return std::nullopt;
    // The engine is given a 16-bit count, so `max` should not exceed 32767. Zero or less leaves
    // room for the final 0 alone.
    auto count = static_cast<std::int16_t>(max);
    // 60 bytes an entry, and a unit more for the final length 0.
    size_t total = (count > 0 ? static_cast<size_t>(count) * kPredictionBytes / 2 : 0) + 1;
    std::vector<langres::U16> out(total, 0);
    if (langres::OcrPrefixPrediction(mask, units->data(), out.data(), count) < 0) return std::nullopt;
    std::vector<std::string> words;
    // The buffer holds runs of a length followed by that many units, closed by a length of 0. For
    // 3 c a t 2 a t 0 the positions are 0, 4 and 7, giving "cat" and "at".
    for (size_t at = 0; at < total && out[at] != 0;) {
        size_t length = out[at];
        // A length that would run past the buffer ends the reading, and the words found so far are
        // kept.
        if (at + 1 + length > total) break;
        words.push_back(unitsToUtf8(out.data() + at + 1, static_cast<int>(length)));
        at += 1 + length;
    }
    return words;
}

// The source must be an existing file, while the target only has to be given. The sort answers 0
// for success, and any other code goes into the error's message.
bool QZOCRController::convertStarDictIdxFile(const std::optional<std::string>& source,
                                             const std::optional<std::string>& target,
                                             foundation::NSErrorPtr* error) {
    std::lock_guard guard(lock_);
    foundation::NSErrorPtr* slot = error;
    if (!checkPath(source, "sourceIdxFilePath", true, slot) ||
        !checkPath(target, "targetIdxFilePath", false, slot))
        return false;
    int r = langres::StarDictSortIndex(source->c_str(), target->c_str());
    if (r != 0) {
        OCR_FAIL(slot, "error while converting idx file, errorCode:%i", r);
        return false;
    }
    return true;
}

bool QZOCRController::openStarDictFileMappingWithIdxFile(const std::optional<std::string>& idx,
                                                         const std::optional<std::string>& dict,
                                                         foundation::NSErrorPtr* error) {
    std::lock_guard guard(lock_);
    if (!checkPath(idx, "idxFilePath", true, error) || !checkPath(dict, "dictFilePath", true, error))
        return false;
    // Success is 1 here, unlike the sort and lookup calls, where it is 0. The dictionary then
    // serves the lookups below until closeStarDictFileMapping().
    return langres::StarDictOpen(idx->c_str(), dict->c_str()) == 1;
}

void QZOCRController::closeStarDictFileMapping() {
    // Keeps the dictionary from being closed in the middle of a lookup made through this
    // controller.
    std::lock_guard guard(lock_);
    langres::StarDictClose();
}

std::optional<std::string> QZOCRController::dictionaryResultFromStarDictWithSourcePhrase(
    const std::optional<std::string>& phrase, foundation::NSErrorPtr* error) {
    std::lock_guard guard(lock_);
    auto units = phraseUnits(phrase, error);
    if (!units) return std::nullopt;
    langres::StarDictIndexEntry entry{};
    int r = langres::StarDictLookup(units->data(), &entry);
    if (r != 0) {
        OCR_FAIL(error, "error while searching StarDict, errorCode:%i", r);
        return std::nullopt;
    }
    // One byte more than the entry, filled with zeros, so strlen below finds an end: an entry of 5
    // bytes gets 6.
    std::string text(entry.size + 1, '\0');
    langres::StarDictCopyEntry(static_cast<std::int32_t>(entry.offset), static_cast<std::int32_t>(entry.size),
                               text.data());
    // Cuts the text at its first zero byte, which also drops the extra one.
    text.resize(std::strlen(text.c_str()));
    // An entry that is not UTF-8 gives nothing, and no error is made for it, unlike a failed
    // lookup.
    if (!isValidUtf8(text)) return std::nullopt;
    return text;
}

std::optional<std::vector<std::string>> QZOCRController::dictionaryResultArrayFromStarDictWithSourcePhrase(
    const std::optional<std::string>& phrase, foundation::NSErrorPtr* error, int* outside) {
    std::lock_guard guard(lock_);
    // Reset before the phrase is checked, so the caller reads 0 after an early failure too.
    if (outside) *outside = 0;
    auto units = phraseUnits(phrase, error);
    if (!units) return std::nullopt;
    langres::StarDictIndexEntry entries[3];
    int n = langres::StarDictLookupAll(units->data(), entries);
    if (n <= 0) {
        OCR_FAIL(error, "error while searching StarDict");
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
        // Counted before the text is checked, so the count can include entries that are then left
        // out of the result.
        if (outside && entries[i].outside) ++*outside;
        std::string text(entries[i].size + 1, '\0');
        langres::StarDictCopyEntry(static_cast<std::int32_t>(entries[i].offset),
                                   static_cast<std::int32_t>(entries[i].size), text.data());
        text.resize(std::strlen(text.c_str()));
        // An entry that is not text has no string; it is left out and the others kept.
        if (isValidUtf8(text)) texts.push_back(text);
    }
    // When entries were found but none is valid text, this is an empty list rather than nothing.
    return texts;
}

std::string QZOCRController::versionNumber() {
    std::lock_guard guard(lock_);
    char buffer[ocr::kOcrVersionSize] = {};
    ocr::OcrGetVersion(buffer);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

}  // namespace ocrfront
