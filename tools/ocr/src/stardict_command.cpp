// ocr stardict sort IDX OUT                              the sorted word index of a StarDict .idx
// ocr stardict lookup --index F --dict F WORD...         a JSON line a word: {"word", "entries": [...]}
//                                                        or {"word", "error": reason}; an entry whose
//                                                        text lies outside DICT: a line on stderr
#include <iostream>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "ocrfront/qz_ocr_controller.h"

namespace ocrtool {

int stardictCommand(const Args& args) {
    auto& c = ocrfront::QZOCRController::sharedInstance();
    foundation::NSErrorPtr error;
    if (args.size() == 3 && args[0] == "sort") {
        if (c.convertStarDictIdxFile(args[1], args[2], &error)) return 0;
        std::cerr << "ocr: " << error->localizedFailureReason() << "\n";
        return 1;
    }
    if (args.size() >= 5 && args[0] == "lookup" && args[1] == "--index" && args[3] == "--dict") {
        if (!c.openStarDictFileMappingWithIdxFile(args[2], args[4], &error)) {
            std::cerr << "ocr: " << (error ? error->localizedFailureReason() : "cannot open " + args[2])
                      << "\n";
            return 1;
        }
        for (size_t i = 5; i < args.size(); ++i) {
            nlohmann::json line = {{"word", args[i]}};
            foundation::NSErrorPtr e;
            int outside = 0;
            if (auto entries = c.dictionaryResultArrayFromStarDictWithSourcePhrase(args[i], &e, &outside))
                line["entries"] = *entries;
            else
                line["error"] = e ? e->localizedFailureReason() : "no text";
            std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
            // Such an entry reads as the empty text, which an empty definition would also give.
            if (outside > 0)
                std::cerr << "ocr: the entry of " << args[i] << " lies outside the dictionary data\n";
        }
        c.closeStarDictFileMapping();
        return 0;
    }
    return usageError(takes("stardict sort IDX OUT | lookup --index F --dict F WORD..."));
}

}  // namespace ocrtool
