// StarDict import from outside and look-ups over what it imported. The input is a bzip2 tar archive as
// the importer reads it, or (to let the fuzzer reach the files inside an archive) the three files of a
// dictionary and the words to look up, which the harness packs into an archive first: members split at
// "\n--\n" into the .ifo text, the .idx bytes, the .dict bytes (gzipped here into the .dict.dz) and the
// words, one a line. Every dictionary the import gives is opened through the OCR front's word index and
// each word looked up, its entries formatted as the StarDict engine shows them.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/stardict.h"
#include "fuzz_support.h"
#include "ocrfront/qz_ocr_controller.h"
#include "platform/diagnostics.h"
#include "testsupport/stardict_archive.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        setenv("XDG_DOCUMENTS_DIR", (fuzzsupport::scratchDir() / "documents").c_str(), 1);
        setenv("HOME", fuzzsupport::scratchDir().c_str(), 1);
        platform::setDiagnosticSink([](const std::string&) {});
        return true;
    }();
    (void)configured;
    const fs::path dir = fuzzsupport::scratchDir();
    const fs::path archive = dir / "import.tar.bz2";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words = {"a", "word"};
    if (input.rfind("BZh", 0) == 0) {
        fuzzsupport::writeFile(archive, data, size);
    } else {
        std::vector<std::string> parts = fuzzsupport::split(input, "\n--\n");
        parts.resize(4);
        if (!parts[3].empty()) words = fuzzsupport::split(parts[3], "\n");
        testsupport::writeArchive(archive, {{"fuzz/dict.ifo", parts[0]},
                                            {"fuzz/dict.idx", parts[1]},
                                            {"fuzz/dict.dict.dz", testsupport::gzipped(parts[2])}});
    }
    fs::create_directories(dir / "documents");
    dictionary::StarDictDataParsingController importer;
    std::vector<std::string> imported;
    importer.phraseModelImportFromTarballBZ2File(
        archive.string(), (dir / "dictionaries").string(), nullptr,
        [&](unsigned, const std::optional<dictionary::StarDictImportResult>& result, dictionary::NSErrorPtr) {
            if (!result) return;
            for (const auto& model : result->dictionaries)
                if (model && model->dictionaryID) imported.push_back(*model->dictionaryID);
        });
    auto& ocr = ocrfront::QZOCRController::sharedInstance();
    for (const std::string& id : imported) {
        const fs::path folder = dir / "dictionaries" / id;
        foundation::NSErrorPtr error;
        if (!ocr.openStarDictFileMappingWithIdxFile((folder / "dict.idx").string(),
                                                    (folder / "dict.dict").string(), &error))
            continue;
        for (size_t i = 0; i < words.size() && i < 8; ++i) {
            foundation::NSErrorPtr e;
            auto entries = ocr.dictionaryResultArrayFromStarDictWithSourcePhrase(words[i], &e);
            (void)dictionary::StarDictDictionaryTranslationEngine::sharedInstance()
                .formattedStarDictResultWithResultArray(entries);
            (void)ocr.dictionaryResultFromStarDictWithSourcePhrase(words[i], &e);
        }
        ocr.closeStarDictFileMapping();
    }
    fuzzsupport::clearScratch();
    return 0;
}
